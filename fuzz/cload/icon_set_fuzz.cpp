// Any bytes as resource 1508: the three images are uploaded only from inside them, and every icon the
// table names is read only from inside them.
#include "game/src/overlays/cload/cload.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly the input's size, so that a read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    cload_take_icon_set(bytes);
    uint32_t sum = 0;
    for (int32_t icon = -1; icon < 64; ++icon) {
        if (const uint8_t *entry = cload_icon(icon, 128)) {
            for (size_t i = 0; i < 32 + 128; ++i) {
                sum += entry[i];
            }
        }
    }
    volatile uint32_t keep = sum;
    (void)keep;
    cload_take_icon_set({});
    return 0;
}
