// Any bytes as the workshop's data file: every name found points inside the file and ends there.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/remaster/scene_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A buffer of exactly the file, so that a read past it is seen.
    const std::vector<uint8_t> file(data, data + size);
    const std::vector<const uint8_t *> names = remaster_workshop_names(file.data(), file.size());
    if (!names.empty() && names.size() != 100) std::abort();
    for (const uint8_t *name : names) {
        if (name == nullptr) continue;
        if (name < file.data() || name >= file.data() + file.size()) std::abort();
        const size_t left = static_cast<size_t>(file.data() + file.size() - name);
        if (std::memchr(name, 0, left) == nullptr) std::abort();
    }
    return 0;
}
