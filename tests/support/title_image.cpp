/*
 * Builds a title overlay image in which every table holds known content. defaults() fills a
 * TitleImage that a test can then change, and image() writes it out, finding each table's address
 * by its row name in the unit's description. tim_table() packs the pictures first, because the
 * texture table needs console addresses that come from the offsets in it. The order set by
 * images_in_order ties the two together: texture i is always word 3 + i.
 */
#include "tests/support/title_image.h"

#include <algorithm>
#include <stdexcept>

#include "generated/units/title_globals.h"

namespace kesh::test {

namespace {

// 14 words, so the first image starts at byte 56 of the table.
constexpr size_t kImageWords = 3 + TitleImage::kTextures;  // count, menu, backdrop, textures

// The order here fixes each image's index in the word table. The pointers refer into `t`, which
// must outlive the result.
std::vector<const TimImage *> images_in_order(const TitleImage &t) {
    std::vector<const TimImage *> images = {&t.menu, &t.backdrop};
    for (const TitleTexture &tex : t.textures) {
        images.push_back(&tex.image);
    }
    return images;
}

// Steps by 7 and wraps at 256; as 7 is odd, the bytes repeat only after 256 of them, so a copy
// that is shifted or cut short shows up.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        b[i] = static_cast<uint8_t>(seed + 7 * i);
    }
    return b;
}

}  // namespace

TitleImage TitleImage::defaults() {
    TitleImage t;
    t.menu.flags = 0x0 | TimImage::kHasPalette;
    t.menu.palette = tim_block(0, 480, 16, 1, 0x100);
    t.menu.pixels = tim_block(320, 0, 32, 128, 0x1000);
    t.backdrop.flags = 0x2;
    // 320 x 232 is 74240 words, more than 16 bits can count, so the values wrap and the last rows
    // reuse earlier ones.
    t.backdrop.pixels = tim_block(320, 256, 320, 232, 0x2000);
    t.blink = {0, 16, 32, 16};
    for (size_t i = 0; i < kTextures; ++i) {
        TitleTexture &tex = t.textures[i];
        // Textures sit side by side, 32 units apart, from 640 to 960, each with its colour table
        // on a row of its own from 490 to 500.
        tex.tex_x = static_cast<uint16_t>(640 + 32 * i);
        tex.tex_y = 256;
        tex.clut_x = 0;
        tex.clut_y = static_cast<uint16_t>(490 + i);
        tex.image.flags = TimImage::kHasPalette;  // 4-bit
        // The blocks' own places stay at 0, unlike the places in the texture's fields. Pixel
        // blocks have 256 words and their first values are 0x100 apart, so no pixel word occurs in
        // two textures.
        tex.image.palette = tim_block(0, 0, 16, 1, static_cast<uint16_t>(0x3000 + 0x100 * i));
        tex.image.pixels = tim_block(0, 0, 16, 16, static_cast<uint16_t>(0x4000 + 0x100 * i));
    }
    // Strips that follow the slide, one texture each, with the kinds of element the panel draws between them.
    for (size_t i = 0; i < kLayoutRows; ++i) {
        t.layout[i] = {0x1, 1, static_cast<uint8_t>(i % kTextures), static_cast<int16_t>(8 * i),
                       static_cast<int16_t>(4 * i), 0, 0, 0, 0, 64, 16};
    }
    // These assignments replace rows that the loop above has filled, so they must come after it.
    t.layout[16] = {0x1, 2, 0, 0, 0, 20, 30, 0, 0, 100, 50};     // hero 0's list frame: a shade rectangle
    t.layout[17] = {0x0, 1, 1, 10, 20, 0, 0, 0, 0, 300, 16};     // hero 1's list frame: a 3-piece fixed strip
    // Only the type changes here; the row keeps the loop's other values, such as texture slot 7
    // and position (144, 72).
    t.layout[18].type = 1;                                      // hero 0 highlighted
    t.layout[19].type = 0;
    t.layout[20] = {0x1, 3, 2, 40, 50, 0, 0, 0, 0, 0, 0};        // hero 0's figure: the weapon picture quad
    t.layout[21] = {0x1, 4, 3, 60, 70, 0, 0, 0, 0, 0, 0};        // hero 1's figure: the weapon picture sprite
    for (size_t i = 0; i < kUvRows; ++i) {
        // The two tables differ in every row, so a reader that takes the wrong one gets other
        // values.
        t.panel_uv[i] = {static_cast<uint8_t>(i), 1, 2, 3, 1, 2};
        t.sprite_uv[i] = {static_cast<uint8_t>(i), 2, 3, 2, 2, 1};
    }
    for (size_t i = 0; i < kWeapons; ++i) {
        t.weapons[i] = pattern(kWeaponBytes, static_cast<uint8_t>(0x40 + i));
    }
    t.hero0 = pattern(kHeroBytes, 0x11);
    t.hero1 = pattern(kHeroBytes, 0x22);
    t.new_game = pattern(kNewGameBytes, 0x33);
    return t;
}

