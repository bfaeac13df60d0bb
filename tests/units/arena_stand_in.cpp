// Stands in for the console-address arena until the host core's own arena is linked in: the same fixed map
// of main memory, the scratchpad and the sound-processor registers, for the unit tests and benchmarks only.

#include <cstdint>

namespace {
uint8_t s_ram[8u << 20];
uint8_t s_scratchpad[4096];
uint8_t s_spu_registers[512];
}  // namespace

void *kesh_native_fixed_address(uint32_t address) {
    if ((address & 0xFFFFFE00u) == 0x1F801C00u) {
        return s_spu_registers + (address - 0x1F801C00u);
    }
    if ((address & 0xFFFFFC00u) == 0x1F800000u) {
        return s_scratchpad + 4 * (address - 0x1F800000u);
    }
    if ((address & 0x7FE00000u) != 0) {
        return nullptr;
    }
    return s_ram + 4 * (address & 0x1FFFFFu);
}

uint32_t kesh_native_fixed_ps1_address(const void *host) {
    const auto *p = static_cast<const uint8_t *>(host);
    if (p >= s_spu_registers && p < s_spu_registers + sizeof s_spu_registers) {
        return 0x1F801C00u + static_cast<uint32_t>(p - s_spu_registers);
    }
    if (p >= s_scratchpad && p < s_scratchpad + sizeof s_scratchpad) {
        return 0x1F800000u + static_cast<uint32_t>(p - s_scratchpad) / 4;
    }
    if (p >= s_ram && p < s_ram + sizeof s_ram) {
        return 0x80000000u | static_cast<uint32_t>(p - s_ram) / 4;
    }
    return 0;
}
