/*
 * Fills the world-map globals with small synthetic tables and builds the land image pack as bytes,
 * so that display code can run on values a test can compute by hand. The two install functions
 * overwrite the tables in place and share the file-local helpers that make sprites and packed
 * positions. The pack builder writes its offset table first and then appends each land's image and
 * animation, taking the animation from wmap_land_animation when the caller gives none. Most values
 * follow a formula in the loop index, so a wrong index shows up as a wrong coordinate, width or
 * number.
 */
#include "tests/support/wmap_display_fixtures.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "psrt/gpu.h"
#include "tests/support/wmap_render_fixtures.h"

#include <cstring>

namespace kesh::test {

namespace {

// SetSprt writes the primitive's header into the zeroed struct, so it must come after the
// clearing. Colour 128 is the GPU's neutral level, at which texels keep their own brightness.
SPRT sprite(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t u = 0, uint8_t v = 0) {
    SPRT s = {};
    SetSprt(&s);
    s.r0 = s.g0 = s.b0 = 128;
    s.x0 = x;
    s.y0 = y;
    s.w = w;
    s.h = h;
    s.u0 = u;
    s.v0 = v;
    return s;
}

// Packs x into the low half and y into the high half. The mask keeps a negative x from setting
// bits in y's half. packed(60, 20) gives 0x0014003C.
uint32_t packed(int x, int y) { return static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y) << 16; }

}  // namespace

Bytes wmap_land_animation(int32_t land, int part_count) {
    std::vector<std::vector<WmapSpritePart>> frames;
    for (uint8_t f = 0; f < 2; ++f) {
        WmapSpritePart p;
        // The offset is split into a low byte and a sign byte: 0xF8 with 0xFF above it reads as
        // 0xFFF8, which is -8, and y becomes 0xFFF0, which is -16.
        p.x = static_cast<uint8_t>(-8);
        p.y = static_cast<uint8_t>(-16);
        p.x_high = p.y_high = 0xFF;
        // The byte wraps from land 64 on, so land 64 has the same u as land 0.
        p.u = static_cast<uint8_t>(4 * land);
        p.v = static_cast<uint8_t>(16 * f);
        p.flags = static_cast<uint8_t>(land % 8);
        p.blend = 1;
        frames.push_back({p});
    }
    // Each pair is a frame index and its duration; the closing 255 pair makes the sequence start
    // over.
    return wmap_sprite_bank({{{0, 4}, {1, 4}, {255, 0}}}, frames, part_count);
}

Bytes wmap_land_image_pack(const std::vector<WmapLandImage> &lands) {
    ByteWriter w;
    // The offset table is reserved before any land is written, because each entry is patched in
    // only once its land's position is known.
    w.fill(4 * size_t(kWmapLandImageIndices));
    for (const WmapLandImage &land : lands) {
        w.align(4);
        // The offset is taken after the alignment, so it names the image's first byte. A resource
        // listed twice keeps the offset of its later copy, and a resource must lie inside the
        // reserved table.
        w.put_u32le(4 * size_t(land.resource), static_cast<uint32_t>(w.size()));
        for (size_t k = 0; k < kWmapLandAnimationOffset / 2; ++k) {
            w.u16le(land.pixel);
        }
        // Nothing is padded here: the animation has to start exactly kWmapLandAnimationOffset
        // bytes after the image.
        w.bytes(land.animation.empty() ? wmap_land_animation(land.resource) : land.animation);
    }
    return w.take();
}

Bytes wmap_land_image_pack() {
    std::vector<WmapLandImage> lands;
    for (int32_t n = 0; n < kWmapFixtureImageLands; ++n) {
        lands.push_back({n, static_cast<uint16_t>(0x1000 + n), {}});
    }
    return wmap_land_image_pack(lands);
}

