#pragma once
// The home-placement overlay's image (WSEL.BIN) for fixtures: its id word 13 and the home-placement unit's
// tables at their console addresses: the 8 sprites with their pictures (TIM form), the hero's poses, the
// taken cells and the cells' edge flags.

#include <array>
#include <cstdint>

#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// A picture of the screen as the console lays it out (24 bytes).
struct WselSpriteRow {
    uint8_t tpage_mode = 0, blend_mode = 0, semi_trans = 0, brightness = 128;
    int16_t tpage_x = 0, tpage_y = 0, clut_x = 0, clut_y = 0;
    int16_t u = 0, v = 0, width = 0, height = 0, x = 0, y = 0;
};

struct WselPoseRow {
    uint8_t u = 0, v = 0, width = 0, height = 0, x_offset = 0, y_offset = 0;
};

struct WselImage {
    static constexpr uint32_t kIdWord = 13;
    static constexpr size_t kSprites = 8;
    static constexpr size_t kCells = 361;
    static constexpr size_t kEdgeFlags = 36;

    std::array<WselSpriteRow, kSprites> sprites;
    std::array<TimImage, kSprites> pictures;  // sprite i's picture, in the row of sprite i
    std::array<WselPoseRow, 12> poses_default{}, poses_alternate{};
    std::array<uint8_t, kCells> occupied{};
    std::array<uint8_t, kCells * kEdgeFlags> edges{};

    // Small pictures, each with its own place in video memory (4-bit ones with a 16-colour table), every
    // cell free but cell 201, and edge flags set on every other cell.
    static WselImage defaults();

    UnitImage image() const;
};

// The rows of the sprites' pictures, in sprite order.
extern const char *const kWselPictureRows[WselImage::kSprites];

// The console address of the home-placement unit's row of that name.
uint32_t wsel_row_address(const char *name);

}  // namespace kesh::test
