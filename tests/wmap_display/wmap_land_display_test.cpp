// The lands on the map: the distance class and display limit, the mode changes, markers and animated
// pictures, the land image cache over the pack and the pack's bounds, the cell highlights, and the spirit
// brightness, icons and grid.
#include "tests/wmap_display/display_kit.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "src/core/little_endian.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <string>

using display_test::Linked;
using display_test::linked;
using display_test::with_code;

// Map globals that the kit header does not declare. The tests read and write several of them
// directly, so the types and array sizes here have to agree with the definitions. The compiler
// does not compare declarations across translation units.
extern int32_t g_wmap_land_image_indices[kWmapLandImageIndices];
extern int16_t g_wmap_land_label_cells[64];
extern int8_t g_wmap_spirit_timers[8];
extern uint8_t g_wmap_spirit_frames[8];
extern int32_t g_wmap_spirit_selection, g_wmap_artifact_placement_active, g_wmap_cursor_column, g_wmap_cursor_row;
extern WmapView g_wmap_saved_view;
extern int32_t g_wmap_information_groups;
extern WmapLandImageUpload g_wmap_land_image_uploads[17];

namespace {

// SetUp runs before each test, so a test starts from the kit's fresh map whatever the one before
// it left in the globals. Tests that loop over cases and need a clean cache, transition or effect
// state call fresh_map again for each case.
class LandDisplay : public testing::Test {
protected:
    void SetUp() override { display_test::fresh_map(); }
};

// Writes only the grid cell. The save and the land lookup stay as they were, so a test that
// depends on the lookup places its lands through the save builder and rebuilds the lookup instead.
void put_land(int x, int y, int land) { g_wmap_cells[x][y].land_id = land; }

}  // namespace

// Result 2 stands for the animated picture, 1 for the marker and 0 for hidden, and the limit caps
// the result.
TEST_F(LandDisplay, DistanceClassAndDisplayLimit) {
    struct Case {
        const char *what;
        int32_t view_mode, view_x, view_y, x, y, limit, expected;
    };
    // With the view at (40, 40), the point (144, 144) lies 104 away on both axes and gets class 1.
    // With the view at (40, 0), the point (144, 0) is 104 away on x alone and gets 0. View modes 1
    // and 3 hide a point that mode 0 shows from the same view, while mode 2 keeps it.
    const Case cases[] = {
        {"inside the window", 0, 0, 0, 48, 96, 2, 2},
        {"inside, limit 1", 0, 0, 0, 48, 96, 1, 1},
        {"inside, limit 0", 0, 0, 0, 48, 96, 0, 0},
        {"past the window", 0, 0, 0, 144, 0, 2, 0},
        {"at the edge both ways", 0, 40, 40, 144, 144, 2, 1},
        {"at the edge, limit 1 shows its marker", 0, 40, 40, 144, 144, 1, 1},
        {"at the edge, limit 0 hides it", 0, 40, 40, 144, 144, 0, 0},
        {"edge on one axis only", 0, 40, 0, 144, 0, 2, 0},
        {"left of the view", 0, 48, 0, 0, 0, 2, 0},
        {"whole map", 1, 0, 0, 0, 0, 2, 0},
        {"zooming out", 3, 0, 0, 0, 0, 2, 0},
        {"zooming in", 2, 0, 0, 0, 0, 2, 2},
    };
    for (const Case &c : cases) {
        g_wmap_view_mode = c.view_mode;
        g_wmap_view = {c.view_x, c.view_y, 0x6000, 0};
        g_wmap_land_display_limit = c.limit;
        EXPECT_EQ(c.expected, wmap_get_point_display_mode(c.x, c.y, 0x6000)) << c.what;
    }
}

