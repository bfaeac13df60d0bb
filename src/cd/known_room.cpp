// The room the disc layer knows at an address, apart from the layer itself: the readers that bound what they
// take from a console buffer by it (the remaster's screen tables) need nothing else of the layer.
#include "src/cd/cdrom.h"

#include <cstdint>

#include "src/core/arena.h"
#include "src/core/unit.h"

bool kesh_native_cd_known_room(const void *p, size_t *room) {
    if (p == nullptr) {
        return false;
    }
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto ram = reinterpret_cast<uintptr_t>(kesh_native_ram);
    if (at >= ram && at <= ram + KESH_NATIVE_RAM_BYTES) {
        *room = ram + KESH_NATIVE_RAM_BYTES - at;
        return true;
    }
    const size_t unit = kesh_unit_host_bytes_left(p);
    if (unit != 0) {
        *room = unit;
        return true;
    }
    return false;
}
