// The world map's playable image (tests/support/wmap_playable_image.h) under the test-only address map: the
// step, loader and view tables that the map's code binds in place come back from the image's words when it
// loads, as an edition's own image binds them, so the map's function map names every function they hold.
#include "generated/units/wmap_globals.h"
#include "src/core/unit.h"
#include "tests/support/unit_image.h"
#include "tests/support/wmap_playable_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using kesh::test::Bytes;

class WorldMapPlayableImage : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

TEST_F(WorldMapPlayableImage, TheTablesBoundInPlaceComeBackFromTheImage) {
    kesh::test::UnitImage image = kesh::test::wmap_playable_image();
    // The land focus, an effect's loaders, top level and timeline, the map events' and the vehicle's
    // machines, the ring and the close view's cursor.
    const char *tables[] = {"g_wmap_land_focus_steps",          "g_wmap_effect_resource_loaders",
                            "g_wmap_land_effect_13_steps",      "g_wmap_land_effect_13_timeline_steps",
                            "g_wmap_arrival_event_steps",       "g_wmap_land_event_24_steps",
                            "g_wmap_special_travel_steps",      "g_wmap_carousel_angles",
                            "g_wmap_cursor_limits"};
    std::map<std::string, Bytes> bound;
    for (const char *name : tables) {
        const KeshUnitGlobal &row = kesh::test::unit_row(kesh_unit_wmap, name);
        const auto *host = static_cast<const uint8_t *>(row.host);
        bound[name] = Bytes(host, host + row.host_size);
        EXPECT_NE(Bytes(row.host_size, 0), bound[name]) << name;
        std::memset(row.host, 0, row.host_size);
    }
    kesh::test::load_unit(kesh_unit_wmap, image);
    for (const char *name : tables) {
        const KeshUnitGlobal &row = kesh::test::unit_row(kesh_unit_wmap, name);
        const auto *host = static_cast<const uint8_t *>(row.host);
        EXPECT_EQ(bound[name], Bytes(host, host + row.host_size)) << name;
    }
}

}  // namespace
