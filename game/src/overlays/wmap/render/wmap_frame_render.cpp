// The map view's frame: the cursor and the scroll it starts, the ground's texture coordinates following
// the view, the grid projected into the tiles' corners, the drop shadow, and the tiles linked for drawing.
#include "game/src/overlays/wmap/render/wmap_frame_render.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_input.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <algorithm>

// The world-map globals of the ground; the unit's bindings hold them.
struct WmapGridIndex {
    // Row of g_wmap_grid_vertices to project; the projection checks it against 27 * 27 before
    // using it.
    int16_t vertex;
    int16_t unused[3];
};
extern SVECTOR g_wmap_grid_vertices[27 * 27];
// Read as [column][row + 1] by the projection, the opposite order to the tiles' rows[row][column].
extern WmapGridIndex g_wmap_grid_vertex_indices[26][26];
// Last cursor position for each view mode from 0 to 3, shared by columns and rows.
extern int32_t g_wmap_cursor_limits[4];
extern int32_t g_wmap_selection_phase;

namespace {

constexpr int kTiles = 26;
// The outer ring of the 26 x 26 tiles is filled in but not linked. It lets each projected point
// write to all four tiles around it without leaving the array.
constexpr int kFirstDrawn = 1, kLastDrawn = 24;
constexpr int32_t kGroundDepth = 175;
constexpr int32_t kScrollStep = 4;
constexpr int32_t kCellScroll = 48;
// Three cells of 48, so whole-cell scrolls from 0 come to rest at 0, 48, 96 or 144.
constexpr int32_t kViewLimit = 144;
constexpr int32_t kCursorLast = 2;  // the position and label tables the cursor indexes hold three a row
constexpr int32_t kCursorSound = 3;

// --- Cursor and scroll.

int32_t cursor_limit() {
    // A mode outside the table gets limit 0, which holds the cursor at 0. The clamp to 2 keeps row
    // * 3 + column within nine entries.
    const int32_t mode = g_wmap_view_mode;
    const int32_t limit = mode >= 0 && mode < 4 ? g_wmap_cursor_limits[mode] : 0;
    return std::clamp(limit, 0, kCursorLast);
}

void start_scroll(int32_t *remaining, int32_t by) {
    // With scrolling disabled the request is dropped: the cursor stays at its edge and no scroll
    // mode is set.
    if (g_wmap_view_scroll_enabled != 0) {
        *remaining = by;
        g_wmap_view_scroll_mode = 1;
    }
}

// One cursor axis: back (-1) or forward (+1); at an end of the view the view scrolls a cell instead.
void move_cursor(int32_t *cursor, int32_t step, int32_t view, int32_t *remaining, int32_t pan) {
    // Played before the limits are tested, so a press against an edge that cannot scroll still
    // sounds.
    wmap_play_sound(kCursorSound, pan);
    *cursor += step;
    if (*cursor < 0) {
        *cursor = 0;
        if (view > 0) {
            start_scroll(remaining, -kCellScroll);
        }
    } else if (*cursor > cursor_limit()) {
        *cursor = cursor_limit();
        // The start test does not need a full cell of room: from 143 a scroll of 48 is requested
        // and scroll_axis cuts it off at 144.
        if (view <= kViewLimit - 1) {
            start_scroll(remaining, kCellScroll);
        }
    }
}

void take_cursor_buttons() {
    const int32_t buttons = g_wmap_buttons_repeat;
    // Taken before any move, so the sound is placed by the old column: from column 0 left pans at
    // 80, right at 128 and a row move at 104, and each further column adds 24.
    const int32_t pan = g_wmap_cursor_column * 24;
    if ((buttons & kWmapButtonLeft) != 0) {
        move_cursor(&g_wmap_cursor_column, -1, g_wmap_view.x, &g_wmap_scroll_remaining_x, pan + 80);
    }
    if ((buttons & kWmapButtonRight) != 0) {
        move_cursor(&g_wmap_cursor_column, 1, g_wmap_view.x, &g_wmap_scroll_remaining_x, pan + 128);
    }
    if ((buttons & kWmapButtonUp) != 0) {
        move_cursor(&g_wmap_cursor_row, -1, g_wmap_view.y, &g_wmap_scroll_remaining_y, pan + 104);
    }
    if ((buttons & kWmapButtonDown) != 0) {
        move_cursor(&g_wmap_cursor_row, 1, g_wmap_view.y, &g_wmap_scroll_remaining_y, pan + 104);
    }
}

void take_spirit_buttons() {
    constexpr int32_t kSpirits = 9;
    if ((g_wmap_buttons_repeat & kWmapButtonLeft) != 0) {
        // Wraps at both ends: 0 steps back to 8, and 8 steps forward to (8 + 1) % 9 = 0.
        g_wmap_spirit_selection = g_wmap_spirit_selection <= 0 ? kSpirits - 1 : g_wmap_spirit_selection - 1;
    }
    if ((g_wmap_buttons_repeat & kWmapButtonRight) != 0) {
        g_wmap_spirit_selection = (g_wmap_spirit_selection + 1) % kSpirits;
    }
    // The whole map does not scroll, so a scroll still running from another view is dropped here,
    // before the caller tests the mode.
    g_wmap_view_scroll_mode = 0;
    g_wmap_scroll_remaining_x = g_wmap_scroll_remaining_y = 0;
}

// One axis of a running scroll, 4 pixels a frame (the last step takes what remains).
void scroll_axis(int32_t *view, int32_t *remaining) {
    if (*remaining == 0 || g_wmap_view_scroll_enabled == 0) {
        return;
    }
    // Locked again on each moving frame, so no button acts until run_scroll finds both axes
    // finished.
    g_wmap_input_locked = 1;
    g_wmap_buttons_held = g_wmap_buttons_repeat = 0;
    // A cell of 48 takes twelve frames; a remainder of -6 would go as -4 and then -2.
    const int32_t step = std::clamp(*remaining, -kScrollStep, kScrollStep);
    *view += step;
    *remaining -= step;
    // Only mode 1, the cursor's scroll, is held to 0..144 and loses its remainder there; other
    // modes may carry the view outside that range.
    if (g_wmap_view_scroll_mode == 1 && (*view < 0 || *view > kViewLimit)) {
        *view = std::clamp(*view, 0, kViewLimit);
        *remaining = 0;
    }
}

void run_scroll() {
    g_wmap_buttons_repeat = 0;
    // The end is noticed on the frame after the last step, so a 48-pixel scroll moves for twelve
    // frames and releases input on the thirteenth.
    if (g_wmap_scroll_remaining_x == 0 && g_wmap_scroll_remaining_y == 0) {
        g_wmap_view_scroll_mode = 0;
        // A running sequence keeps the lock even though the scroll is over.
        if (g_wmap_sequence_count == 0) {
            g_wmap_input_locked = 0;
        }
        return;
    }
    scroll_axis(&g_wmap_view.x, &g_wmap_scroll_remaining_x);
    scroll_axis(&g_wmap_view.y, &g_wmap_scroll_remaining_y);
}

// --- Texture coordinates.

// The texture edges along one axis: `edge(tile, near, far, page)` receives each tile's edges and page.
template <typename Edge>
void walk_edges(int32_t origin, int32_t scale, int32_t second_page, int32_t first_page, Edge edge) {
    // Scale is fixed point with 4096 as one texel per tile: 65536 moves 16 texels per tile.
    auto d = [&](int32_t k) { return origin + scale * k / 4096; };
    // Tile 0 has no predecessor to take its near edge from; it lies in the undrawn ring.
    int32_t near = d(1);
    bool second = false;
    for (int k = 0; k < kTiles; ++k) {
        const int32_t far = d(k) + (second ? 16 : 48);
        const int32_t page = second || d(k) + 48 >= 256 ? second_page : first_page;
        edge(k, static_cast<uint8_t>(near), static_cast<uint8_t>(far), page);
        const int32_t beyond = d(k) + 48;
        // A tile ending at 240..255 makes the next one use the second page with positions 32
        // lower, so its byte edges do not wrap midway. With origin 0 and 16 texels per tile, tile
        // 12 ends at 240, tile 13 runs 208 to 224 on the second page, and tile 14 runs 0 to 16
        // there.
        second = beyond >= 240 && beyond <= 255;
        near = second ? d(k) + 16 : beyond;
    }
}

void link_frame() {
    WmapFrame &frame = *g_wmap_current_frame;
    OT_TYPE *entry = &frame.ordering_table[kGroundDepth];
    for (int row = kFirstDrawn; row <= kLastDrawn; ++row) {
        for (int column = kFirstDrawn; column <= kLastDrawn; ++column) {
            // AddPrim puts each primitive in front of those already in the entry, so drawing runs
            // backwards: the page first, then the shadow, then the tiles over it.
            AddPrim(entry, &frame.tiles.rows[row][column]);
        }
    }
    for (POLY_F4 &quad : frame.shadow) {
        AddPrim(entry, &quad);
    }
    AddPrim(entry, &frame.tpage_select);
}

}  // namespace

