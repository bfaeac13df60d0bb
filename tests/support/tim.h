#pragma once
// TIM images, the console tools' picture files: a header word 0x10, a flags word (pixel mode in bits 0-2,
// bit 3 when a palette block follows), then the palette block and the pixel block, each a byte length
// (its 12-byte header included), the video-memory place (x, y) and size (w in 16-bit words, h) and the
// words themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct TimBlock {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t w = 0;  // in 16-bit words
    uint16_t h = 0;
    std::vector<uint16_t> words;  // w x h, rows top first
};

struct TimImage {
    static constexpr uint32_t kMagic = 0x10;
    static constexpr uint32_t kModeMask = 0x07;  // 0 4-bit, 1 8-bit, 2 15-bit, 3 24-bit
    static constexpr uint32_t kHasPalette = 0x08;

    uint32_t flags = 0;
    std::optional<TimBlock> palette;
    TimBlock pixels;

    uint32_t mode() const { return flags & kModeMask; }
};

// A w x h block at (x, y) whose words count up from `first`.
TimBlock tim_block(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t first = 0);

// The image in `file`, or nothing with `error` naming what is wrong; every length is checked against the
// file before it is used.
std::optional<TimImage> read_tim(const Bytes &file, std::string &error);

// The file of an image: the palette block when the flags say one follows, each block's length worked out
// from its size.
Bytes tim_bytes(const TimImage &image);
// An indexed image of `width` 16-bit units × `height` rows (4-bit: 4 pixels a unit, 8-bit: 2), its words
// counting up from `seed`; with a palette of `colours` opaque entries (0: none) made from the seed.
TimImage indexed_tim(int bits, uint16_t width, uint16_t height, uint16_t colours, uint16_t seed = 1);
// A ring menu's icon sheet: `icons` icons of w × h texels, 4-bit, 16 colours an icon, with the ring radius
// `radius` in its info word at byte 500.
Bytes icon_sheet(uint32_t w, uint32_t h, uint32_t icons, uint32_t radius);

}  // namespace kesh::test
