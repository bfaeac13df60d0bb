#pragma once
// A synthetic encyclopedia: its overlay image (the id word 8) with the archive (its head, the page and border
// images as TIMs, the entry and category name sections), 21 UI sprite records packed by their bit fields,
// the category and group ranges, the entry values and a display order ended by 1024; and its pages as the
// disc holds them, each at its page value past 3068, with the field's map texture (resource 1507).
//
// By default category c holds the ten entry indexes 10c to 10c + 9, shown in that order; entry x has page
// value x + 1, except the entries whose index ends in 3, which have no page. Entry x is named "E<x>" and
// category c "C<c>".

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/src/overlays/zukan/zukan_unit.h"
#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"
#include "tests/support/zukan_pages.h"

namespace kesh::test {

inline constexpr uint32_t kZukanOverlayIdWord = 8;

// One UI sprite record's fields as the overlay image packs them.
struct ZukanUiSpriteFields {
    uint32_t image = 0;
    uint32_t u = 0;
    uint32_t v = 0;
    uint32_t clut_column = 0;
    uint32_t width = 16;
    uint32_t height = 16;
    uint16_t x = 0, y = 0;
};
// The 12 bytes of a record: the 64-bit word of bit fields, then x and y.
Bytes zukan_ui_sprite_record(const ZukanUiSpriteFields &fields);

struct ZukanImage {
    ZukanImage();

    std::array<int32_t, 13> ranges{};
    std::array<int32_t, 7> groups{};
    std::vector<int16_t> entry_values;     // 1018
    std::vector<uint16_t> display_order;   // ended by 1024 when it fits
    std::vector<std::string> entry_names;  // by name index
    std::vector<std::string> category_names;
    TimImage page_image;    // 4-bit with a palette
    TimImage border_image;  // 8-bit with a palette
    // Sprite i (from 0) lies in image i % 2 at u 8i, v i, palette column i, 16 + i wide and 8 + i high, at
    // (10i, 5i).
    std::vector<ZukanUiSpriteFields> sprites;

    Bytes archive() const;
    // The overlay image as the field streams it.
    UnitImage image() const;
};

// Loads the image as the encyclopedia unit.
void load_zukan_unit(const ZukanImage &image = ZukanImage());

// The page with value `page`: its lines read "P<page>.<line>" (line 1 with two leading blanks), its picture
// 8-bit, two sprites, and the related pages given.
ZukanPageSpec zukan_page(int32_t page, uint16_t previous = 0, uint16_t next = 0);
inline constexpr int32_t kZukanPageBase = 3068;
// The field's map texture as the disc holds it: a packed width (low half) and height, then the pixels.
Bytes zukan_map_texture(uint16_t width, uint16_t height);

}  // namespace kesh::test
