// The world-map unit's first rows as its description makes them: the census, the step tables, the
// templates it converts, what loading it replaces, and an image of the edition's size that loads and
// encodes back byte for byte.
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/slus_globals.h"
#include "generated/units/wmap_globals.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"
#include "src/core/unit.h"
#include "tests/support/overlay_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

extern SPRT g_wmap_spirit_sprite_templates[8];
extern VECTOR g_wmap_carousel_translation;
extern WmapSequenceStep g_wmap_land_effect_18_steps[6];

namespace {

using kesh::test::Bytes;
using kesh::test::UnitImage;

constexpr uint32_t kSpiritSprites = 0x8004FEFC;
constexpr uint32_t kCarouselTranslation = 0x800CC838;
constexpr uint32_t kEffect18Steps = 0x800D4D80;
constexpr uint32_t kStepTablesStart = 0x800D4D28;
constexpr uint32_t kStepTablesEnd = 0x800D7270;

class WorldMapUnit : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::empty_unit_slots();
        // Step tables name functions of a loaded unit: until the world map's own map is described, the
        // resident program's.
        resident_ = kesh::test::overlay_image(kesh_unit_slus, 0);
        kesh::test::load_unit(kesh_unit_slus, resident_);
        image_ = kesh::test::wmap_unit_image(kesh_unit_wmap, kesh_unit_slus, 24);
    }
    void TearDown() override { kesh::test::empty_unit_slots(); }

    void load() { kesh::test::load_unit(kesh_unit_wmap, image_); }

    UnitImage resident_{0, 0};
    UnitImage image_{0, 0};
};

TEST(WorldMapUnitDescription, CensusAndStepTablesFollowTheEdition) {
    const KeshUnit &unit = kesh_unit_wmap;
    EXPECT_STREQ("wmap", unit.name);
    EXPECT_EQ(0x8004FDD8u, unit.vram);
    EXPECT_EQ(0x1635C8u, unit.image_size);
    const std::map<std::string, size_t> expected = {{"copy", 63},     {"code", 351},    {"prim", 26},
                                                    {"pointers", 2},  {"pointer", 1},   {"memberwise", 1}};
    EXPECT_EQ(expected, kesh::test::checked_census(unit));
    ASSERT_EQ(444u, unit.global_count);
    EXPECT_STREQ("g_wmap_land_effect_25_sequence_14_steps", unit.globals[443].name);

    // The step tables lie back to back, but for one word; two copies sit among them.
    uint32_t next = kStepTablesStart;
    size_t entries = 0;
    std::vector<uint32_t> gaps;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.address < kStepTablesStart) {
            continue;
        }
        if (g.address != next) {
            gaps.push_back(next);
        }
        next = g.address + g.size;
        entries += g.plain ? 0 : g.size / 4;
        EXPECT_TRUE(g.decode != nullptr && g.encode != nullptr) << g.name;
    }
    EXPECT_EQ(kStepTablesEnd, next);
    EXPECT_EQ(2374u, entries);
    EXPECT_EQ(std::vector<uint32_t>{0x800D4EA0}, gaps);
}

TEST_F(WorldMapUnit, EditionSizedImageLoadsAndEncodesBackByteForByte) {
    load();
    const KeshUnit &unit = kesh_unit_wmap;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        Bytes encoded(g.size, 0xEE);
        g.encode(encoded.data());
        EXPECT_EQ(image_.range(g.address, g.size), encoded) << g.name;
    }
}

TEST_F(WorldMapUnit, ZeroStepEntriesStayZero) {
    image_.u32(kEffect18Steps + 4 * 2, 0).u32(kEffect18Steps + 4 * 3, 0x8002212C);  // tesk_init
    load();
    EXPECT_EQ(nullptr, g_wmap_land_effect_18_steps[2]);
    EXPECT_EQ(kesh_unit_host_code(0x8002212C, "probe"), reinterpret_cast<KeshUnitCode>(g_wmap_land_effect_18_steps[3]));
    uint8_t words[24];
    ASSERT_EQ(1, kesh_unit_read_ps1(kEffect18Steps, words, sizeof words));
    EXPECT_EQ(image_.range(kEffect18Steps, 24), Bytes(words, words + sizeof words));
    EXPECT_EQ(Bytes(4, 0), Bytes(words + 8, words + 12));
}

TEST_F(WorldMapUnit, SpriteTemplatesTranslateBySprite) {
    load();
    EXPECT_EQ(static_cast<void *>(&g_wmap_spirit_sprite_templates[2]), kesh_unit_host_address(kSpiritSprites + 40, "probe"));
    EXPECT_EQ(reinterpret_cast<uint8_t *>(g_wmap_spirit_sprite_templates) + 64,
              static_cast<uint8_t *>(kesh_unit_host_address(kSpiritSprites + 40, "probe")));
    EXPECT_EQ(4u, g_wmap_spirit_sprite_templates[2].len);
    EXPECT_EQ(reinterpret_cast<uint64_t>(&g_wmap_spirit_sprite_templates[3]), g_wmap_spirit_sprite_templates[2].tag);
    EXPECT_EQ(0xFFFFFFu, g_wmap_spirit_sprite_templates[7].tag);
}

TEST_F(WorldMapUnit, CarouselTranslationIsReadMemberByMember) {
    image_.u32(kCarouselTranslation, 0xFFFFF000).u32(kCarouselTranslation + 4, 7).u32(kCarouselTranslation + 8, 0x80000000)
        .u32(kCarouselTranslation + 12, 0);
    load();
    EXPECT_EQ(-4096, g_wmap_carousel_translation.vx);
    EXPECT_EQ(7, g_wmap_carousel_translation.vy);
    EXPECT_EQ(INT32_MIN, g_wmap_carousel_translation.vz);
    EXPECT_EQ(static_cast<void *>(&g_wmap_carousel_translation), kesh_unit_host_address(kCarouselTranslation, "probe"));
    EXPECT_DEATH(kesh_unit_host_address(kCarouselTranslation + 4, "probe"),
                 "unit decode: probe: points 4 bytes into g_wmap_carousel_translation, inside an element");
}

TEST_F(WorldMapUnit, LoadingReplacesTheFieldAndTheSmallOverlays) {
    UnitImage field = kesh::test::overlay_image(kesh_unit_field, 0);
    kesh::test::load_unit(kesh_unit_field, field);
    UnitImage gname = kesh::test::overlay_image(kesh_unit_gname, 0);
    kesh::test::load_unit(kesh_unit_gname, gname);
    ASSERT_TRUE(kesh_unit_is_loaded("field") && kesh_unit_is_loaded("gname"));
    load();
    EXPECT_TRUE(kesh_unit_is_loaded("wmap"));
    EXPECT_TRUE(kesh_unit_is_loaded("slus"));
    EXPECT_FALSE(kesh_unit_is_loaded("field"));
    EXPECT_FALSE(kesh_unit_is_loaded("gname"));
}

}  // namespace