// A change of display mode also picks the transition: 1 and 2 are the resting marker and
// animation, 3 grows and 4 shrinks. Going to 0 skips any transition and clears the scale at once.
TEST_F(LandDisplay, ModeChangesMoveTheTransition) {
    struct Case {
        uint8_t mode, transition, scale;
        int32_t to;
        uint8_t want_mode, want_transition, want_scale;
    };
    // Rows read mode, transition, scale, requested mode, then the three expected values. Asking
    // for 2 while already in 2 still cuts scale 20 down to 15, and asking for 5, which is no
    // display mode, ends in mode 2 at rest with full scale 15.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, 0},    {0, 0, 0, 2, 2, 3, 0},   {1, 1, 5, 2, 2, 3, 5},  {1, 1, 5, 0, 0, 0, 0},
        {2, 2, 15, 1, 1, 4, 15},  {2, 2, 15, 0, 0, 0, 0},  {2, 3, 20, 2, 2, 3, 15}, {1, 1, 3, 5, 2, 2, 15},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        WmapLandDisplay &d = g_wmap_land_display[7];
        d.display_mode = c.mode;
        d.transition = c.transition;
        d.scale_frame = c.scale;
        wmap_set_land_display_mode(7, c.to);
        EXPECT_EQ(c.want_mode, d.display_mode) << int(c.mode) << " to " << c.to;
        EXPECT_EQ(c.want_transition, d.transition) << int(c.mode) << " to " << c.to;
        EXPECT_EQ(c.want_scale, d.scale_frame) << int(c.mode) << " to " << c.to;
    }
    // Cell effects count the same way, their frames up to 16.
    WmapEffectCell &cell = g_wmap_cell_effects[2][3];
    // Frame 40 is deliberately past the end, so the change to mode 2 has to bring it down to 16.
    // The later change from 2 to 1 gives state 4, matching the shrinking transition of a land.
    cell = {0, 0, 40, {}};
    wmap_set_cell_effect_mode(2, 3, 2);
    EXPECT_EQ(2, cell.mode);
    EXPECT_EQ(3, cell.state);
    EXPECT_EQ(16, cell.frame);
    wmap_set_cell_effect_mode(2, 3, 1);
    EXPECT_EQ(4, cell.state);
}

// The picture number t comes from the land's entry in the label cell table and decides the texture
// position, the CLUT and the page.
TEST_F(LandDisplay, MarkerPictureSetsItsTextureAndPage) {
    struct Case {
        int16_t t;
        uint8_t u, v;
        uint16_t clut;
        int page;
    };
    // Pictures are 32 pixels square, eight to a row, so t = 31 lies at u = 7 * 32 = 224 and v = 3
    // * 32 = 96. The CLUT is 0x582E + 64 * (t % 32), so 31 gives 0x5FEE and 32 starts again at
    // 0x582E. From 32 on the page changes from 12 to 0 while v continues at 128.
    const Case cases[] = {
        {0, 0, 0, 0x582E, 12},    {7, 224, 0, 0x59EE, 12},   {8, 0, 32, 0x5A2E, 12},
        {31, 224, 96, 0x5FEE, 12}, {32, 0, 128, 0x582E, 0},  {40, 0, 160, 0x5A2E, 0},
    };
    g_wmap_view_mode = 1;  // the whole map: each cell's marker at its table position, entry 174 - row
    for (const Case &c : cases) {
        display_test::fresh_frame();
        g_wmap_land_label_cells[9] = c.t;
        wmap_draw_land_marker(2, 3, 9);
        const std::vector<Linked> all = linked();
        ASSERT_EQ(2u, all.size()) << c.t;
        const SPRT &s = all[1].as<SPRT>();
        EXPECT_EQ(171, all[1].entry) << c.t;
        EXPECT_EQ(0x66, s.code) << c.t;
        EXPECT_EQ(50 + 72, s.x0) << c.t;
        EXPECT_EQ(20 + 96, s.y0) << c.t;
        EXPECT_EQ(32, s.w);
        EXPECT_EQ(c.u, s.u0) << c.t;
        EXPECT_EQ(c.v, s.v0) << c.t;
        EXPECT_EQ(c.clut, s.clut) << c.t;
        EXPECT_EQ(c.page, display_test::page_before(all, 1)) << c.t;
    }
}

