#pragma once
// Fixtures of the field's text windows: a synthetic font, the window textures (disc resource 177), the
// 512-byte layout table, scene string blocks and 48 × 48 portraits, and the places they go.

#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/support/bytes.h"

#include <cstdint>
#include <vector>

namespace kesh::test {

// 24-byte glyphs for the codes 32 to 2047, each 12 rows of 16 bits made from the code, so that no two
// glyphs are alike and every column of the 16 has ink somewhere (the font's columns past a glyph's width
// must not be drawn). The space is blank.
Bytes synthetic_font();
// The font in the arena, where the resident program reads it at start.
void place_font(const Bytes &font);

// The window textures: 16 × 4 palettes (128 bytes), then the 64 × 32-word frame tiles, from a seed.
Bytes window_textures(uint32_t seed = 177);

// The layout table: every window of every layout at (16 + 8 × slot, 16 + 8 × layout), 208 × 32, until set.
class TextLayouts {
public:
    TextLayouts();
    TextLayouts &set(int layout, int slot, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    Bytes bytes() const;
    // Copies the table into the field image's layout table.
    void install() const;

private:
    std::vector<FieldTextLayout> places_;
};

// A scene string block: the u16 offsets of the strings, then the strings, each with its terminator.
Bytes scene_strings(const std::vector<Bytes> &strings);

// A portrait whose palette and pixels come from the seed.
FieldPortrait portrait(uint32_t seed);

}  // namespace kesh::test
