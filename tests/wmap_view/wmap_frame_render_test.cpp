// The ground of the map view: its primitives, texture coordinates, projected grid and shadow, and the
// cursor that scrolls the view.
#include "game/src/overlays/wmap/render/wmap_frame_render.h"

#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_input.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_view_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

// The map's camera and the effect camera's offsets (the map's unit globals).
extern SVECTOR g_wmap_camera_rotation, g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_camera_translation, g_wmap_effect_camera_translation_offset;

extern int32_t g_wmap_view_mode, g_wmap_selection_phase, g_wmap_view_scroll_enabled, g_wmap_map_shadow_level;
extern int32_t g_wmap_scroll_remaining_x, g_wmap_scroll_remaining_y, g_wmap_cursor_limits[4];
extern uint8_t g_wmap_grid_vertices_bytes[5832] __asm__("g_wmap_grid_vertices");
extern uint8_t g_wmap_grid_vertex_indices_bytes[5408] __asm__("g_wmap_grid_vertex_indices");

namespace {

void fresh_view(WmapView view) {
    wmap_test::reset();
    g_wmap_view = view;
    g_wmap_view_mode = WMAP_VIEW_CLOSE;
    g_wmap_view_scroll_mode = 0;
    g_wmap_view_scroll_enabled = 1;
    g_wmap_selection_phase = 0;
    g_wmap_sequence_count = 0;
    g_wmap_input_locked = 0;
    g_wmap_scroll_remaining_x = g_wmap_scroll_remaining_y = 0;
    g_wmap_map_shadow_level = 0;
    wmap_init_map_packets();
    g_wmap_current_frame = &g_wmap_frames[0];
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
}

}  // namespace

TEST(WmapGround, TextureEdgesFollowTheViewAndCarryOntoTheSecondPage) {
    struct Case {
        int32_t x, scale;
        int column;
        uint8_t left, right;
        uint16_t page_x, tpage;
    };
    // d(k) = x + scale * k / 4096; a tile's right edge is d(k) + 48, or d(k) + 16 once d(k - 1) + 48 fell
    // in 240..255 (the carry); the page is 640 with the carry or past 255.
    const Case cases[] = {
        {0, 0x6000, 1, 48, 54, 576, 9},       // d(0) + 48 = 48 to d(1) + 48 = 54
        {0, 0x6000, 24, 186, 192, 576, 9},
        {144, 0x6000, 7, 228, 234, 576, 9},
        {144, 0x6000, 8, 234, 240, 576, 9},   // 240: the carry starts
        {144, 0x6000, 9, 208, 214, 640, 10},  // d(8) + 16 to d(9) + 16
        {144, 0x6000, 11, 220, 226, 640, 10},
        {144, 0x6000, 12, 2, 8, 640, 10},     // 258 and 264 wrap, the carry ended
        {0, 0xC000, 5, 96, 108, 576, 9},      // 12 a tile on the whole map
        {0, 0xC000, 17, 208, 220, 640, 10},   // d(16) + 48 = 240
    };
    for (const Case &c : cases) {
        fresh_view({c.x, 0, c.scale, 0});
        wmap_update_map_texcoords();
        const POLY_FT4 &tile = g_wmap_frames[0].tiles.rows[5][c.column];
        EXPECT_EQ(c.left, tile.u0) << c.x << " column " << c.column;
        EXPECT_EQ(c.left, tile.u2);
        EXPECT_EQ(c.right, tile.u1) << c.x << " column " << c.column;
        EXPECT_EQ(c.page_x, tile.pad2) << c.x << " column " << c.column;
        EXPECT_EQ(c.tpage, tile.tpage) << c.x << " column " << c.column;
    }
}

TEST(WmapGround, RowsTakeTheSecondPageBelow) {
    fresh_view({0, 144, 0x6000, 0});
    wmap_update_map_texcoords();
    const POLY_FT4 &tile = g_wmap_frames[0].tiles.rows[9][5];
    EXPECT_EQ(208, tile.v0);
    EXPECT_EQ(214, tile.v2);
    EXPECT_EQ(256, tile.pad1);
    EXPECT_EQ(0x19, tile.tpage);
}

TEST(WmapGround, GridPointsBecomeTheCornersOfTheirFourTilesAndTheShadowFallsBelow) {
    fresh_view({0, 0, 0x6000, 0});
    const kesh::test::WmapGroundGrid grid = kesh::test::wmap_ground_grid(4);
    std::memcpy(g_wmap_grid_vertices_bytes, grid.vertices.data(), sizeof g_wmap_grid_vertices_bytes);
    std::memcpy(g_wmap_grid_vertex_indices_bytes, grid.indices.data(), sizeof g_wmap_grid_vertex_indices_bytes);
    // The grid is drawn under the effect camera: no turn, 1000 units in front.
    g_wmap_camera_rotation = {};
    g_wmap_effect_camera_rotation_offset = {};
    g_wmap_camera_translation = {0, 0, 1000, 0};
    g_wmap_effect_camera_translation_offset = {};
    SetGeomOffset(0, 0);
    SetGeomScreen(1000);
    wmap_project_map_grid();
    // Point (a, b) is vertex b * 27 + a + 1: at x (a + 1) * 4, y b * 4.
    const auto &rows = g_wmap_frames[0].tiles.rows;
    const int a = 5, b = 7;
    EXPECT_EQ((a + 1) * 4, rows[a + 1][b + 1].x0);
    EXPECT_EQ(b * 4, rows[a + 1][b + 1].y0);
    EXPECT_EQ((a + 1) * 4, rows[a + 1][b].x1);
    EXPECT_EQ((a + 1) * 4, rows[a][b + 1].x2);
    EXPECT_EQ(b * 4, rows[a][b].y3);
    const POLY_F4 &first = g_wmap_frames[0].shadow[0];  // under tile row 22, column 1
    EXPECT_EQ(rows[22][1].x0, first.x0);
    EXPECT_EQ(rows[22][1].y3 + 10, first.y3);
    const POLY_F4 &last = g_wmap_frames[0].shadow[111];  // under tile row 22, column 24
    EXPECT_EQ(rows[22][24].y0 + 10, last.y0);
}

