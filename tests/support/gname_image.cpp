/*
 * Fills a fixture with default tables whose entries can be told apart, then writes them into a
 * unit image at the addresses found by row name in the generated unit description. The defaults
 * are a plain value that a test may change before it asks for the image. The panel block comes
 * either from the text tables or from raw bytes, which win when present.
 */
#include "tests/support/gname_image.h"

#include <stdexcept>
#include <string>

#include "generated/units/gname_globals.h"

namespace kesh::test {

GnameImage GnameImage::defaults() {
    GnameImage g;
    for (char c = 'A'; c <= 'L'; ++c) {
        g.tables.panel.push_back(std::string(1, c));
    }
    g.tables.panel.push_back("a");
    g.tables.panel.push_back("1");
    for (int c = 0; c < 50; ++c) {
        g.tables.panel.push_back("C" + std::to_string(c));
    }
    for (int h = 0; h < 3; ++h) {
        g.tables.panel.push_back("H" + std::to_string(h));
    }
    g.tables.kanji = {"\x19\x01", "\x19\x02", "\x19\x03"};
    g.tables.history = {"Golem"};
    for (int r = 0; r < 256; ++r) {
        g.tables.random.push_back("R" + std::to_string(r));
    }
    // These are first records in the panel table, so they must follow the pushes above: 12
    // letters, then "a" at 12, "1" at 13, the 50 category names from 14 and the help lines from
    // 64.
    g.panel_words = {0, 12, 13, 14, 64};
    // 255 marks a category without kanji. Category 9 uses word 0 and category 0 word 1, and the
    // next word ends each run: records 0 and 1 for category 9, record 2 for category 0.
    g.category_entries.fill(255);
    g.category_entries[9] = 0;
    g.category_entries[0] = 1;
    g.kanji_words[0] = 0;
    g.kanji_words[1] = 2;
    g.kanji_words[2] = 3;
    for (size_t i = 0; i < g.glyphs.size(); ++i) {
        g.glyphs[i] = {static_cast<uint8_t>(8 * (i % 4)), static_cast<uint8_t>(8 * (i / 4)), 8, 8, 1};
    }
    for (size_t i = 0; i < g.buttons.size(); ++i) {
        g.buttons[i] = {static_cast<uint16_t>(20 + 10 * i), static_cast<uint8_t>(64 + i % 3),
                        static_cast<uint8_t>(30 + i), static_cast<uint8_t>(4 + i)};
    }
    for (size_t i = 0; i < g.background.size(); ++i) {
        g.background[i] = {static_cast<uint32_t>(i % 4), static_cast<uint32_t>(16 * i) | 200u << 16};
    }
    for (auto &frame : g.flourish) {
        frame = {0, 0, 1, 1, 4, 0, 0, 0, 0, 0, 0, 0};
    }
    g.picture.flags = 1 | TimImage::kHasPalette;
    g.picture.palette = tim_block(0, 0, 256, 1, 0x100);
    g.picture.palette->words[0] = 0;
    g.picture.pixels = tim_block(0, 0, 16, 8, 0x4000);
    return g;
}

Bytes GnameImage::data_block() const { return block.empty() ? gname_panel_block(tables, kDataBytes) : block; }

UnitImage GnameImage::image() const {
    const KeshUnit &unit = kesh_unit_gname;
    UnitImage image(unit.vram, unit.image_size);
    image.u32(unit.vram, kIdWord);
    Bytes data = data_block();
    // Raw bytes may have any length, so they are cut or zero-padded to the row's size here.
    data.resize(kDataBytes);
    image.bytes(gname_row_address("g_panel_data_base"), data.data(), data.size());
    auto words = [&](const char *row, const auto &values) {
        uint32_t at = gname_row_address(row);
        for (uint32_t v : values) {
            image.u32(at, v);
            at += 4;
        }
    };
    words("g_panel_char_offsets", panel_words);
    words("g_kanji_cat_entries", category_entries);
    words("g_kanji_entry_offsets", kanji_words);
    uint32_t at = gname_row_address("g_glyph_table");
    for (const GnameGlyph &g : glyphs) {
        image.u8(at, g.u).u8(at + 1, g.v).u8(at + 2, g.width).u8(at + 3, g.height).u32(at + 4, g.clut_column);
        at += 8;
    }
    at = gname_row_address("g_tab_cursor_pos");
    for (const GnameButton &b : buttons) {
        // The help record sits above the 9 bits of x, which leaves it 7 bits, so it must stay
        // below 128. Default button 4 has x 60 and record 65, giving 65 × 512 + 60 = 33340.
        image.u16(at, static_cast<uint16_t>((b.x & 0x1FF) | b.help_record << 9)).u8(at + 2, b.y).u8(at + 3, b.glyph);
        at += 4;
    }
    at = gname_row_address("g_layout_sprite_sequence");
    for (const auto &[glyph, xy] : background) {
        image.u32(at, glyph).u32(at + 4, xy);
        at += 8;
    }
    at = gname_row_address("g_glyph_append_anim_frames");
    for (const auto &frame : flourish) {
        image.bytes(at, frame.data(), frame.size());
        at += static_cast<uint32_t>(frame.size());
    }
    const Bytes tim = tim_bytes(picture);
    // A test can swap in a larger picture; throwing here keeps it from running over whatever
    // follows the row.
    if (tim.size() > kTimBytes) {
        throw std::length_error("the name entry's picture does not fit its row");
    }
    image.bytes(gname_row_address("g_name_entry_tim"), tim.data(), tim.size());
    return image;
}

uint32_t gname_row_address(const char *name) { return unit_row(kesh_unit_gname, name).address; }

}  // namespace kesh::test