// In the close view the marker's ordering entry comes from its projected depth, and a marker
// projected off the screen links nothing.
TEST_F(LandDisplay, CloseViewMarkerFollowsItsProjection) {
    struct Case {
        const char *what;
        int32_t camera_y, camera_z;
        bool drawn;
        int entry;
    };
    // Depth is the camera distance divided by 4. Depth 7000 gives 57 / 4 + 47 = 61, and depth 6546
    // gives 511 / 4 + 47 = 174. Depth 8000 would make the difference negative and lands on the
    // fixed entry 46 instead.
    const Case cases[] = {
        {"depth 7000", 0, 28000, true, (7057 - 7000) / 4 + 47},
        {"depth 6546, the nearest with an order", 0, 4 * 6546, true, (7057 - 6546) / 4 + 47},
        {"depth 8000, past the ordered range", 0, 32000, true, 46},
        {"above the screen", -3000, 28000, false, 0},
    };
    for (const Case &c : cases) {
        display_test::fresh_frame();
        g_wmap_camera_translation = {0, c.camera_y, c.camera_z, 0};
        // The marker is drawn directly here rather than through wmap_draw_lands, so the camera
        // just changed has to be turned into the transform first.
        wmap_set_effect_camera_transform();
        wmap_draw_land_marker(1, 1, 4);
        const std::vector<Linked> sprites = with_code(linked(), 0x66);
        ASSERT_EQ(c.drawn ? 1u : 0u, sprites.size()) << c.what;
        if (c.drawn) {
            EXPECT_EQ(c.entry, sprites[0].entry) << c.what;
            // The cell projects to the screen centre (160, 120) at every drawn depth, and the
            // sprite's corner sits 8 pixels left of that point and 22 above it.
            EXPECT_EQ(160 - 8, sprites[0].as<SPRT>().x0) << c.what;
            EXPECT_EQ(120 - 22, sprites[0].as<SPRT>().y0) << c.what;
        }
    }
    // A land past the picture table has no picture.
    display_test::fresh_frame();
    // The picture table has 64 entries, so 63 is the last valid land and 64 is the first one
    // outside it.
    wmap_draw_land_marker(1, 1, 64);
    EXPECT_TRUE(linked().empty());
}

TEST_F(LandDisplay, SeventeenImagesInSixteenSlots) {
    auto &f = wmap_test::fakes();
    for (int32_t land = 0; land < 16; ++land) {
        // Each load gets its own frame number, 100 for slot 0 up to 115 for slot 15, so the order
        // in which slots are given up is unambiguous.
        g_wmap_frame_count = 100 + land;
        EXPECT_EQ(land, wmap_resolve_land_image(land));
    }
    EXPECT_EQ(16, f.uploads);
    // The upload put the land's pixels at its slot's rectangle and its animation 0x2004 bytes on.
    EXPECT_EQ(0x1000 + 5, f.vram[size_t(256 + 128) * 1024 + 512 + 16 * 5]);
    // The pack begins with a table of 32-bit little-endian offsets from the start of the pack, one
    // for each image, so image 5 has its offset at byte 20.
    const uint32_t offset_5 = kesh::le::read_u32(g_wmap_land_image_pack + 4 * 5);
    EXPECT_EQ(g_wmap_land_image_pack + offset_5 + kWmapLandAnimationOffset, g_wmap_land_image_cache[5].animation_data);
    // A cached land is not uploaded again.
    g_wmap_land_image_cache_missed = 0;
    EXPECT_EQ(3, wmap_resolve_land_image(3));
    EXPECT_EQ(16, f.uploads);
    EXPECT_EQ(0, g_wmap_land_image_cache_missed);
    // The seventeenth replaces the least recently loaded slot whose land is at rest.
    g_wmap_frame_count = 200;
    // Slot 0 was loaded at frame 100, the oldest, so land 16 takes it. Its load frame becomes 200,
    // which puts it last in line for the next replacement.
    EXPECT_EQ(0, wmap_resolve_land_image(16));
    EXPECT_EQ(1, g_wmap_land_image_cache_missed);
    EXPECT_EQ(16, g_wmap_land_image_cache[0].resource_id);
    EXPECT_EQ(200, g_wmap_land_image_cache[0].loaded_frame);
    // A land in a transition keeps its slot even when it is the oldest.
    g_wmap_land_display[1].transition = 3;
    // Slot 1, loaded at frame 101, would be next, but land 1 is in transition 3, so the choice
    // moves on to slot 2 from frame 102.
    EXPECT_EQ(2, wmap_resolve_land_image(17));
    // With no land at rest no slot is eligible.
    for (int32_t slot = 0; slot < 16; ++slot) {
        // The transition is looked up through the slot's resource id, because slots 0 and 2 now
        // hold lands 16 and 17 and no longer match their own numbers.
        g_wmap_land_display[g_wmap_land_image_cache[slot].resource_id].transition = 2;
    }
    EXPECT_EQ(-1, wmap_resolve_land_image(18));
    // Land 31 always answers slot 16, whatever the cache holds.
    EXPECT_EQ(16, wmap_resolve_land_image(31));
    // Sixteen first loads and two replacements make 18. Neither the refused land 18 nor land 31
    // caused an upload.
    EXPECT_EQ(18, f.uploads);
}

