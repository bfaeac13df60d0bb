#pragma once
// Fixed host places for console addresses outside the loaded units: main memory and the scratchpad
// scaled by 4 (native records are larger than their console layouts), the sound-processor register
// block as it is.

#include <cstddef>
#include <cstdint>

inline constexpr size_t KESH_NATIVE_ARENA_SCALE = 4;
inline constexpr size_t KESH_NATIVE_RAM_BYTES = 8 * 1024 * 1024;
inline constexpr size_t KESH_NATIVE_SCRATCHPAD_BYTES = 4096;
inline constexpr size_t KESH_NATIVE_SPU_REGISTER_BYTES = 512;

extern uint8_t kesh_native_ram[KESH_NATIVE_RAM_BYTES];
extern uint8_t kesh_native_scratchpad[KESH_NATIVE_SCRATCHPAD_BYTES];
extern uint8_t kesh_native_spu_registers[KESH_NATIVE_SPU_REGISTER_BYTES];

// Where the console's memory map puts what the arenas hold.
namespace kesh::arena {

inline constexpr uint32_t kSpuRegisterBase = 0x1F801C00;
inline constexpr uint32_t kSpuRegisterMask = 0xFFFFFE00;  // the 512-byte register block
inline constexpr uint32_t kScratchpadBase = 0x1F800000;
inline constexpr uint32_t kScratchpadMask = 0xFFFFFC00;   // the 1 KiB scratchpad
inline constexpr uint32_t kMirrorBits = 0x7FE00000;       // bits 21-30: set for every view but kuseg and kseg0
inline constexpr uint32_t kRamOffsetMask = 0x001FFFFF;    // 2 MiB of main memory
inline constexpr uint32_t kKseg0 = 0x80000000;

static_assert(KESH_NATIVE_RAM_BYTES == KESH_NATIVE_ARENA_SCALE * (kRamOffsetMask + 1));
static_assert(KESH_NATIVE_SCRATCHPAD_BYTES == KESH_NATIVE_ARENA_SCALE * (~kScratchpadMask + 1));
static_assert(KESH_NATIVE_SPU_REGISTER_BYTES == ~kSpuRegisterMask + 1);

// What an address without a place maps to: null at run time. Not constexpr, so that a constant address
// without a place does not build.
uint8_t *no_place(uint32_t address);

}  // namespace kesh::arena

// The host place of a console address. For a constant address the place is worked out at compile time:
// write the console address and take its place from here, never an offset into an arena.
constexpr uint8_t *kesh_native_arena_place(uint32_t address) {
    using namespace kesh::arena;
    if ((address & kSpuRegisterMask) == kSpuRegisterBase) {
        return kesh_native_spu_registers + (address - kSpuRegisterBase);
    }
    if ((address & kScratchpadMask) == kScratchpadBase) {
        return kesh_native_scratchpad + KESH_NATIVE_ARENA_SCALE * (address - kScratchpadBase);
    }
    if ((address & kMirrorBits) != 0) {
        return no_place(address);
    }
    return kesh_native_ram + KESH_NATIVE_ARENA_SCALE * (address & kRamOffsetMask);
}

// The host place of a console address, or null when it has none.
void *kesh_native_fixed_address(uint32_t address);
// The console address of a host place inside one of the arenas, or 0.
uint32_t kesh_native_fixed_ps1_address(const void *host);
// Prepares the arenas; always 0 (they are static).
int kesh_native_map_ps1_ram();
// Says that `site` met a value the console program left undefined and goes on with a substitute.
void kesh_native_note_undefined_path(const char *site);
