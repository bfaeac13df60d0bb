// The world-map unit with every row of the edition, in bindings generated from the committed descriptions
// and a test-only address map for the rows whose addresses only the edition fixes (tests/units/wmap_layout.py):
// an image of the edition's size loads, and every row encodes back to the image's bytes.
#include "generated/units/wmap_globals.h"
#include "src/core/unit.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

using kesh::test::Bytes;
using kesh::test::UnitImage;

constexpr size_t kEditionRows = 1786;
constexpr uint32_t kWmapBinBytes = 1455560;
constexpr uint32_t kLaterRowsStart = 0x800D7270;
constexpr const char *kMatrixRow = "g_wmap_effect_camera_matrix";

class WorldMapLayout : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

TEST_F(WorldMapLayout, AnImageOfTheEditionsSizeLoadsAndEncodesBackByteForByte) {
    const KeshUnit &unit = kesh_unit_wmap;
    ASSERT_EQ(kEditionRows, unit.global_count);
    ASSERT_EQ(kWmapBinBytes, unit.image_size);
    EXPECT_STREQ("g_wmap_land_effect_25_sequence_14_steps", unit.globals[443].name);
    for (size_t i = 444; i < unit.global_count; ++i) {
        EXPECT_LE(kLaterRowsStart, unit.globals[i].address) << unit.globals[i].name;
        EXPECT_LE(uint64_t{unit.globals[i].address} + unit.globals[i].size, uint64_t{unit.vram} + unit.image_size);
    }
    for (const uint64_t seed : {1, 24}) {
        UnitImage image = kesh::test::wmap_unit_image(unit, seed);
        ASSERT_EQ(kWmapBinBytes, image.image().size());
        // A strict load stops at the first pointer, code word or run-time byte that does not decode.
        kesh::test::load_unit(unit, image);
        for (size_t i = 0; i < unit.global_count; ++i) {
            const KeshUnitGlobal &g = unit.globals[i];
            Bytes encoded(g.size, 0xEE);
            g.encode(encoded.data());
            Bytes expected = image.range(g.address, g.size);
            if (g.name == std::string_view(kMatrixRow)) {
                expected[18] = expected[19] = 0xEE;  // the matrix's reserved bytes are neither read nor written
            }
            EXPECT_EQ(expected, encoded) << g.name << " with seed " << seed;
        }
    }
}

TEST_F(WorldMapLayout, AStoredWorldMapFunctionWithoutNativeCodeStopsTheLoad) {
    const KeshUnit &unit = kesh_unit_wmap;
    const KeshUnitGlobal &steps = kesh::test::unit_row(unit, "g_wmap_effect35_emitter_b_steps");
    for (const char *name : {"wmap_draw_exit_panel_quads", "wmap_effect35_run_orbiter_4", "wmap_effect35_run_emitter_b"}) {
        const KeshUnitFunction *row = nullptr;
        for (size_t i = 0; i < unit.function_count; ++i) {
            if (std::strcmp(unit.functions[i].name, name) == 0) {
                row = &unit.functions[i];
            }
        }
        ASSERT_NE(nullptr, row) << name;
        EXPECT_EQ(nullptr, row->code) << name;
        UnitImage image = kesh::test::wmap_unit_image(unit, 1);
        image.u32(steps.address + 4, row->address);
        EXPECT_DEATH(kesh::test::load_unit(unit, image),
                     std::string("unit decode: g_wmap_effect35_emitter_b_steps: ") + name + " isn't built natively");
    }
}

}  // namespace
