#include "src/core/arena.h"

#include "src/core/diag.h"

alignas(16) uint8_t kesh_native_ram[KESH_NATIVE_RAM_BYTES];
alignas(16) uint8_t kesh_native_scratchpad[KESH_NATIVE_SCRATCHPAD_BYTES];
alignas(16) uint8_t kesh_native_spu_registers[KESH_NATIVE_SPU_REGISTER_BYTES];

namespace {

constexpr uint32_t kSpuRegisterBase = 0x1F801C00;
constexpr uint32_t kSpuRegisterMask = 0xFFFFFE00;  // the 512-byte register block
constexpr uint32_t kScratchpadBase = 0x1F800000;
constexpr uint32_t kScratchpadMask = 0xFFFFFC00;   // the 1 KiB scratchpad
constexpr uint32_t kMirrorBits = 0x7FE00000;       // bits 21-30: set for every view but kuseg and kseg0
constexpr uint32_t kRamOffsetMask = 0x001FFFFF;    // 2 MiB of main memory
constexpr uint32_t kKseg0 = 0x80000000;
constexpr uint32_t kScale = 4;

bool inside(uintptr_t p, const uint8_t *start, size_t bytes, uintptr_t *offset) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(start);
    if (p < base || p - base >= bytes) {
        return false;
    }
    *offset = p - base;
    return true;
}

}  // namespace

void *kesh_native_fixed_address(uint32_t address) {
    if ((address & kSpuRegisterMask) == kSpuRegisterBase) {
        return kesh_native_spu_registers + (address - kSpuRegisterBase);
    }
    if ((address & kScratchpadMask) == kScratchpadBase) {
        return kesh_native_scratchpad + kScale * (address - kScratchpadBase);
    }
    if ((address & kMirrorBits) != 0) {
        return nullptr;
    }
    return kesh_native_ram + kScale * (address & kRamOffsetMask);
}

uint32_t kesh_native_fixed_ps1_address(const void *host) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(host);
    uintptr_t offset = 0;
    if (inside(p, kesh_native_spu_registers, sizeof kesh_native_spu_registers, &offset)) {
        return kSpuRegisterBase + static_cast<uint32_t>(offset);
    }
    if (inside(p, kesh_native_scratchpad, sizeof kesh_native_scratchpad, &offset)) {
        return kScratchpadBase + static_cast<uint32_t>(offset / kScale);
    }
    if (inside(p, kesh_native_ram, sizeof kesh_native_ram, &offset)) {
        return kKseg0 | static_cast<uint32_t>(offset / kScale);
    }
    return 0;
}

int kesh_native_map_ps1_ram() { return 0; }

void kesh_native_note_undefined_path(const char *site) {
    kesh_native_diag("undefined path: %s; using a defined substitute", site);
}