TEST_F(LandDisplay, AMissLoadsNothingWhileLockedOrPastTheLoadCount) {
    struct Case {
        int32_t locked, count, expected;
    };
    // A count of 9 still allows a load and 10 does not.
    for (const Case c : {Case{1, 0, -1}, Case{0, 10, -1}, Case{0, 9, 0}}) {
        // Land 4 has to be absent from the cache in each case, since a cached land is answered
        // without a load.
        display_test::fresh_map();
        g_wmap_land_image_load_locked = c.locked;
        g_wmap_land_image_load_count = c.count;
        EXPECT_EQ(c.expected, wmap_resolve_land_image(4)) << c.locked << " " << c.count;
        // The missed flag is set in all three cases, including the one where the image is then
        // loaded.
        EXPECT_EQ(1, g_wmap_land_image_cache_missed);
        EXPECT_EQ(c.expected == -1 ? 0 : 1, wmap_test::fakes().uploads);
    }
}

// An image counts only when its table entry, its pixels and its animation block all lie inside the
// bytes handed over. Otherwise the land has no image, one message is written and the marker is
// drawn.
TEST_F(LandDisplay, APackEntryOutsideTheBytesReadLeavesTheLandWithoutImage) {
    using kesh::test::Bytes;
    const Bytes good = kesh::test::wmap_land_image_pack({{2, 0x1234, {}}, {3, 0x1234, {}}});
    // Land 3 has its offset at byte 4 * 3 = 12, which is also the entry that with_entry overwrites
    // in a copy of the good pack.
    const uint32_t offset_3 = kesh::le::read_u32(good.data() + 12);
    const auto with_entry = [&](uint32_t value) {
        Bytes b = good;
        kesh::le::write_u32(b.data() + 12, value);
        return b;
    };
    struct Case {
        const char *what;
        Bytes pack;
    };
    // The huge offset checks for wrapping: 0xFFFFFFF0 plus the animation offset 0x2004 would come
    // out as 0x1FF4 in 32 bits and seem to lie inside the pack. A pack of 12 bytes holds the
    // offsets of images 0 to 2 and ends just before that of image 3.
    const Case cases[] = {
        {"offset past the bytes read", with_entry(static_cast<uint32_t>(good.size()) + 4)},
        {"a huge offset", with_entry(0xFFFFFFF0u)},
        {"animation block cut short", Bytes(good.begin(), good.begin() + offset_3 + kWmapLandAnimationOffset + 10)},
        {"offset table cut short", Bytes(good.begin(), good.begin() + 12)},
        {"nothing read", Bytes{}},
    };
    for (const Case &c : cases) {
        display_test::fresh_map();
        display_test::take_pack(c.pack);
        put_land(1, 1, 3);
        // The capture covers both the direct lookup and the drawing pass, so a single newline in
        // it shows that the message is not repeated when the land is drawn.
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, wmap_resolve_land_image(3)) << c.what;
        display_test::fresh_frame();
        wmap_draw_lands();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, wmap_test::fakes().uploads) << c.what;
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find("WMAP land 3: its image does not lie inside")) << c.what;
        // Shown as its marker instead.
        EXPECT_EQ(1u, with_code(linked(), 0x66).size()) << c.what;
        EXPECT_TRUE(with_code(linked(), 0x2E).empty()) << c.what;
    }
    // Lands the image-index table gives no image, or that lie past it, say nothing.
    display_test::fresh_map();
    // An entry of -1 means the land has no image by design, which is different from a damaged pack
    // and so writes no message. The count itself, 200 and -3 check the index against both ends of
    // the table.
    g_wmap_land_image_indices[6] = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, wmap_resolve_land_image(6));
    EXPECT_EQ(-1, wmap_resolve_land_image(kWmapLandImageIndices));
    EXPECT_EQ(-1, wmap_resolve_land_image(200));
    EXPECT_EQ(-1, wmap_resolve_land_image(-3));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(LandDisplay, ANearLandGrowsIntoItsAnimationFromItsSlot) {
    EXPECT_EQ(0, wmap_resolve_land_image(0));  // land 5 goes to slot 1: v moves 128, CLUT list 0x7808
    put_land(1, 1, 5);
    const WmapLandDisplay &d = g_wmap_land_display[5];
    // The scale grows by 3 a frame, and the frame that reaches 15 also switches the transition
    // from 3 to 2, so both arrays change at index 4.
    const int want_transition[] = {3, 3, 3, 3, 2, 2, 2, 2, 2};
    const int want_scale[] = {3, 6, 9, 12, 15, 15, 15, 15, 15};
    for (int frame = 0; frame < 9; ++frame) {
        display_test::fresh_frame();
        wmap_draw_lands();
        EXPECT_EQ(2, d.display_mode) << frame;
        EXPECT_EQ(want_transition[frame], d.transition) << frame;
        EXPECT_EQ(want_scale[frame], d.scale_frame) << frame;
        const std::vector<Linked> quads = with_code(linked(), 0x2E);
        ASSERT_EQ(1u, quads.size()) << frame;
        const POLY_FT4 &q = quads[0].as<POLY_FT4>();
        // 57 / 4 + 46 = 60, one entry below the marker's 61 at the same depth, so the animated
        // quad is drawn after a marker there.
        EXPECT_EQ((7057 - 7000) / 4 + 46, quads[0].entry);
        EXPECT_EQ(152, q.x0);
        EXPECT_EQ(168, q.x1);
        EXPECT_EQ(104, q.y0);
        EXPECT_EQ(120, q.y3);
        EXPECT_EQ(20, q.u0);
        EXPECT_EQ(36, q.u1);
        // The animation already runs while the land grows: frames 0 to 3 show picture 0, 4 to 7
        // picture 1, and 8 returns to picture 0. Each picture is 16 texels further down in v.
        const int shown = frame / 4 % 2;  // frame 0 for 4 steps, then frame 1 for 4
        EXPECT_EQ(128 + 16 * shown, q.v0) << frame;
        EXPECT_EQ(128 + 16 * shown + 16, q.v2) << frame;
        // 128 is the neutral colour for a textured primitive, leaving the texture's brightness
        // unchanged.
        EXPECT_EQ(128, q.r0);
        EXPECT_EQ(GetTPage(0, 1, 512, 256), q.tpage);
        EXPECT_EQ(0x7808 + 5, q.clut);
    }
    // Scrolled out of view it is hidden at once.
    g_wmap_view.x = 144;
    display_test::fresh_frame();
    wmap_draw_lands();
    EXPECT_EQ(0, d.display_mode);
    EXPECT_TRUE(linked().empty());
}

