#pragma once
// Encyclopedia pages as the disc holds them: a header of five section offsets, the picture's sprite records
// (a count in two 16-bit halves, then 16-byte records), a table of 12 line offsets and the lines, the picture
// as a TIM and the related pages before and after it. The header's offsets are returned for a test to spoil.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/tim.h"

namespace kesh::test {

struct ZukanSpriteSpec {
    int16_t x = 0, y = 0;
    uint16_t u = 0, v = 0;
    int16_t w = 16, h = 16;
    uint16_t palette_column = 0;
};

struct ZukanPageSpec {
    std::vector<ZukanSpriteSpec> sprites;
    std::array<std::string, 12> lines;  // game-encoded bytes
    TimImage picture = indexed_tim(8, 8, 4, 16);
    uint16_t previous = 0, next = 0;
};

// Header offsets in the file: the count, sprites, text, image and related sections.
inline constexpr size_t kZukanPageSpritesField = 4;
inline constexpr size_t kZukanPageTextField = 8;
inline constexpr size_t kZukanPageImageField = 12;
inline constexpr size_t kZukanPageRelatedField = 16;

Bytes zukan_page_bytes(const ZukanPageSpec &page);

}  // namespace kesh::test