void wmap_install_display_tables() {
    for (int32_t n = 0; n < kWmapLandImageIndices; ++n) {
        g_wmap_land_image_indices[n] = n < kWmapFixtureImageLands ? n : -1;
    }
    for (int32_t s = 0; s < 17; ++s) {
        WmapLandImageUpload &u = g_wmap_land_image_uploads[s];
        // Slot 5 uploads to (592, 384) and belongs to the page at x 576, with its CLUT list
        // starting at 0x7828. Four slots, each 16 wide, share one page column of 64.
        u.area = {static_cast<int16_t>(512 + 16 * s), static_cast<int16_t>(256 + 128 * (s % 2)), 16, 128};
        u.page_x = static_cast<int16_t>(512 + 64 * (s / 4));
        u.page_y = 256;
        for (int k = 0; k < 8; ++k) {
            u.cluts[k] = static_cast<uint16_t>(0x7800 + 8 * s + k);
        }
    }
    const int32_t scale_steps[5] = {0, 0, 0, 3, -3};
    const int32_t cell_steps[5] = {0, 0, 0, 4, -4};
    std::memcpy(g_wmap_land_scale_steps, scale_steps, sizeof scale_steps);
    std::memcpy(g_wmap_cell_effect_steps, cell_steps, sizeof cell_steps);
    wmap_fill_quad_scales(0, 256);
    for (int16_t n = 0; n < 64; ++n) {
        g_wmap_land_label_cells[n] = n;
    }
    for (WmapQuadTemplate &q : g_wmap_cell_effect_quads) {
        // Corners run top left, top right, bottom left, bottom right, the order in which the GPU
        // takes a quad's vertices.
        const int16_t corners[4][2] = {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}};
        for (int k = 0; k < 4; ++k) {
            q.vertices[k] = {corners[k][0], corners[k][1], 0, 0};
            q.colors[k] = {200, 100, 50, 0};
        }
    }
    for (int from = 0; from < 7; ++from) {
        for (int to = 0; to < 7; ++to) {
            g_wmap_spirit_sprites[from][to] = from;
        }
    }
    for (int i = 0; i < 8; ++i) {
        g_wmap_spirit_sprite_templates[i] = sprite(static_cast<int16_t>(10 + 32 * i), 180, 24, 24);
    }
    for (int n = 0; n < 16; ++n) {
        g_wmap_spirit_level_sprites[n] = sprite(0, 0, 16, 8, static_cast<uint8_t>(16 * n), 200);
        g_wmap_spirit_accent_sprites[n] = sprite(0, 0, 16, 16, static_cast<uint8_t>(16 * n), 216);
    }
    for (int k = 0; k < 36; ++k) {
        // Cells run along rows of six: k = 8 is column 2 of row 1, so its level stands at (100,
        // 40).
        g_wmap_spirit_level_positions[k] = packed(20 + 40 * (k % 6), 10 + 30 * (k / 6));
        g_wmap_spirit_view_cell_positions[k] = packed(50 + 36 * (k % 6), 20 + 32 * (k / 6));
    }
    std::memset(g_wmap_spirit_sequences, 0, sizeof g_wmap_spirit_sequences);
    for (int i = 0; i < 8; ++i) {
        const uint8_t pairs[4] = {static_cast<uint8_t>(2 * i), 3, static_cast<uint8_t>(2 * i + 1), 5};
        std::memcpy(g_wmap_spirit_sequences + 4 * i, pairs, sizeof pairs);
        // Spirit 3 starts at byte 12 and reads 6, 3, 7, 5. The ninth bound, 32, closes the last
        // spirit's range.
        g_wmap_spirit_sequence_bounds[i] = static_cast<uint8_t>(4 * i);
    }
    g_wmap_spirit_sequence_bounds[8] = 32;
    for (int g = 0; g < 28; ++g) {
        g_wmap_information_glyphs[g] = {static_cast<uint8_t>(64 + 8 * (g % 8)), static_cast<uint8_t>(8 * (g / 8)),
                                        8, 8, static_cast<int16_t>(g % 4), 0};
    }
    ByteWriter placements;
    for (int g = 0; g < 10; ++g) {
        // A placement is four bytes: x as a 16-bit word, then y, then the glyph number, where 255
        // stands for the next value instead of a glyph.
        placements.u16le(static_cast<uint16_t>(20 + 20 * g)).u8(100).u8(static_cast<uint8_t>(g));
        placements.u16le(static_cast<uint16_t>(30 + 20 * g)).u8(110).u8(255);
    }
    std::memset(g_wmap_information_placements, 0, sizeof g_wmap_information_placements);
    std::memcpy(g_wmap_information_placements, placements.data().data(), placements.size());
    // The loop includes 10 so that the last group has an end: group 9 covers placements 18 and 19,
    // and entry 10 holds 20.
    for (int g = 0; g <= 10; ++g) {
        g_wmap_information_group_starts[g] = 2 * g;
    }
    g_wmap_game_continue_prompt = sprite(100, 60, 16, 16);
    g_wmap_game_exit_prompt = sprite(100, 80, 16, 16);
    g_wmap_game_countdown_sprite = sprite(150, 100, 16, 16);
    g_wmap_game_score_digit = sprite(240, 10, 16, 16);
    g_wmap_game_score_label = sprite(200, 10, 16, 16);
    g_wmap_game_round_digit = sprite(60, 10, 16, 16);
    g_wmap_game_round_label = sprite(20, 10, 16, 16);
    std::memset(g_wmap_game_spawn_patterns, 0, sizeof g_wmap_game_spawn_patterns);
    for (int r = 1; r <= 8; ++r) {
        for (int k = 0; k < 9; ++k) {
            // Rounds count from 1 but rows from 0. Round 1 marks cells 2, 5 and 8, and each round
            // marks exactly three of its nine cells.
            g_wmap_game_spawn_patterns[(r - 1) * 9 + k] = (k + r) % 3 == 0 ? 1 : 0;
        }
    }
}