// Part counts of 0 and 33 are both refused. The land then links nothing at all, neither a page
// primitive nor a marker.
TEST_F(LandDisplay, FrameRecordsWithABadPartCountDrawNothing) {
    for (const int count : {0, 33}) {
        display_test::fresh_map();
        display_test::take_pack(kesh::test::wmap_land_image_pack({{5, 0, kesh::test::wmap_land_animation(5, count)}}));
        put_land(1, 1, 5);
        for (int frame = 0; frame < 6; ++frame) {
            display_test::fresh_frame();
            wmap_draw_lands();
            EXPECT_TRUE(linked().empty()) << count;
        }
        // The refused record does not hold up the transition: at 3 a frame the scale reaches 15 on
        // the fifth of the six frames.
        EXPECT_EQ(2, g_wmap_land_display[5].transition) << count;
    }
}

TEST_F(LandDisplay, EveryViewShowsItsLandsItsOwnWay) {
    put_land(1, 1, 5);     // near
    put_land(5, 5, 6);     // far
    // The low byte is the land, 7, and 0x100 marks the finished effect. Such a land is animated
    // even when far away and stands at full scale after one frame, without growing.
    put_land(4, 0, 0x107);  // far, its effect finished
    g_wmap_forced_animated_land_id = 6;
    display_test::fresh_frame();
    wmap_draw_lands();
    EXPECT_EQ(2, g_wmap_land_display[5].display_mode);
    EXPECT_EQ(2, g_wmap_land_display[6].display_mode);  // the forced land, far as it is
    EXPECT_EQ(2, g_wmap_land_display[7].display_mode);
    EXPECT_EQ(2, g_wmap_land_display[7].transition);
    EXPECT_EQ(15, g_wmap_land_display[7].scale_frame);
    EXPECT_TRUE(with_code(linked(), 0x66).empty());
    // The whole map shows every land as its marker, a row's markers at entry 174 - row.
    g_wmap_forced_animated_land_id = -1;
    g_wmap_view_mode = 1;
    // Lands 5 and 6 were animated a moment ago and need some frames to leave that state before
    // only their markers remain.
    for (int frame = 0; frame < 8; ++frame) {
        display_test::fresh_frame();
        wmap_draw_lands();
    }
    std::vector<int> entries;
    for (const Linked &l : with_code(linked(), 0x66)) {
        entries.push_back(l.entry);
    }
    EXPECT_EQ((std::vector<int>{173, 169}), entries);  // land 5 (row 1) and land 6 (row 5); land 7 stays animated
    EXPECT_EQ(1u, with_code(linked(), 0x2E).size());
}

