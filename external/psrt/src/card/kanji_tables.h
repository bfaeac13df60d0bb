#pragma once
// The Kanji ROM's tables and its font, made at build time by kanji_fonts.py from kanji_ranges.tsv,
// kanji_rows.tsv and two open bitmap fonts. A glyph is 30 bytes: 15 rows of 16 pixels, 2 bytes a row,
// the first byte the left eight pixels, the most significant bit leftmost.

#include <cstddef>
#include <cstdint>
#include <span>

namespace psrt::card {

inline constexpr size_t kGlyphBytes = 30;

struct KanjiRange {
    uint16_t first;
    uint16_t last;
};

struct KanjiRow {
    uint16_t first_code;
    uint16_t first_glyph;
};

// The non-kanji codes, numbered 0 to 523 in range order.
extern const std::span<const KanjiRange> krom_non_kanji;
// The second font's rows, in rising code order, ending with code 0xFFFF.
extern const std::span<const KanjiRow> newBiosTable;
// The first font: the non-kanji glyphs, then the level-1 kanji 0x889F to 0x9872 from glyph 524.
extern const std::span<const uint8_t> krom_font;

}  // namespace psrt::card