void wmap_init_map_packets() {
    constexpr uint16_t kSubtractPage = 0x45;
    constexpr uint16_t kGroundClut = 0x6024, kGroundPage = 9;
    constexpr int32_t kShadowDarkest = 64;
    for (WmapFrame &frame : g_wmap_frames) {
        // After the loop the current frame is left pointing at the last buffer.
        g_wmap_current_frame = &frame;
        POLY_FT3 &page = frame.tpage_select;
        SetPolyFT3(&page);
        page.r0 = page.g0 = page.b0 = 0;
        // Corners 1 and 2 coincide, so the triangle covers nothing; it is linked for its page
        // word, which sets the blending of the untextured shadow quads.
        page.x1 = page.y1 = page.x2 = page.y2 = 0;
        page.tpage = kSubtractPage;
        for (POLY_FT4 &tile : frame.tiles.quads) {
            SetPolyFT4(&tile);
            tile.r0 = tile.g0 = tile.b0 = 0;  // black until tinted
            tile.clut = kGroundClut;
            tile.tpage = kGroundPage;
        }
        if (g_wmap_map_shadow_level != 0) {
            // Raised once per buffer, not once per call: from 10, the first buffer gets 11 and the
            // second 12, up to 64. Level 0 skips the shadow setup.
            if (g_wmap_map_shadow_level < kShadowDarkest) {
                ++g_wmap_map_shadow_level;
            }
            for (POLY_F4 &quad : frame.shadow) {
                SetPolyF4(&quad);
                SetSemiTrans(&quad, 1);
                quad.r0 = quad.g0 = quad.b0 = static_cast<uint8_t>(g_wmap_map_shadow_level);
            }
        }
    }
}

