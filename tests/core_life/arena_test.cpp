/*
 * Checks the translation between 32-bit console addresses and the host arrays that stand for RAM,
 * scratchpad and sound registers. Forward, an address becomes a host pointer, or null outside
 * these ranges. Backward, a pointer anywhere inside a slot gives the slot's address, or 0 outside
 * the arrays. The round trip ties the two together, and the last test covers the notice printed
 * for undefined paths.
 */
#include "src/core/arena.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A null arena: the address has no host place.
struct Place {
    uint32_t address;
    const uint8_t *arena;
    ptrdiff_t offset;
};

}  // namespace

TEST(Arena, ConsoleAddressesMapToTheirFixedPlaces) {
    // A console byte in RAM or scratchpad takes a four-byte host slot, so 0x10000 maps to offset
    // 0x40000 and 0x1FFFFF to 0x7FFFFC. Sound registers map one to one: 0x1F801DFF is offset
    // 0x1FF. RAM answers to addresses with and without the top bit, but not to 0xA0010000.
    const Place cases[] = {
        {0x80010000, kesh_native_ram, 0x40000},
        {0x00010000, kesh_native_ram, 0x40000},
        {0x00000000, kesh_native_ram, 0},
        {0x801FFFFF, kesh_native_ram, 0x7FFFFC},
        {0x001FFFFF, kesh_native_ram, 0x7FFFFC},
        {0xA0010000, nullptr, -1},
        {0x80200000, nullptr, -1},
        {0x00200000, nullptr, -1},
        {0x1F800000, kesh_native_scratchpad, 0},
        {0x1F8003FF, kesh_native_scratchpad, 0xFFC},
        {0x1F800400, nullptr, -1},
        {0x1F801C00, kesh_native_spu_registers, 0},
        {0x1F801DFF, kesh_native_spu_registers, 0x1FF},
        {0x1F801E00, nullptr, -1},
        {0x1F801BFF, nullptr, -1},
    };
    for (const Place &c : cases) {
        char row[16];
        std::snprintf(row, sizeof row, "0x%08X", c.address);
        const void *expected = c.arena != nullptr ? c.arena + c.offset : nullptr;
        EXPECT_EQ(expected, kesh_native_fixed_address(c.address)) << row;
    }
}

TEST(Arena, HostPlacesConvertBackToTheSlotStart) {
    struct Back {
        const uint8_t *host;
        uint32_t address;
    };
    const uint8_t *ram = kesh_native_ram;
    // Dividing by the slot size rounds down: offsets 0x40000 to 0x40003 all give 0x80010000, and
    // 0x40004 gives the next address. RAM comes back in its 0x80000000 form, so even its first
    // byte differs from the 0 that means no address.
    const Back cases[] = {
        {ram + 0x40000, 0x80010000},
        {ram + 0x40001, 0x80010000},
        {ram + 0x40003, 0x80010000},
        {ram + 0x40004, 0x80010001},
        {ram + KESH_NATIVE_RAM_BYTES - 1, 0x801FFFFF},
        {kesh_native_scratchpad + 0xFFF, 0x1F8003FF},
        {kesh_native_scratchpad + 2, 0x1F800000},
        {kesh_native_spu_registers + 0x1FF, 0x1F801DFF},
        {kesh_native_spu_registers + 1, 0x1F801C01},
        {ram + KESH_NATIVE_RAM_BYTES, 0},
        {nullptr, 0},
    };
    for (const Back &c : cases) {
        EXPECT_EQ(c.address, kesh_native_fixed_ps1_address(c.host)) << static_cast<const void *>(c.host);
    }
    EXPECT_EQ(0u, kesh_native_fixed_ps1_address(&cases));
}

TEST(Arena, EveryMappedAddressRoundTrips) {
    // The step is 499, an odd number, so the walk meets all alignments. The second check drops the
    // top bit and still expects the 0x80000000 form back.
    for (uint32_t address = 0x80000000; address < 0x80200000; address += 0x1F3) {
        EXPECT_EQ(address, kesh_native_fixed_ps1_address(kesh_native_fixed_address(address)));
        EXPECT_EQ(address, kesh_native_fixed_ps1_address(kesh_native_fixed_address(address & 0x7FFFFFFF)));
    }
    EXPECT_EQ(0, kesh_native_map_ps1_ram());
}

TEST(Arena, UndefinedPathIsSaidEveryTime) {
    testing::internal::CaptureStderr();
    kesh_native_note_undefined_path("title cursor");
    kesh_native_note_undefined_path("title cursor");
    EXPECT_EQ("[kesh-native] undefined path: title cursor; using a defined substitute\n"
              "[kesh-native] undefined path: title cursor; using a defined substitute\n",
              testing::internal::GetCapturedStderr());
}
