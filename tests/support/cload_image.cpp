#include "tests/support/cload_image.h"

#include "generated/units/cload_globals.h"
#include "tests/support/card_screen_tables.h"

namespace kesh::test {
namespace {

constexpr uint32_t kTexts = 0x80145E94, kLands = 0x80146478, kPrograms = 0x801465F0;
constexpr uint32_t kDecimal = 0x8014765C, kHex = 0x80147674;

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
    const Bytes texts = card_list_texts(), lands = card_land_names();
    const Bytes decimal = card_decimal_digits(), hex = card_hex_digits();
    image.u32(0x80140000, 18)
        .bytes(kTexts, texts.data(), texts.size())
        .bytes(kLands, lands.data(), std::min<size_t>(lands.size(), 376))
        .bytes(kPrograms, kCloadPrograms.data(), kCloadPrograms.size())
        .bytes(kDecimal, decimal.data(), decimal.size())
        .bytes(kHex, hex.data(), 36);
    return image;
}

CloadIconSet cload_icon_set(int icons, size_t icon_pixels) {
    CloadIconSet set;
    const uint16_t widths[] = {128, 128, 48};
    Bytes body;
    for (int i = 0; i < 3; ++i) {
        set.images[i] = static_cast<uint32_t>(20 + body.size());
        const Bytes tim = tim8(widths[i], 224, static_cast<uint8_t>(i + 1));
        body.insert(body.end(), tim.begin(), tim.end());
    }
    set.icon_table = static_cast<uint32_t>(20 + body.size());
    Bytes table;
    put_u32(table, static_cast<uint32_t>(icons));
    for (int i = 0; i < icons; ++i) {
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