// Highlights need a chosen artifact and an overlay that is not hidden. Each case starts on a fresh
// map so that the cell's effect counts from its beginning.
TEST_F(LandDisplay, CellHighlightsFollowTheLandWhileAnArtifactIsChosen) {
    struct Case {
        int32_t artifact;
        int32_t overlay_hidden;
        bool shown;
        uint8_t red;
    };
    // The colour 200, 100, 50 is scaled by 28 / 128 on the first frame, giving 43, 21 and 10.
    // Artifacts 3 and 27 lose the red part and keep green and blue.
    for (const Case c : {Case{9, 0, true, 200 * 28 / 128}, Case{3, 0, true, 0}, Case{27, 0, true, 0},
                         Case{-1, 0, false, 0}, Case{9, 1, false, 0}}) {
        display_test::fresh_map();
        put_land(1, 1, 5);
        g_wmap_selected_artifact = c.artifact;
        g_wmap_placement_overlay_hidden = c.overlay_hidden;
        wmap_draw_lands();
        const std::vector<Linked> all = linked();
        const std::vector<Linked> quads = with_code(all, 0x3A);
        ASSERT_EQ(c.shown ? 16u : 0u, quads.size()) << c.artifact;
        if (!c.shown) {
            continue;
        }
        const POLY_G4 &q = quads[0].as<POLY_G4>();
        EXPECT_EQ(174, quads[0].entry);
        EXPECT_EQ(c.red, q.r0) << c.artifact;
        EXPECT_EQ(100 * 28 / 128, q.g1);
        EXPECT_EQ(50 * 28 / 128, q.b3);
        // The corner lies 8 units left of the centre, and 8 * 16384 / 28000 is 4 in whole pixels,
        // so x0 is about 156. The tolerance of 1 absorbs rounding in the projection.
        EXPECT_NEAR(160 - 8 * 16384 / 28000, q.x0, 1);
        // Here 174 is a texture page; that it equals the ordering entry checked above is a
        // coincidence of numbers.
        EXPECT_EQ(174, display_test::page_before(all, all.size() - quads.size()));
        // The frame climbs 4 a frame to 16, where the highlight holds lit.
        for (int frame = 0; frame < 4; ++frame) {
            // With the draw above this makes five frames. The fourth reaches 16, and the fifth
            // shows that the count stops there.
            display_test::fresh_frame();
            wmap_draw_lands();
        }
        EXPECT_EQ(16, g_wmap_cell_effects[1][1].frame);
        EXPECT_EQ(2, g_wmap_cell_effects[1][1].state);
    }
}

