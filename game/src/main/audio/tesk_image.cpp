#include "game/src/main/audio/tesk_image.h"

#include <cstdint>

#include "src/core/arena.h"
#include "src/core/unit.h"

namespace {

size_t left_in(uintptr_t p, const uint8_t *base, size_t size) {
    const auto start = reinterpret_cast<uintptr_t>(base);
    return p >= start && p - start < size ? size - (p - start) : 0;
}

}  // namespace

size_t tesk_image_bytes_left(const void *data) {
    if (const size_t in_global = kesh_unit_host_bytes_left(data)) {
        return in_global;
    }
    const auto p = reinterpret_cast<uintptr_t>(data);
    if (const size_t in_ram = left_in(p, kesh_native_ram, sizeof kesh_native_ram)) {
        return in_ram;
    }
    if (const size_t in_scratchpad = left_in(p, kesh_native_scratchpad, sizeof kesh_native_scratchpad)) {
        return in_scratchpad;
    }
    return SIZE_MAX;
}
