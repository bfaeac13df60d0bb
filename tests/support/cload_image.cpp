/*
 * Builds the continue screen's fixtures byte by byte. cload_image writes its tables through put,
 * which finds the place and size of a named row in kesh_unit_cload. cload_icon_set works from the
 * inside out: it strings the tim8 images together while noting their offsets, then builds the icon
 * table, and writes the header last because the header holds those offsets.
 */
#include "tests/support/cload_image.h"

#include "generated/units/cload_globals.h"
#include "tests/support/card_screen_tables.h"

#include <algorithm>

namespace kesh::test {
namespace {

// A table at its row of the screen's unit, cut to the row's size.
UnitImage &put(UnitImage &image, const char *row, const Bytes &bytes) {
    // Bytes past the row's size are dropped, so a long table cannot run over what follows its row.
    const KeshUnitGlobal &global = unit_row(kesh_unit_cload, row);
    return image.bytes(global.address, bytes.data(), std::min<size_t>(bytes.size(), global.size));
}

void put_u16(Bytes &out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(Bytes &out, uint32_t v) {
    put_u16(out, static_cast<uint16_t>(v));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}

// An 8-bit TIM: the magic, the flags (8-bit, with a colour table), the table's block, the pixels' block.
Bytes tim8(uint16_t width_pixels, uint16_t height, uint8_t seed) {
    Bytes tim;
    put_u32(tim, 0x10);
    put_u32(tim, 0x9);
    put_u32(tim, 12 + 512);
    put_u16(tim, 0), put_u16(tim, 0), put_u16(tim, 256), put_u16(tim, 1);
    for (int i = 0; i < 256; ++i) {
        put_u16(tim, static_cast<uint16_t>(seed + i));
    }
    // Block widths count 16-bit units of two pixels each: 128 pixels give 64 units and a block of
    // 12 + 28672 bytes, its own header included.
    const uint16_t units = width_pixels / 2;
    put_u32(tim, 12 + 2u * units * height);
    put_u16(tim, 0), put_u16(tim, 0), put_u16(tim, units), put_u16(tim, height);
    for (size_t i = 0; i < 2u * units * height; ++i) {
        tim.push_back(static_cast<uint8_t>(seed ^ i));
    }
    return tim;
}

}  // namespace

UnitImage cload_image() {
    UnitImage image(kesh_unit_cload.vram, kesh_unit_cload.image_size);
    image.u32(kesh_unit_cload.vram, 18);
    put(image, "g_card_menu_text_table", card_list_texts());
    put(image, "g_card_menu_location_names", card_land_names());
    put(image, "g_card_steps_initial_scan", Bytes(kCloadPrograms.begin(), kCloadPrograms.end()));
    put(image, "g_glyph_decimal_digits", card_decimal_digits());
    put(image, "g_glyph_hex_digits", card_hex_digits());
    return image;
}

CloadIconSet cload_icon_set(int icons, size_t icon_pixels) {
    CloadIconSet set;
    const uint16_t widths[] = {128, 128, 48};
    Bytes body;
    for (int i = 0; i < 3; ++i) {
        // The header is five words, so the first image starts at 20 and the second at 20 + 29216 =
        // 29236.
        set.images[i] = static_cast<uint32_t>(20 + body.size());
        const Bytes tim = tim8(widths[i], 224, static_cast<uint8_t>(i + 1));
        // The colours follow 8 bytes of magic and flags and the 12-byte header of their block.
        set.palettes[i] = set.images[i] + 20;
        // The pixels end the TIM, so their start is counted back from its end: 20 + 29216 - 28672
        // = 564 for the first.
        set.pixels[i] = set.images[i] + static_cast<uint32_t>(tim.size()) - widths[i] * 224u;
        body.insert(body.end(), tim.begin(), tim.end());
    }
    set.icon_table = static_cast<uint32_t>(20 + body.size());
    Bytes table;
    put_u32(table, static_cast<uint32_t>(icons));
    for (int i = 0; i < icons; ++i) {
        // Offsets count from the table's own start: 20, 180, 340 and 500 for four icons of 128
        // pixel bytes.
        put_u32(table, static_cast<uint32_t>(4 + 4 * icons + (32 + icon_pixels) * static_cast<size_t>(i)));
    }
    for (int i = 0; i < icons; ++i) {
        table.insert(table.end(), 32 + icon_pixels, static_cast<uint8_t>(i));
    }
    put_u32(set.bytes, 3);
    put_u32(set.bytes, set.icon_table);
    for (uint32_t offset : set.images) {
        put_u32(set.bytes, offset);
    }
    set.bytes.insert(set.bytes.end(), body.begin(), body.end());
    set.bytes.insert(set.bytes.end(), table.begin(), table.end());
    return set;
}

}  // namespace kesh::test
