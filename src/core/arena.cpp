/*
 * Holds the static storage behind the console addresses and turns a host pointer back into a
 * console address. The way there is the constexpr function in the header; both use the same bases
 * and scale, so they must change together.
 */
#include "src/core/arena.h"

#include "src/core/diag.h"

alignas(16) uint8_t kesh_native_ram[KESH_NATIVE_RAM_BYTES];
alignas(16) uint8_t kesh_native_scratchpad[KESH_NATIVE_SCRATCHPAD_BYTES];
alignas(16) uint8_t kesh_native_spu_registers[KESH_NATIVE_SPU_REGISTER_BYTES];

using namespace kesh::arena;

uint8_t *kesh::arena::no_place(uint32_t) { return nullptr; }

namespace {

// Testing the lower bound first keeps the unsigned subtraction from wrapping; `offset` is written
// only on success.
bool inside(uintptr_t p, const uint8_t *start, size_t bytes, uintptr_t *offset) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(start);
    if (p < base || p - base >= bytes) {
        return false;
    }
    *offset = p - base;
    return true;
}

}  // namespace

void *kesh_native_fixed_address(uint32_t address) { return kesh_native_arena_place(address); }

uint32_t kesh_native_fixed_ps1_address(const void *host) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(host);
    uintptr_t offset = 0;
    if (inside(p, kesh_native_spu_registers, sizeof kesh_native_spu_registers, &offset)) {
        return kSpuRegisterBase + static_cast<uint32_t>(offset);
    }
    if (inside(p, kesh_native_scratchpad, sizeof kesh_native_scratchpad, &offset)) {
        // The division rounds down: host offsets 4 to 7 all give 0x1F800001.
        return kScratchpadBase + static_cast<uint32_t>(offset / KESH_NATIVE_ARENA_SCALE);
    }
    if (inside(p, kesh_native_ram, sizeof kesh_native_ram, &offset)) {
        // Main memory comes back as its kseg0 address, even if the place was taken from a kuseg
        // one.
        return kKseg0 | static_cast<uint32_t>(offset / KESH_NATIVE_ARENA_SCALE);
    }
    return 0;
}

int kesh_native_map_ps1_ram() { return 0; }

void kesh_native_note_undefined_path(const char *site) {
    kesh_native_diag("undefined path: %s; using a defined substitute", site);
}
