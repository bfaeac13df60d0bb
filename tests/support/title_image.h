#pragma once
// The title overlay's image (TITLE.BIN) for fixtures: its id word 16 and the tables of the title unit at
// their console addresses. The image table holds a word table of byte offsets into itself (word 0 the number
// of images, word 1 the menu image, word 2 the backdrop, words 3-13 the hero choice's textures) followed by
// the images in TIM form.

#include <array>
#include <cstdint>

#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// One element of the hero choice's layout, as the console lays it out.
struct TitleLayoutRow {
    uint8_t flags = 0;
    uint8_t type = 0;
    uint8_t tex_slot = 0;
    int16_t x = 0, y = 0, tile_x = 0, tile_y = 0;
    uint16_t u0 = 0, v0 = 0, width = 0, height = 0;
};

// A hero choice texture: where its pixels and colour table go, and its image.
struct TitleTexture {
    uint16_t tex_x = 0, tex_y = 0, clut_x = 0, clut_y = 0;
    TimImage image;
};

struct TitleUvRow {
    uint8_t u = 0, v = 0, w = 0, h = 0, ox = 0, oy = 0;
};

struct TitleImage {
    static constexpr size_t kTimTableBytes = 186948;
    static constexpr size_t kTextures = 11;
    static constexpr size_t kLayoutRows = 27;
    static constexpr size_t kUvRows = 12;
    static constexpr size_t kWeapons = 11;
    static constexpr size_t kHeroBytes = 592;
    static constexpr size_t kWeaponBytes = 64;
    static constexpr size_t kNewGameBytes = 13180;
    static constexpr uint32_t kIdWord = 16;

    TimImage menu;      // 4-bit with a colour table
    TimImage backdrop;  // 16-bit direct colour, no colour table
    std::array<uint8_t, 4> blink{};
    std::array<TitleTexture, kTextures> textures;
    std::array<TitleLayoutRow, kLayoutRows> layout;
    std::array<TitleUvRow, kUvRows> panel_uv, sprite_uv;
    std::array<Bytes, kWeapons> weapons;
    Bytes hero0 = Bytes(kHeroBytes), hero1 = Bytes(kHeroBytes);
    Bytes new_game = Bytes(kNewGameBytes);

    // A 128 x 128 menu image, a 320 x 232 backdrop, 16 x 16 textures, a layout that shows every kind of
    // element, and tables of recognisable bytes.
    static TitleImage defaults();

    // The image table's bytes, and where each image begins in it (index as the word table).
    Bytes tim_table() const;
    uint32_t image_offset(size_t word) const;
    // The whole overlay image.
    UnitImage image() const;
};

// The console address of the title unit's row of that name.
uint32_t title_row_address(const char *name);

}  // namespace kesh::test
