// The map load: the read by map number, the texture upload, the map object choice with its palette rows,
// the colour lookup, and the work buffer with the graph's and work area's end at the field workspace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/field/map_decoder.h"
#include "tests/field_scene/scene_fixture.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_stop.h"

namespace kesh::test {
namespace {

// Loads maps from a synthetic disc and checks what reaches video memory, the map header and the
// field workspace. A test writes a MapDescription to disc file 180 plus the map number, loads it
// and, where needed, selects one of its objects, which builds the scene graph. The numbers travel
// through statics because the bodies are lambdas without captures. Loading has to come before
// selecting an object or entering the field, since both work on the loaded map. Events pile up
// within a test, so they are cleared where one step is judged alone.
int32_t s_map = 0;
int32_t s_object = 0;

class MapLoad : public SceneFixture {
protected:
    static FieldStop load(int32_t map) {
        s_map = map;
        return run_until_field_stop([] { field_load_map(s_map); });
    }
    static FieldStop select(int32_t object) {
        s_object = object;
        return run_until_field_stop([] { field_select_object(s_object, nullptr); });
    }
};

TEST_F(MapLoad, LowMapNumbersAreReadWholeAndHigherOnesStreamed) {
    const Bytes file = MapDescription{}.file();
    disc_.whole(181, file);
    disc_.streamed(195, file);
    ASSERT_FALSE(load(1).stopped);
    ASSERT_FALSE(load(15).stopped);
    // Both lists are compared whole, so map 1 must not be streamed as well, nor map 15 read whole.
    EXPECT_EQ(events("read"), (std::vector<std::string>{"read 181"}));
    EXPECT_EQ(events("stream"), (std::vector<std::string>{"stream 195"}));
}

TEST_F(MapLoad, TheTextureGoesUpInBlocksOf16Columns) {
    struct Case {
        size_t bytes;
        std::vector<std::string> uploads;
    };
    // One column is 256 words, or 512 bytes, so 511 bytes upload nothing. The second size is three
    // full blocks of 8,192 bytes and one more column, each block 16 further right.
    const Case cases[] = {
        {511, {}},
        {8192 * 3 + 512,
         {"upload 320,256 16x256", "upload 336,256 16x256", "upload 352,256 16x256", "upload 368,256 1x256"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        MapDescription map;
        map.texture = Bytes(c.bytes, 0x5A);
        disc_.whole(180, map.file());
        s_scene_events.clear();
        ASSERT_FALSE(load(0).stopped);
        EXPECT_EQ(events("upload"), c.uploads);
    }
}

TEST_F(MapLoad, AnIndexPastTheObjectsTakesTheLastAndItsPaletteGoesUpInRows) {
    MapDescription map;
    map.rooms = 2;
    map.image.assign(300, 0x1234);
    map.width = 40;
    map.depth = 30;
    map.background = {0x2, 0, 0, 0};
    MapFileWriter writer;
    const MapDescription::Places places = map.write(writer);
    // The second room is narrower: its record is written after the first.
    Bytes file = writer.file();
    // The place is an address, so the file's base address comes off to give an offset. Byte 48 of
    // the record holds the width; 40 and 20 both fit in one byte, so a single write is enough.
    file[places.map_objects[1] - kMapFileAddress + 48] = 20;
    disc_.whole(180, file);
    ASSERT_FALSE(load(0).stopped);
    // Drops the events of the load, so the uploads below are those of the selection alone.
    s_scene_events.clear();
    // Index 7 of two objects becomes 1, which the width of 20 proves, as object 0 is 40 wide. The
    // 300 colours split into rows of 256 and 44.
    ASSERT_FALSE(select(7).stopped);
    EXPECT_EQ(field_map_bounds().width, 20);
    EXPECT_EQ(field_map_bounds().depth, 30);
    EXPECT_EQ(field_map_bounds().unused_4, 1);
    EXPECT_EQ(events("upload"), (std::vector<std::string>{"upload 0,472 256x1", "upload 0,473 44x1"}));
    // Only the chosen object is marked as built; the other one stays untouched.
    EXPECT_EQ(kesh_native_field_map_header.objects[1]->built, 1);
    EXPECT_EQ(kesh_native_field_map_header.objects[0]->built, 0);
    EXPECT_EQ(field_scene()->header, kesh_native_field_map_header.objects[1]);
}

TEST_F(MapLoad, TheColourLookupAppliesOnceToAnImageSharedByObjects) {
    MapDescription map;
    map.rooms = 3;
    // Brightness 31 (white) becomes 0x0010, whose brightness 16 becomes 0x0400: a second pass would show.
    map.image = {0x7FFF, 0x8000 | 0x7FFF, 0x001F};
    map.pixel_count = 2;
    disc_.whole(180, map.file());
    // The other entries are 0, so a lookup at a wrong brightness would show as black.
    for (uint32_t b = 0; b < kFieldPixelLookupColors; ++b) g_field_pixel_lookup_tables[0][b] = 0;
    g_field_pixel_lookup_tables[0][31] = 0x0010;
    g_field_pixel_lookup_tables[0][16] = 0x0400;
    // Selector 1 stands for table 0.
    field_scene_state().pixel_lookup_selector = 1;
    ASSERT_FALSE(load(0).stopped);
    field_scene_state().pixel_lookup_selector = 0;
    const uint16_t *image = kesh_native_field_map_header.objects[0]->image;
    EXPECT_EQ(image[0], 0x0010);
    // Bit 15 comes from the old colour and the other bits from the table: 0x8000 | 0x0010.
    EXPECT_EQ(image[1], 0x8010);
    // No table entry holds 0x001F, so a lookup that ran past the count would change this colour.
    EXPECT_EQ(image[2], 0x001F);  // past pixel_count
}

TEST_F(MapLoad, TheWorkBufferFollowsThePartsAndEverythingEndsAtTheWorkspace) {
    MapDescription map;
    MapDescription::Object object;
    object.def.flags = 0x4 | 0x8;  // bits 4-5 clear: c = 3, doubled
    MapDescription::Part quads;
    quads.def.flags = 1 | (2 << 1);  // kind 2
    quads.def.cols = 3;
    quads.tiles.assign(3, MapTile{});
    object.parts.push_back(quads);
    map.objects.push_back(object);
    disc_.whole(180, map.file());
    ASSERT_FALSE(load(0).stopped);
    ASSERT_FALSE(select(0).stopped);
    // 40 × 6 × 3 + 40,960 is below the least size.
    FieldWorkspace &ws = field_workspace();
    // Taken before the sizing, which moves ws.top past both buffers.
    auto *top = static_cast<uint8_t *>(ws.top);
    ASSERT_FALSE(run_until_field_stop([] { field_size_work_buffer(); }).stopped);
    EXPECT_EQ(ws.primitive_buffers[0], top);
    // The formula gives 720 + 40,960 = 41,680 bytes, so each buffer gets the minimum of 73,728
    // instead.
    EXPECT_EQ(ws.primitive_buffers[1], top + 73728);
    EXPECT_EQ(ws.top, top + 2 * 73728);

    // Unshared parts of 255 × 255 tiles carve more than lies between the texture and the workspace.
    MapDescription big;
    MapDescription::Object wide;
    // Flags bit 7 keeps the parts from sharing records, so each carves 65,025 × 12 = 780,300
    // bytes, 2,340,900 in all. The later parts reuse the first one's tiles, so the file holds
    // these only once.
    for (int p = 0; p < 3; ++p) {
        MapDescription::Part part;
        part.def.flags = 1 | 0x80;
        part.def.cols = part.def.rows = 255;
        // Pages and colours differ from tile to tile: each record takes 12 bytes.
        if (p == 0) {
            for (int t = 0; t < 255 * 255; ++t) {
                part.tiles.push_back({0x80, static_cast<uint8_t>(t % 2), 0, static_cast<uint8_t>(t % 2)});
            }
        }
        else part.tiles_of = std::make_pair(size_t{0}, size_t{0});
        wide.parts.push_back(part);
    }
    big.objects.push_back(wide);
    disc_.whole(180, big.file());
    // The load itself must succeed: the graph is carved during the selection, and that is where
    // the stop belongs.
    ASSERT_FALSE(load(0).stopped);
    const FieldStop stop = select(0);
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.error_output,
              "[kesh-native] FIELD stopped: the map's scene graph doesn't fit below the field workspace\n");
}

TEST_F(MapLoad, FieldEntryTakesTextConfigurationsThenThePrimitiveBuffers) {
    MapDescription map;
    map.background = {0x1, 10, 20, 30};
    disc_.whole(180, map.file());
    ASSERT_FALSE(load(0).stopped);
    static std::vector<FieldRenderHalf> halves;
    halves.assign(2, FieldRenderHalf{});
    ASSERT_FALSE(run_until_field_stop([] { field_init_ctx(halves.data(), 0); }).stopped);
    FieldWorkspace &ws = field_workspace();
    // The text configurations take 128 bytes, and the first primitive buffer starts right behind
    // them.
    EXPECT_EQ(reinterpret_cast<uint8_t *>(ws.primitive_buffers[0]), reinterpret_cast<uint8_t *>(ws.text_configs) + 128);
    EXPECT_EQ(halves[0].primitive_cursor, ws.primitive_buffers[0]);
    EXPECT_EQ(halves[1].primitive_cursor, ws.primitive_buffers[1]);
    EXPECT_EQ(halves[1].draw_env.isbg, 1);
    // The second of the three colour values, 10, 20 and 30, is green.
    EXPECT_EQ(halves[1].draw_env.g0, 20);
}

}  // namespace
}  // namespace kesh::test
