/*
 * Builds an image for the resident unit, loads it through the unit layer and checks what arrives
 * in the native globals. The helper plants noise in plain rows and console addresses in the
 * driver's tables; the tests then look for those same values at fixed indices, so planted words
 * and expectations must change together. Loading turns console addresses into native pointers, and
 * the row encoders turn native state back into console bytes for comparison. Loaded units are
 * shared process state, so the fixture clears them around each test.
 */
#include "game/src/main/audio/tesk_state.h"
#include "generated/units/slus_globals.h"
#include "src/core/arena.h"
#include "src/core/unit.h"
#include "tests/support/unit_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

extern TeskChannelState g_tesk_seq_channels[32];
extern TeskXaTracker g_tesk_xa_tracker;
extern unsigned char g_saved_game[24920];
extern unsigned char g_resident_song_buffer[16384];
extern KeshUnitCode g_tesk_command_handlers[256];

namespace {

using kesh::test::Bytes;
using kesh::test::UnitImage;

constexpr uint32_t kVram = 0x80010000;
constexpr uint32_t kImageSize = 0x2F000;
// This lies past the image's end (0x80010000 + 0x2F000 = 0x8003F000), so table words can point at
// the channel records although the image carries no bytes for them.
constexpr uint32_t kSeqChannels = 0x80049298;
constexpr uint32_t kChannelBytes = 280;

// A resident image of the edition's size: every copied row filled, the driver's tables pointing where the
// game's own do (its channel records, its tables, its image, the scratchpad) and naming driver functions.
UnitImage resident_image() {
    UnitImage image(kVram, kImageSize);
    const KeshUnit &unit = kesh_unit_slus;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // Rows that aren't plain are skipped, because noise there would be read as pointers or
        // code addresses and stop the load. The size is clipped for a row that crosses the image's
        // end: one that starts at 0x8003EE10 has 0x1F0 = 496 bytes left.
        if (g.plain && g.address < image.end()) {
            image.noise(g.address, std::min(g.size, image.end() - g.address), i + 1);
        }
    }
    for (uint32_t i = 0; i < 16; ++i) {
        // Entry 0 is null, entry 1 is 0x8003D3F8 among the driver's tables, entry 2 is 0x80020008
        // inside the image and entry 3 lies in the scratchpad. The pattern then repeats, so one
        // load covers four ways to resolve a word.
        const uint32_t targets[4] = {0, 0x8003D3E8 + 16 * i, 0x80020000 + 4 * i, 0x1F800010};
        image.u32(0x8003DEEC + 4 * i, targets[i % 4]);
    }
    // With i % 3, entries 0 and 1 name functions and entry 2 is null; the handler test relies on
    // those positions.
    const uint32_t commands[3] = {0x80028F9C, 0x80028FF4, 0};
    for (uint32_t i = 0; i < 256; ++i) {
        image.u32(0x8003DF4C + 4 * i, commands[i % 3]);
    }
    const uint32_t opcodes[3] = {0x8002B7CC, 0x8002D290, 0x8002A2A4};
    for (uint32_t i = 0; i < 96; ++i) {
        image.u32(0x8003E9FC + 4 * i, opcodes[i % 3]);
    }
    for (uint32_t i = 0; i < 32; i += 2) {
        image.u32(0x8003EB7C + 4 * i, 0x8002212C);
    }
    image.u32(0x8003ED94, kSeqChannels + kChannelBytes)  // g_tesk_pending_channels: the second channel
        .u32(0x8003ED98, kSeqChannels + kChannelBytes)
        .u32(0x8003EDB8, 0x8004C4A8 + 16)                // g_tesk_bank_prog_base: into the articulation slots
        .u32(0x8003EDC0, 0)
        .u32(0x8003EDC4, 0x8003EE10 + 100)                // into the song buffer
        .u32(0x8003EDC8, kSeqChannels)
        .u32(0x8003EDCC, kSeqChannels);
    return image;
}

class ResidentUnit : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

TEST_F(ResidentUnit, DescriptorAndTablesFollowTheEdition) {
    const KeshUnit &unit = kesh_unit_slus;
    EXPECT_STREQ("slus", unit.name);
    EXPECT_EQ(kVram, unit.vram);
    EXPECT_EQ(kImageSize, unit.image_size);
    EXPECT_EQ(82u, unit.global_count);
    ASSERT_GT(unit.function_count, 0u);
    EXPECT_LE(unit.function_count, 586u);
    EXPECT_STREQ("main_game_loop", unit.functions[0].name);
    EXPECT_EQ(0x80010D58u, unit.functions[0].address);
    EXPECT_STREQ("McxExecFlag", unit.functions[unit.function_count - 1].name);
    EXPECT_EQ(0x800347B8u, unit.functions[unit.function_count - 1].address);
    for (size_t i = 1; i < unit.global_count; ++i) {
        EXPECT_LE(unit.globals[i - 1].address, unit.globals[i].address) << unit.globals[i].name;
    }
    // Every row from g_previous_game_state on is run-time state, without accessors.
    const KeshUnitGlobal &first_state = kesh::test::unit_row(unit, "g_previous_game_state");
    // Walking on from the named row works because the rows are in address order, as checked above.
    for (const KeshUnitGlobal *g = &first_state; g < unit.globals + unit.global_count; ++g) {
        EXPECT_EQ(nullptr, g->decode) << g->name;
        EXPECT_GE(g->address, kVram + kImageSize) << g->name;
    }
    const KeshUnitGlobal &channels = kesh::test::unit_row(unit, "g_tesk_seq_channels");
    EXPECT_EQ(0, channels.plain);
    EXPECT_EQ(280u, channels.ps1_stride);
    // The native record is larger, so 32 of them take 32 * 320 = 10240 bytes against 32 * 280 =
    // 8960 on the console. Offsets must be scaled by the stride of their own side.
    EXPECT_EQ(320u, channels.host_stride);
    EXPECT_EQ(10240u, channels.host_size);
}

