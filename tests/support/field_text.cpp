// Fixtures of the field's text windows.
#include "tests/support/field_text.h"

#include "game/src/overlays/field/ui/text_texture.h"
#include "src/core/arena.h"

#include <cstring>

namespace kesh::test {

namespace {

constexpr uint32_t kFirstGlyph = 32;
constexpr uint32_t kLastGlyph = 2047;

// A fixed hash with wrapping unsigned arithmetic, so the same inputs give the same fixture bytes
// on each run.
uint32_t mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

}  // namespace

Bytes synthetic_font() {
    ByteWriter font;
    // Glyphs are packed from code 32 on, so code c starts at (c - 32) * `kFieldGlyphRows` * 2
    // bytes. The first one stays blank; the others get hashed rows.
    for (uint32_t code = kFirstGlyph; code <= kLastGlyph; ++code) {
        for (int row = 0; row < kFieldGlyphRows; ++row) {
            const bool blank = code == kFirstGlyph;
            font.u16be(blank ? 0 : static_cast<uint16_t>(mix(code, static_cast<uint32_t>(row))));
        }
    }
    return font.take();
}

void place_font(const Bytes &font) {
    // Copies the whole font, so the arena needs `font.size()` bytes of room from that address.
    std::memcpy(kesh_native_arena_place(kFieldFontAddress), font.data(), font.size());
}

Bytes window_textures(uint32_t seed) {
    ByteWriter out;
    for (uint32_t i = 0; i < 128 + 4096; ++i) {
        out.u8(static_cast<uint8_t>(mix(seed, i)));
    }
    return out.take();
}

TextLayouts::TextLayouts() {
    for (int layout = 0; layout < kFieldTextLayouts; ++layout) {
        for (int slot = 0; slot < kFieldTextWindows; ++slot) {
            // Slots move x and layouts move y, so a mixed-up index shows in the position: layout
            // 1, slot 2 lies at 32, 24.
            places_.push_back({static_cast<uint16_t>(16 + 8 * slot), static_cast<uint16_t>(16 + 8 * layout), 208, 32});
        }
    }
}

TextLayouts &TextLayouts::set(int layout, int slot, uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    // Relies on the constructor's order, layout by layout; both indices must be in range, as
    // nothing checks them here.
    places_[static_cast<size_t>(layout * kFieldTextWindows + slot)] = {x, y, width, height};
    return *this;
}

Bytes TextLayouts::bytes() const {
    ByteWriter out;
    for (const FieldTextLayout &p : places_) {
        out.u16le(p.x).u16le(p.y).u16le(p.width).u16le(p.height);
    }
    return out.take();
}

void TextLayouts::install() const {
    const Bytes table = bytes();
    // Overwrites the global table and does not restore it, so the layouts stay in force after this
    // object is gone.
    std::memcpy(g_field_text_window_layouts, table.data(), table.size());
}

Bytes scene_strings(const std::vector<Bytes> &strings) {
    ByteWriter out;
    size_t offset = 2 * strings.size();
    for (const Bytes &s : strings) {
        out.u16le(static_cast<uint16_t>(offset));
        // The 1 is the closing zero byte: strings of 3 and 5 bytes start at 4 and 8.
        offset += s.size() + 1;
    }
    for (const Bytes &s : strings) {
        out.bytes(s).u8(0);
    }
    return out.take();
}

FieldPortrait portrait(uint32_t seed) {
    FieldPortrait p{};
    for (int i = 0; i < 16; ++i) {
        p.clut[i] = static_cast<uint16_t>(mix(seed, static_cast<uint32_t>(i)));
    }
    for (int r = 0; r < FieldPortrait::kSize; ++r) {
        for (int b = 0; b < FieldPortrait::kRowBytes; ++b) {
            // `seed + 1` keeps the pixels from repeating the palette's hash inputs, but they then
            // share those of the next seed's palette. The factor 64 keeps inputs distinct while a
            // row has at most 64 bytes.
            p.pixels[r][b] = static_cast<uint8_t>(mix(seed + 1, static_cast<uint32_t>(r * 64 + b)));
        }
    }
    return p;
}

}  // namespace kesh::test
