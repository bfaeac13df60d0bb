// Any bytes as a PSB archive: opening and every walk over what it opened (members, items, strings, chunks,
// array entries and paths) end without reading outside the buffer, and what they hand back lies inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/remaster/psb.h"

namespace {

void check_inside(const KeshPsb &psb, const void *p, uint64_t length) {
    const auto *bytes = static_cast<const uint8_t *>(p);
    if (bytes < psb.data || static_cast<uint64_t>(bytes - psb.data) > psb.size ||
        length > psb.size - static_cast<uint64_t>(bytes - psb.data)) {
        std::abort();
    }
}

void walk(const KeshPsb &psb, uint64_t value, int depth, int &budget) {
    if (depth > 8 || --budget < 0) {
        return;
    }
    kesh_psb_int(&psb, value);
    kesh_psb_array_item(&psb, value, 0);
    if (const char *text = kesh_psb_string(&psb, value)) {
        check_inside(psb, text, std::strlen(text) + 1);
    }
    const uint8_t *bytes = nullptr;
    uint64_t length = 0;
    if (kesh_psb_chunk(&psb, value, &bytes, &length) == 0) {
        check_inside(psb, bytes, length);
    }
    for (uint64_t i = 0, n = kesh_psb_count(&psb, value); i < n && i < 16; ++i) {
        uint64_t item = 0;
        if (kesh_psb_item(&psb, value, i, &item) == 0) walk(psb, item, depth + 1, budget);
    }
    for (uint64_t i = 0, n = kesh_psb_members(&psb, value); i < n && i < 16; ++i) {
        const char *name = nullptr;
        uint64_t member = 0;
        if (kesh_psb_member_at(&psb, value, i, &name, &member) == 0) {
            // The lookup answers the first member of that name, which may be an earlier one that starts
            // outside the data and so fails; whatever it answers lies inside.
            uint64_t found = 0;
            if (kesh_psb_member(&psb, value, name, &found) == 0 && found >= psb.size) std::abort();
            walk(psb, member, depth + 1, budget);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> copy(data, data + size);
    KeshPsb psb{};
    if (kesh_psb_open(&psb, copy.data(), copy.size()) != 0) {
        if (psb.names != nullptr || psb.name_count != 0) std::abort();
        return 0;
    }
    int budget = 2000;
    walk(psb, psb.root, 0, budget);
    uint64_t value = 0;
    for (const char *path : {"", "0", "0/0/", "tex/0/image", "a/b/c/d"}) {
        if (kesh_psb_path(&psb, psb.root, path, &value) == 0 && value >= psb.size && path[0] != 0) std::abort();
    }
    kesh_psb_close(&psb);
    return 0;
}