Bytes TitleImage::tim_table() const {
    ByteWriter w;
    // Reserves the word table first, so that the offsets taken from w.size() already count it.
    w.fill(4 * kImageWords);
    const std::vector<const TimImage *> images = images_in_order(*this);
    w.put_u32le(0, static_cast<uint32_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        // The offset is noted before the image is added, and the alignment afterwards keeps the
        // next start on a word. With the defaults the menu image takes 8256 bytes, so the backdrop
        // starts at 56 + 8256 = 8312.
        w.put_u32le(4 * (i + 1), static_cast<uint32_t>(w.size()));
        w.bytes(tim_bytes(*images[i])).align(4);
    }
    if (w.size() > kTimTableBytes) {
        throw std::length_error("the title's images do not fit its image table");
    }
    Bytes table = w.take();
    // Fills up to the row's fixed size with zeros, so a smaller set of images still covers the
    // whole row.
    table.resize(kTimTableBytes);
    return table;
}

// Builds the whole table on each call. Word 0 gives the number of images, not an offset, and the
// index must be below 14.
uint32_t TitleImage::image_offset(size_t word) const { return read_u32le(&tim_table()[4 * word]); }

UnitImage TitleImage::image() const {
    const KeshUnit &unit = kesh_unit_title;
    UnitImage image(unit.vram, unit.image_size);
    const Bytes table = tim_table();
    const uint32_t table_at = title_row_address("g_title_menu_tim_table");
    image.bytes(table_at, table.data(), table.size());
    image.bytes(title_row_address("g_cursor_blink_u_offsets"), blink.data(), blink.size());
    uint32_t at = title_row_address("g_save_layout_tex_table");
    for (size_t i = 0; i < kTextures; ++i, at += 16) {
        const TitleTexture &tex = textures[i];
        image.u16(at, tex.tex_x).u16(at + 2, tex.tex_y).u16(at + 4, tex.clut_x).u16(at + 6, tex.clut_y);
        // The table's offsets count from its own start, so its console address is added to make a
        // pointer. The rows are 16 bytes, with the last word zero.
        image.u32(at + 8, table_at + read_u32le(&table[4 * (3 + i)])).u32(at + 12, 0);
    }
    at = title_row_address("g_save_layout_table");
    for (const TitleLayoutRow &r : layout) {
        // A row takes 24 bytes: byte 3 and the word at 20 are written as 0, and signed positions
        // keep their bit pattern through the casts.
        image.u8(at, r.flags).u8(at + 1, r.type).u8(at + 2, r.tex_slot).u8(at + 3, 0);
        image.u16(at + 4, static_cast<uint16_t>(r.x)).u16(at + 6, static_cast<uint16_t>(r.y));
        image.u16(at + 8, static_cast<uint16_t>(r.tile_x)).u16(at + 10, static_cast<uint16_t>(r.tile_y));
        image.u16(at + 12, r.u0).u16(at + 14, r.v0).u16(at + 16, r.width).u16(at + 18, r.height).u32(at + 20, 0);
        at += 24;
    }
    for (const auto &[name, rows] : {std::pair{"g_save_slot_panel_uv_table", &panel_uv},
                                     std::pair{"g_save_slot_sprite_uv_table", &sprite_uv}}) {
        at = title_row_address(name);
        for (const TitleUvRow &r : *rows) {
            // Rows are six single bytes with no padding, so the next one follows at once.
            image.u8(at, r.u).u8(at + 1, r.v).u8(at + 2, r.w).u8(at + 3, r.h).u8(at + 4, r.ox).u8(at + 5, r.oy);
            at += 6;
        }
    }
    at = title_row_address("g_starting_weapon_records");
    for (const Bytes &weapon : weapons) {
        // A longer record is cut to 64 bytes so that it can't spill into the next, and a shorter
        // one writes only the bytes it has.
        image.bytes(at, weapon.data(), std::min(weapon.size(), kWeaponBytes));
        at += kWeaponBytes;
    }
    // The two heroes and the new game are copied at full size whatever their length, so a test
    // that replaces one must supply at least that many bytes.
    image.bytes(title_row_address("g_hero_template_type_0"), hero0.data(), kHeroBytes);
    image.bytes(title_row_address("g_hero_template_type_1"), hero1.data(), kHeroBytes);
    image.bytes(title_row_address("g_new_game_template"), new_game.data(), kNewGameBytes);
    // The id is the overlay's first word, at the address where the unit is loaded.
    image.u32(unit.vram, kIdWord);
    return image;
}

uint32_t title_row_address(const char *name) { return unit_row(kesh_unit_title, name).address; }

}  // namespace kesh::test