TEST_F(LandDisplay, SpiritBrightnessStepsTowardsItsTarget) {
    struct Case {
        int32_t from, target, frames, expected, expected_target;
    };
    // Steps are 8. A rise may pass its target: 60 goes to 68 for a target of 64 and then stays,
    // since it is only 4 above. In the same way 4 does not drop to 0. Values over 128 are cut
    // back, both the brightness 136 and the target 200.
    const Case cases[] = {
        {60, 64, 1, 68, 64},   {60, 64, 6, 68, 64},      {0, 128, 15, 120, 128}, {0, 128, 16, 128, 128},
        {128, 0, 16, 0, 0},    {4, 0, 3, 4, 0},          {136, 200, 1, 128, 128},
    };
    g_wmap_view_mode = 2;  // zooming: nothing drawn, the brightness still steps
    for (const Case &c : cases) {
        g_wmap_spirit_brightness = c.from;
        g_wmap_spirit_target_brightness = c.target;
        for (int f = 0; f < c.frames; ++f) {
            wmap_update_map_display();
        }
        EXPECT_EQ(c.expected, g_wmap_spirit_brightness) << c.from << " to " << c.target;
        EXPECT_EQ(c.expected_target, g_wmap_spirit_target_brightness) << c.from << " to " << c.target;
    }
}

TEST_F(LandDisplay, WithASelectionOnlyTheSelectedIconAnimates) {
    wmap_init_spirit_animation();
    g_wmap_spirit_brightness = 128;
    std::vector<int> frames_of_3;
    for (int call = 0; call < 10; ++call) {
        display_test::fresh_frame();
        wmap_draw_spirit_icons(3);
        // The frame is recorded after the call has advanced the timer, so the first run of 12
        // shows twice and only the later one shows its full three.
        frames_of_3.push_back(g_wmap_spirit_frames[3]);
        const std::vector<Linked> all = linked();
        ASSERT_EQ(9u, all.size());  // eight icons and their page
        // The page comes first in drawing order and the icons follow in reverse, so icon i is at
        // index 8 - i and icon 3 at index 5.
        const SPRT &icon = all[8 - 3].as<SPRT>();
        // Frame values are twice the picture number, and pictures are 24 pixels square, five to a
        // row. Picture 6 is therefore at (24, 24) and picture 7 at (48, 24).
        const int picture = g_wmap_spirit_frames[3] == 12 ? 6 : 7;
        EXPECT_EQ(picture % 5 * 24, icon.u0);
        EXPECT_EQ(picture / 5 * 24, icon.v0);
        EXPECT_EQ(4, all[0].entry);
    }
    // Picture 6 for 3 frames, picture 7 for 5, back to 6.
    EXPECT_EQ((std::vector<int>{12, 12, 14, 14, 14, 14, 14, 12, 12, 12}), frames_of_3);
    // The other icons keep the starting frame 4 * i, because only the selected one has its timer
    // run.
    for (int i = 0; i < 8; ++i) {
        if (i != 3) {
            EXPECT_EQ(4 * i, g_wmap_spirit_frames[i]) << i;
        }
    }
    // Dim icons are semi-transparent.
    g_wmap_spirit_brightness = 63;
    display_test::fresh_frame();
    wmap_draw_spirit_icons(-1);
    EXPECT_EQ(0x66, linked()[1].prim->code);
    EXPECT_EQ(63, linked()[1].prim->r0);
}