void wmap_install_label_tables() {
    g_wmap_land_label_template = sprite(0, 0, 112, 16);
    g_wmap_artifact_label_template = sprite(100, 150, 112, 16);
    for (int n = 0; n < 69; ++n) {
        g_wmap_land_label_widths[n] = 40 + n;
    }
    for (int c = 0; c < 9; ++c) {
        g_wmap_label_positions[c] = packed(100 + 40 * (c % 3), 60 + 30 * (c / 3));
        g_wmap_label_width_scales[c] = 1;
    }
    // Four modes with two characters each; the fifth start closes mode 3.
    const int32_t starts[5] = {0, 2, 4, 6, 8};
    std::memcpy(g_wmap_auxiliary_label_starts, starts, sizeof starts);
    ByteWriter chars;
    for (int k = 0; k < 8; ++k) {
        chars.u8(static_cast<uint8_t>(k % 4)).u8(0).u16le(static_cast<uint16_t>(10 + 30 * k)).u8(200).u8(0);
    }
    // The length is the table's size, so the eight six-byte records written above must cover the
    // whole table.
    std::memcpy(g_wmap_auxiliary_label_chars, chars.data().data(), sizeof g_wmap_auxiliary_label_chars);
    for (uint16_t g = 0; g < 4; ++g) {
        const uint16_t glyph[4] = {static_cast<uint16_t>(32 * g), 40, 24, 12};
        std::memcpy(g_wmap_auxiliary_label_glyphs[g], glyph, sizeof glyph);
    }
    g_wmap_status_panel_template = sprite(240, 180, 64, 48);
    g_wmap_day_icon_template = sprite(250, 190, 48, 42);
    g_wmap_day_name_template = sprite(250, 220, 64, 16);
    for (int t = 0; t < 36; ++t) {
        POLY_G3 &g = g_wmap_status_panel_shades[t];
        // Clearing comes before SetPolyG3, which writes the header that the clearing would wipe
        // out. Triangle t is shifted t pixels right, which tells the 36 apart.
        g = {};
        SetPolyG3(&g);
        g.x0 = static_cast<int16_t>(240 + t);
        g.y0 = 180;
        g.x1 = static_cast<int16_t>(250 + t);
        g.y1 = 180;
        g.x2 = static_cast<int16_t>(240 + t);
        g.y2 = 190;
    }
}

}  // namespace kesh::test
