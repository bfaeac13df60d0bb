// Any bytes as a translated string, in any language, converted into a room of 0 to 63 bytes: the conversion
// never writes past the room, ends, and what it answers fits the room and ends with the end or finish code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_text.h"
#include "tests/support/fuzz_reader.h"

namespace {

void *no_file(void *, const char *, size_t *) { return nullptr; }
int no(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kNoFiles{no_file, no, no, nullptr};

void require(bool holds) {
    if (!holds) std::abort();
}

constexpr uint8_t kCanary = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::FuzzReader in{data, size};
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kNoFiles);
    remaster_text_open(in.byte() % 10);
    const size_t room = in.byte() % 64;
    std::vector<char> text(in.data + std::min(in.at, size), in.data + size);
    text.push_back('\0');
    std::vector<uint8_t> out(room + 16, kCanary);
    const int n = remaster_text_convert(text.data(), out.data(), room);
    for (size_t i = room; i < out.size(); ++i) require(out[i] == kCanary);
    if (n >= 0) {
        require(n >= 1 && static_cast<size_t>(n) <= room);
        require(out[n - 1] == 0 || out[n - 1] == 6);
    }
    char variants[32];
    const char *one = remaster_text_one_platform(text.data(), variants, sizeof variants);
    require(one == nullptr || one == text.data() || std::strlen(one) < sizeof variants);
    return 0;
}