TEST_F(LandDisplay, TheSpiritGridHighlightsTheTargetCellEveryOtherFourFrames) {
    g_wmap_spirit_brightness = 128;
    // The saved view is one cell of 48 units in on both axes, and adding the cursor (1, 2) gives
    // the target cell (2, 3).
    g_wmap_saved_view = {48, 48, 0x6000, 0};
    g_wmap_cursor_column = 1;
    g_wmap_cursor_row = 2;  // the target is cell (2, 3)
    g_wmap_artifact_placement_active = 0;
    wmap_test::fakes().record_hooks = true;
    for (const int frame_count : {3, 4}) {
        display_test::fresh_frame();
        wmap_test::fakes().hooked.clear();
        g_wmap_frame_count = frame_count;
        wmap_draw_spirit_grid(5);
        const std::vector<Linked> sprites = with_code(linked(), 0x64);
        // There is one sprite for each of the 36 cells, and the highlight is a 37th. It appears at
        // count 4 and not at 3, so it switches every four frames.
        ASSERT_EQ(frame_count == 4 ? 37u : 36u, sprites.size()) << frame_count;
        EXPECT_EQ(36u, wmap_test::fakes().hooked.size());
        EXPECT_EQ(5, wmap_test::fakes().hooked[0].a);
        EXPECT_EQ(1, wmap_test::fakes().hooked[0].b);
        for (const Linked &l : sprites) {
            const SPRT &s = l.as<SPRT>();
            const bool highlight = s.clut == 27310;
            EXPECT_EQ(highlight ? 208 : 16 * 3, s.u0);  // every empty cell shows level 3's sprite
            if (highlight) {
                // Cells are 40 by 30 pixels from (20, 10), which puts the target cell at (100,
                // 100).
                EXPECT_EQ(20 + 40 * 2, s.x0);
                EXPECT_EQ(10 + 30 * 3, s.y0);
            } else {
                EXPECT_EQ(5 * 64 + 26670, s.clut);
            }
        }
    }
}

TEST_F(LandDisplay, InformationLabelsShowTheGroupsOfTheCellUnderTheCursor) {
    struct Case {
        const char *what;
        int lands_around;  // lands on the window's cells other than the cursor's
        int groups_shown;  // besides the land's own
    };
    // A full window gives 9 x 24 + 16 codes, more than the image's own value table holds.
    for (const Case c : {Case{"an empty window", 0, 0}, Case{"a full window", 8, 8}}) {
        display_test::fresh_map();
        kesh::test::WmapSaveBuilder save;
        for (int k = 0, placed = 0; k < 9 && placed < c.lands_around; ++k) {
            // k = 4 is the window's centre cell, the one under the cursor, and is left out so that
            // only its neighbours add groups.
            if (k != 4) {
                save.place(20 + k, k % 3, k / 3);
                ++placed;
            }
        }
        // The lookup is derived from the save, so it has to be rebuilt after the lands are placed
        // and before any labels are built.
        wmap_rebuild_land_lookup();
        g_wmap_selected_artifact = 5;
        g_wmap_cursor_column = g_wmap_cursor_row = 1;  // cell (1, 1), the window's centre
        int32_t groups = 0;
        int32_t values[kWmapPlacementLabelCodes] = {};
        // The builder is called directly to get the group count and values that the drawn labels
        // are then compared with.
        const int32_t count = wmap_build_placement_labels(4, 1, 1, &groups, values, 5);
        g_wmap_buttons_held = 0x10;
        display_test::fresh_frame();
        wmap_draw_information_labels();
        EXPECT_EQ(groups, g_wmap_information_groups) << c.what;
        const std::vector<Linked> all = linked();
        const std::vector<Linked> glyphs = with_code(all, 0x64);
        // Each group shows two glyphs, a fixed one and a value, so the empty window gives 2 and
        // the full one 2 * 9 = 18.
        ASSERT_EQ(size_t(2 * (c.groups_shown + 1)), glyphs.size()) << c.what << ", " << count << " codes";
        // The land's own group is linked last (drawn first): its fixed glyph 9, then its first value.
        const SPRT &fixed = glyphs[1].as<SPRT>();
        EXPECT_EQ(2, glyphs[1].entry);
        EXPECT_EQ(20 + 20 * 9, fixed.x0);
        EXPECT_EQ(100, fixed.y0);
        EXPECT_EQ(8 * (9 % 8), fixed.u0);
        EXPECT_EQ(8 * (9 / 8) + 96, fixed.v0);
        EXPECT_EQ(1 * 64 + 27694, fixed.clut);
        // In the full window, 9 * 24 + 16 = 232 codes put the land's first value at index 216.
        const int last_value = values[count - 16];  // the land's group takes the last 16 codes
        EXPECT_EQ(8 * (last_value % 8), glyphs[0].as<SPRT>().u0) << c.what;
        EXPECT_EQ(59, display_test::page_before(all, all.size() - 1));
    }
    // Without the button nothing shows; a direction builds the labels afresh next time.
    g_wmap_buttons_held = 0;
    display_test::fresh_frame();
    wmap_draw_information_labels();
    EXPECT_TRUE(linked().empty());
}