void wmap_update_map_texcoords() {
    WmapFrame &frame = *g_wmap_current_frame;
    const int32_t scale = g_wmap_view.projection_scale;
    for (int row = 0; row < kTiles; ++row) {
        walk_edges(g_wmap_view.x, scale, 640, 576, [&](int column, uint8_t left, uint8_t right, int32_t page) {
            POLY_FT4 &tile = frame.tiles.rows[row][column];
            tile.u0 = tile.u2 = left;
            tile.u1 = tile.u3 = right;
            // The padding fields carry the page's x and y between passes, since columns and rows
            // are walked separately and the page word needs both.
            tile.pad2 = static_cast<uint16_t>(page);
        });
    }
    for (int column = 0; column < kTiles; ++column) {
        walk_edges(g_wmap_view.y, scale, 256, 0, [&](int row, uint8_t top, uint8_t bottom, int32_t page) {
            POLY_FT4 &tile = frame.tiles.rows[row][column];
            tile.v0 = tile.v1 = top;
            tile.v2 = tile.v3 = bottom;
            tile.pad1 = static_cast<uint16_t>(page);
        });
    }
    for (int row = kFirstDrawn; row <= kLastDrawn; ++row) {
        for (int column = kFirstDrawn; column <= kLastDrawn; ++column) {
            POLY_FT4 &tile = frame.tiles.rows[row][column];
            const uint32_t y = tile.pad1, x = tile.pad2;
            // Packs the page position: x 576, y 0 gives 9, and x 640, y 256 gives 0x1A.
            tile.tpage = static_cast<uint16_t>(((y & 0x100) >> 4) | ((y & 0x200) << 2) | ((x >> 6) & 0xF));
        }
    }
}

