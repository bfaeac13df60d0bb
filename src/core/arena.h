#pragma once
// Fixed host places for console addresses outside the loaded units: main memory and the scratchpad
// scaled by 4 (native records are larger than their console layouts), the sound-processor register
// block as it is.

#include <cstddef>
#include <cstdint>

inline constexpr size_t KESH_NATIVE_RAM_BYTES = 8 * 1024 * 1024;
inline constexpr size_t KESH_NATIVE_SCRATCHPAD_BYTES = 4096;
inline constexpr size_t KESH_NATIVE_SPU_REGISTER_BYTES = 512;

extern uint8_t kesh_native_ram[KESH_NATIVE_RAM_BYTES];
extern uint8_t kesh_native_scratchpad[KESH_NATIVE_SCRATCHPAD_BYTES];
extern uint8_t kesh_native_spu_registers[KESH_NATIVE_SPU_REGISTER_BYTES];

// The host place of a console address, or null when it has none.
void *kesh_native_fixed_address(uint32_t address);
// The console address of a host place inside one of the arenas, or 0.
uint32_t kesh_native_fixed_ps1_address(const void *host);
// Prepares the arenas; always 0 (they are static).
int kesh_native_map_ps1_ram();
// Says that `site` met a value the console program left undefined and goes on with a substitute.
void kesh_native_note_undefined_path(const char *site);
