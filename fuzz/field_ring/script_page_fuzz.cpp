// Any script page resource stored as any party slot: nothing is read past the resource or written past the
// page and the third member's action row; the other rows never change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/ui/party_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int32_t slot = data[0] % 4;  // 3 names no slot
    std::memset(g_field_resource_actions, 0xA5, sizeof g_field_resource_actions);
    // A copy of exactly the resource's bytes, so that a read past them is caught.
    auto *resource = static_cast<uint8_t *>(std::malloc(size - 1 == 0 ? 1 : size - 1));
    std::memcpy(resource, data + 1, size - 1);
    field_store_party_script_page(slot, std::span<const uint8_t>(resource, size - 1), 2715);
    std::free(resource);
    for (int row = 0; row < kFieldActionRows; ++row) {
        if (row == 2 && slot == 2) {
            continue;
        }
        const auto *bytes = reinterpret_cast<const uint8_t *>(&g_field_resource_actions[row]);
        for (size_t i = 0; i < sizeof(FieldActionRow); ++i) {
            if (bytes[i] != 0xA5) {
                std::abort();
            }
        }
    }
    return 0;
}
