#pragma once
// The continue screen's overlay image for fixtures: its id word, its card programs (invented: only their
// sizes and the steps' meanings are fixed), the list screens' card texts and land names and the digit
// tables, placed at the screen's console addresses; and disc resource 1508, the screen's backdrop images and
// icon table.

#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kesh::test {

// The programs back to back: initial scan (12), idle (4), rescan (8), card info (4), read the selected
// row's header (4), read the whole save (8).
inline constexpr std::array<uint8_t, 40> kCloadPrograms = {
    1,  2,  6,  0,  0, 0, 0, 0, 0, 0, 0, 0,  // initial scan: card info, scan, done
    0,  0,  0,  0,                           // idle
    1,  2,  6,  0,  0, 0, 0, 0,              // rescan
    1,  2,  0,  0,                           // card info
    17, 18, 0,  0,                           // read the selected row's header
    30, 19, 20, 0,  0, 0, 0, 0,              // read the whole save
};

// The image of unit cload with the tables above, the id word 18 first.
UnitImage cload_image();

// Resource 1508: the header (offset count 3, the icon table's offset, the three images' offsets), three
// 8-bit TIMs of `width` × 224 pixels with 256-colour tables, and an icon table of `icons` icons (32-byte
// palette and `icon_pixels` bytes of pixels each, all bytes the icon's number).
struct CloadIconSet {
    Bytes bytes;
    uint32_t icon_table = 0;
    std::array<uint32_t, 3> images{};
    std::array<uint32_t, 3> palettes{};  // the offset of each image's 256 colours
    std::array<uint32_t, 3> pixels{};    // and of its pixels
};
CloadIconSet cload_icon_set(int icons = 4, size_t icon_pixels = 128);

}  // namespace kesh::test
