#pragma once
// The name-entry overlay's image (GNAME.BIN) for fixtures: its id word 5 and the name-entry unit's tables at
// their console addresses: the panel data block, the panel and category words, the glyph and button tables,
// the background and flourish sequences and the screen's 256-colour picture.

#include <array>
#include <cstdint>

#include "tests/support/bytes.h"
#include "tests/support/gname_tables.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

struct GnameGlyph {
    uint8_t u = 0, v = 0, width = 0, height = 0;
    uint32_t clut_column = 0;
};

struct GnameButton {
    uint16_t x = 0;
    uint8_t help_record = 0;  // its help line's record of the panel table
    uint8_t y = 0, glyph = 0;
};

struct GnameImage {
    static constexpr uint32_t kIdWord = 5;
    static constexpr size_t kDataBytes = 19104;
    static constexpr size_t kTimBytes = 33316;

    GnamePanelTables tables;
    Bytes block;                      // when not empty, the panel data block as it is (tables then unused)
    std::array<uint32_t, 5> panel_words{};
    std::array<uint32_t, 50> category_entries{};
    std::array<uint32_t, 45> kanji_words{};
    std::array<GnameGlyph, 39> glyphs{};
    std::array<GnameButton, 13> buttons{};
    std::array<std::array<uint32_t, 2>, 20> background{};  // glyph, x | y << 16
    std::array<std::array<uint8_t, 12>, 7> flourish{};     // 3 slots of x, y, glyph, duration
    TimImage picture;                                        // 8-bit with a 256-colour table

    // Panel 0 with the letters A to L, panels 1 and 2 with one glyph each, the 50 category names "C0" to
    // "C49" (category 9 with two kanji, category 0 with one, the others empty), the help lines "H0" to "H2"
    // as records 64 to 66, one history name, 256 random names "R0" to "R255", and a 16 x 8 picture.
    static GnameImage defaults();

    // The panel data block the image holds.
    Bytes data_block() const;
    UnitImage image() const;
};

// The console address of the name-entry unit's row of that name.
uint32_t gname_row_address(const char *name);

}  // namespace kesh::test
