#pragma once
// A synthetic golem editor: its overlay image (the id word 9) with 154 panel records packed by their bit
// fields, 82 glyph metrics, a text archive and a UI picture; the field's 11-shape table; and saved games
// with three golems of grid sides 4, 5 and 6 and a list of logic blocks.
//
// Glyph metric k lies at texture (k, 2k) and is 8 + k % 8 wide and 9 + k % 8 high, so that a sprite names its
// metric. Archive texts name themselves: block id n is named "N<n>" and described "D<n>".

#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/golem/golem.h"
#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

inline constexpr uint32_t kGolemOverlayIdWord = 9;

// One panel record's fields as the overlay image packs them.
struct GolemPanelFields {
    uint32_t blend_mode = 0;
    bool semi_transparent = false;
    uint32_t behavior = GOLEM_PANEL_ALWAYS;
    uint32_t flash_frames = 0;
    uint32_t texture_u = 0;
    uint32_t texture_v = 0;
    uint32_t clut_x = 0;
    uint32_t cell_width = 16;
    uint32_t cell_height = 16;
    uint16_t x = 0, y = 0, width = 0, height = 0;
};
// The 20 bytes of a record: the bit fields from bit 0 of byte 0, then the rectangle.
Bytes golem_panel_record(const GolemPanelFields &fields);

struct GolemImage {
    GolemImage();

    // Panel i (i from 0) defaults to an always-drawn 16 × 16 panel at (2i, i) with texture u i, v 100,
    // palette i % 64; panels 0, 1 and 3 are the scroll-down, scroll-up and rotate arrows (behaviours 5, 4,
    // 6); panels 4, 5 and 6 show on the 4 × 4, 5 × 5 and 6 × 6 grids.
    std::vector<GolemPanelFields> panels;
    std::vector<GolemGlyphMetric> metrics;
    std::vector<std::string> names;         // per block id (64)
    std::vector<std::string> descriptions;  // per block id (64)
    TimImage ui;                            // a 4-bit picture with a palette

    Bytes text_archive() const;
    // The overlay image as the field streams it.
    UnitImage image() const;
};

// Loads the image as the golem unit.
void load_golem_unit(const GolemImage &image = GolemImage());

// The field's shape table: shape s has s % 4 + 1 cells in a row (horizontal in rotations 0 and 2, vertical in
// 1 and 3), the glyph of part p is 1 + p, its default cell (1, 1) and list origin (0, 0).
GolemShapeTable golem_shape_table();

// The saved game: golems 0, 1, 2 with grid sides 4, 5, 6 (logic classes 1, 2, 3) in that order, the golem
// `joined` in the companion slot, and `blocks` logic blocks held by no golem: block i has id i % 60 + 1,
// level i % 3, shape i % 11 and no class. The grid's owners are empty. Installs the shape table and block
// tables (no class, palette 2 + id % 8) too; the script's golem slot is left as it is.
void golem_saved_game(int32_t blocks, int32_t joined = 0);
// Block `index` laid on golem `golem`'s grid, its cells owned when that golem is the current one.
void golem_place_saved_block(int32_t index, uint32_t golem, uint32_t rotation, int32_t x, int32_t y);

}  // namespace kesh::test