TEST(WmapGround, PrimitivesStartBlackAndTheShadowDarkens) {
    fresh_view({0, 0, 0x6000, 0});
    g_wmap_map_shadow_level = 63;
    wmap_init_map_packets();
    EXPECT_EQ(64, g_wmap_map_shadow_level);
    EXPECT_EQ(0x2C, g_wmap_frames[1].tiles.rows[0][25].code);
    EXPECT_EQ(0x6024, g_wmap_frames[1].tiles.rows[0][25].clut);
    EXPECT_EQ(0x2A, g_wmap_frames[0].shadow[183].code);
    EXPECT_EQ(64, g_wmap_frames[1].shadow[0].r0);
    EXPECT_EQ(0x45, g_wmap_frames[0].tpage_select.tpage);
}

TEST(WmapCursor, MovesWithinTheViewAndScrollsAtItsEdges) {
    struct Case {
        const char *what;
        WmapView view;
        int32_t column, row, buttons;
        int32_t column_after, row_after, scroll_x, scroll_y;
    };
    const Case cases[] = {
        {"left from column 0 at x 0 stays", {0, 0, 0x6000, 0}, 0, 1, kWmapButtonLeft, 0, 1, 0, 0},
        {"left from column 0 scrolls", {48, 0, 0x6000, 0}, 0, 1, kWmapButtonLeft, 0, 1, -48, 0},
        {"right within the view", {0, 0, 0x6000, 0}, 1, 1, kWmapButtonRight, 2, 1, 0, 0},
        {"right at the limit scrolls", {96, 0, 0x6000, 0}, 2, 1, kWmapButtonRight, 2, 1, 48, 0},
        {"right at the view's end stays", {144, 0, 0x6000, 0}, 2, 1, kWmapButtonRight, 2, 1, 0, 0},
        {"down at the limit scrolls", {0, 0, 0x6000, 0}, 0, 2, kWmapButtonDown, 0, 2, 0, 48},
    };
    for (const Case &c : cases) {
        fresh_view(c.view);
        g_wmap_cursor_limits[0] = 9;  // beyond the tables the cursor indexes: it stops at 2
        g_wmap_cursor_column = c.column;
        g_wmap_cursor_row = c.row;
        g_wmap_buttons_repeat = c.buttons;
        wmap_update_map_view(0);
        EXPECT_EQ(c.column_after, g_wmap_cursor_column) << c.what;
        EXPECT_EQ(c.row_after, g_wmap_cursor_row) << c.what;
        EXPECT_EQ(1u, wmap_test::fakes().sound.size()) << c.what;
        const bool scrolls = c.scroll_x != 0 || c.scroll_y != 0;
        EXPECT_EQ(scrolls ? 1 : 0, g_wmap_view_scroll_mode) << c.what;
        // The scroll's first 4 pixels went this frame.
        EXPECT_EQ(c.scroll_x - (c.scroll_x > 0 ? 4 : c.scroll_x < 0 ? -4 : 0), g_wmap_scroll_remaining_x) << c.what;
        EXPECT_EQ(c.scroll_y - (c.scroll_y > 0 ? 4 : 0), g_wmap_scroll_remaining_y) << c.what;
    }
}

TEST(WmapCursor, AScrollRunsToItsEndThenGivesTheInputBack) {
    fresh_view({48, 0, 0x6000, 0});
    g_wmap_cursor_column = 0;
    g_wmap_buttons_repeat = kWmapButtonLeft;
    int frames = 0;
    do {
        ClearOTagR(g_wmap_frames[0].ordering_table, 179);
        wmap_update_map_view(0);
        ++frames;
    } while (g_wmap_view_scroll_mode != 0 && frames < 100);
    EXPECT_EQ(13, frames);  // 12 of 4 pixels, and one that finds nothing left
    EXPECT_EQ(0, g_wmap_view.x);
    EXPECT_EQ(0, g_wmap_input_locked);
    // The ground is linked at entry 175: 576 tiles, 184 shadow quads and the page triangle at the head.
    int linked = 0;
    OT_TYPE *ot = g_wmap_frames[0].ordering_table;
    for (void *p = NextPrim(&ot[175]); p != &ot[174] && linked < 2000; p = NextPrim(p)) {
        ++linked;
    }
    EXPECT_EQ(576 + 184 + 1, linked);
    EXPECT_EQ(static_cast<void *>(&g_wmap_frames[0].tpage_select), NextPrim(&ot[175]));
}