void wmap_project_map_grid() {
    constexpr int kVertices = 27 * 27;
    WmapFrame &frame = *g_wmap_current_frame;
    // RotTransPers uses the transform currently loaded, so the camera must be set before the first
    // point.
    wmap_set_effect_camera_transform();
    for (int a = 0; a <= 24; ++a) {
        for (int b = 0; b <= 24; ++b) {
            const int32_t vertex = g_wmap_grid_vertex_indices[b][a + 1].vertex;
            if (vertex < 0 || vertex >= kVertices) {
                continue;  // an index outside the grid leaves the corners where they were
            }
            int32_t sxy = 0, p = 0, flag = 0;
            RotTransPers(&g_wmap_grid_vertices[vertex], &sxy, &p, &flag);
            const auto x = static_cast<int16_t>(sxy), y = static_cast<int16_t>(sxy >> 16);
            // The point is the shared corner of four tiles, so neighbours meet without gaps. Point
            // a = 0, b = 0 is corner 0 of tile [1][1] and corner 3 of tile [0][0].
            POLY_FT4 &below_right = frame.tiles.rows[a + 1][b + 1];
            POLY_FT4 &below_left = frame.tiles.rows[a + 1][b];
            POLY_FT4 &above_right = frame.tiles.rows[a][b + 1];
            POLY_FT4 &above_left = frame.tiles.rows[a][b];
            below_right.x0 = x, below_right.y0 = y;
            below_left.x1 = x, below_left.y1 = y;
            above_right.x2 = x, above_right.y2 = y;
            above_left.x3 = x, above_left.y3 = y;
        }
    }
    // The shadow copies finished corners, so it must follow the whole grid.
    wmap_update_map_shadow();
}

void wmap_update_map_shadow() {
    constexpr int16_t kDrop = 10;
    WmapFrame &frame = *g_wmap_current_frame;
    // Runs on through both loops: 3 x 24 plus 2 x 20 makes 112 quads, which the frame's shadow
    // array must hold.
    int n = 0;
    auto cast = [&](const POLY_FT4 &tile) {
        POLY_F4 &quad = frame.shadow[n++];
        quad.x0 = tile.x0, quad.y0 = static_cast<int16_t>(tile.y0 + kDrop);
        quad.x1 = tile.x1, quad.y1 = static_cast<int16_t>(tile.y1 + kDrop);
        quad.x2 = tile.x2, quad.y2 = static_cast<int16_t>(tile.y2 + kDrop);
        quad.x3 = tile.x3, quad.y3 = static_cast<int16_t>(tile.y3 + kDrop);
    };
    for (int row = 22; row <= 24; ++row) {
        for (int column = kFirstDrawn; column <= kLastDrawn; ++column) {
            cast(frame.tiles.rows[row][column]);
        }
    }
    for (int column = 23; column <= 24; ++column) {
        for (int row = 3; row <= 22; ++row) {
            cast(frame.tiles.rows[row][column]);
        }
    }
}

int32_t wmap_update_map_view(int32_t) {
    if (g_wmap_view_mode == WMAP_VIEW_OFF) {
        wmap_set_effect_camera_transform();
        return 1;
    }
    // New moves wait until the running scroll ends, so a second cell cannot be added to it.
    if (g_wmap_view_mode == WMAP_VIEW_CLOSE && g_wmap_view_scroll_mode == 0 && g_wmap_selection_phase == 0) {
        take_cursor_buttons();
    } else if (g_wmap_view_mode == WMAP_VIEW_WHOLE_MAP) {
        take_spirit_buttons();
    }
    // Tested after the buttons, so a scroll they start takes its first step in the same frame and
    // the texture coordinates below already follow it.
    if (g_wmap_view_scroll_mode != 0) {
        run_scroll();
    }
    if (g_wmap_current_frame == nullptr) {
        return 1;  // installed before the first frame is chosen: nothing to build into yet
    }
    wmap_update_map_texcoords();
    wmap_project_map_grid();
    link_frame();
    return 1;
}