TEST_F(ResidentUnit, LoadsAndEncodesEveryRowBack) {
    UnitImage image = resident_image();
    // The stale 0x5A bytes make a later zero prove that the load cleared the memory, not that
    // nothing had written to it.
    std::memset(g_tesk_seq_channels, 0x5A, sizeof g_tesk_seq_channels);
    std::memset(g_saved_game, 0x5A, sizeof g_saved_game);
    std::memset(g_resident_song_buffer, 0x5A, sizeof g_resident_song_buffer);
    kesh::test::load_unit(kesh_unit_slus, image);

    const KeshUnit &unit = kesh_unit_slus;
    size_t encoded_rows = 0;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.encode == nullptr) {
            EXPECT_EQ(Bytes(g.host_size, 0), Bytes(static_cast<uint8_t *>(g.host), static_cast<uint8_t *>(g.host) + g.host_size))
                << g.name << " starts at zero";
            continue;
        }
        Bytes encoded(g.size, 0xEE);
        g.encode(encoded.data());
        EXPECT_EQ(image.range(g.address, g.size), encoded) << g.name;
        ++encoded_rows;
    }
    // Of the 82 rows, 50 have an encoder and the other 32 take the zero check above. The count
    // keeps the loop from passing if accessors go missing.
    EXPECT_EQ(50u, encoded_rows);
    EXPECT_EQ(Bytes(16384 - 496, 0), Bytes(g_resident_song_buffer + 496, g_resident_song_buffer + 16384))
        << "the song buffer past the image end";
}

TEST_F(ResidentUnit, PointersLeadToTheDriversOwnRecords) {
    UnitImage image = resident_image();
    kesh::test::load_unit(kesh_unit_slus, image);
    EXPECT_EQ(&g_tesk_seq_channels[1], g_tesk_pending_channels);
    // 0x80020008 - 0x80010000 = 0x10008. The pointer leads into the image's own buffer, so the
    // image must outlive its use.
    EXPECT_EQ(static_cast<void *>(image.data() + 0x10008), g_tesk_lfo_waveforms[2]) << "an image address in no row";
    EXPECT_EQ(kesh_native_fixed_address(0x1F800010), g_tesk_lfo_waveforms[3]) << "the scratchpad";
    EXPECT_EQ(&g_tesk_seq_channels[2], kesh_unit_host_address(kSeqChannels + 2 * kChannelBytes, "probe"));
    // Console and native records differ in layout, so an offset inside an element has no native
    // counterpart and the translation ends the process.
    EXPECT_DEATH(kesh_unit_host_address(kSeqChannels + 4, "g_tesk_seq_channel0"),
                 "unit decode: g_tesk_seq_channel0: points 4 bytes into g_tesk_seq_channels, inside an element");
    EXPECT_EQ(&g_tesk_xa_tracker, kesh_unit_host_address(0x8004F8C8, "probe"));
    // g_saved_game spans the next two rows' addresses, so they translate through it.
    EXPECT_EQ(g_saved_game + (0x80047554 - 0x80043140), kesh_unit_host_address(0x80047554, "probe"));
}

TEST_F(ResidentUnit, DriverTablesNameFunctionsOfTheUnit) {
    UnitImage image = resident_image();
    kesh::test::load_unit(kesh_unit_slus, image);
    std::set<KeshUnitCode> bound;
    for (size_t i = 0; i < kesh_unit_slus.function_count; ++i) {
        if (kesh_unit_slus.functions[i].code != nullptr) {
            bound.insert(kesh_unit_slus.functions[i].code);
        }
    }
    for (const char *table : {"g_tesk_command_handlers", "g_tesk_opcode_handlers", "g_tesk_opcode_handlers_ext"}) {
        const KeshUnitGlobal &g = kesh::test::unit_row(kesh_unit_slus, table);
        const auto *entries = static_cast<const KeshUnitCode *>(g.host);
        size_t functions = 0;
        for (size_t i = 0; i < g.size / 4; ++i) {
            EXPECT_TRUE(entries[i] == nullptr || bound.count(entries[i]) == 1) << table << "[" << i << "]";
            functions += entries[i] != nullptr;
        }
        // Without this, a table decoded to nulls alone would pass the loop.
        EXPECT_GT(functions, 0u) << table;
    }
    EXPECT_EQ(nullptr, g_tesk_command_handlers[2]) << "a zero entry stays no function";
    EXPECT_EQ(0x80028FF4u, kesh_unit_ps1_code_address(g_tesk_command_handlers[1], "probe"));
    EXPECT_DEATH(kesh_unit_host_code(0x8002EAA8, "probe"), "PadChkVsync isn't built natively");
}

}  // namespace
