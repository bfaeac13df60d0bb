// The field's 8 × 8 sprite digits and glyphs from the small sheet at texture page (448, 0), and the black
// outline under a run of sprites.
#include "game/src/overlays/field/ui/sprite_digits.h"

#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu.h"

#include <array>

namespace {

constexpr uint8_t kGrey = 128;
constexpr int32_t kSheetColumns = 10;
constexpr uint8_t kDigitRow = 32;
constexpr uint8_t kGlyphRow = 40;
constexpr uint32_t kDigitDrawMode = 0xE1000007;  // texture page (448, 0), 4-bit
constexpr int32_t kPaletteMask = 0x7F;
constexpr int32_t kOutlineFlag = 0x80;
constexpr int32_t kMostDigits = 9;  // 10^9 is the largest power of ten an int32_t holds
constexpr int32_t kOutlineCopies = 4;

// A palette for each value of the flags' low bits; any other value takes the last.
struct SheetPalette {
    int32_t flags;
    int16_t x, y;
};
constexpr std::array<SheetPalette, 3> kPalettes = {{{1, 128, 491}, {2, 144, 491}, {-1, 48, 492}}};

// The shifts of the outline's four black copies, in the order they are written.
struct Shift {
    int16_t dx, dy;
};
constexpr std::array<Shift, kOutlineCopies> kOutlineShifts = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

uint16_t palette(int32_t flags) {
    const int32_t low = flags & kPaletteMask;
    for (const SheetPalette &p : kPalettes) {
        if (p.flags == low || p.flags < 0) {
            return GetClut(p.x, p.y);
        }
    }
    return 0;
}

// Whether `bytes` fit after the cursor: a field frame half says how much is left, a screen's own buffer is
// sized for its frame.
bool room_for(const uint8_t *cursor, size_t bytes) {
    const size_t room = field_primitive_room(cursor);
    return room == 0 || room >= bytes;
}

uint8_t *put_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph, int32_t x, int32_t y, int32_t flags) {
    const size_t outline = (flags & kOutlineFlag) != 0 ? kOutlineCopies * sizeof(SPRT) : 0;
    if (!room_for(cursor, sizeof(SPRT) + outline)) {
        return cursor;
    }
    auto *sprite = reinterpret_cast<SPRT *>(cursor);
    *sprite = SPRT{};
    SetSprt(sprite);
    sprite->r0 = sprite->g0 = sprite->b0 = kGrey;
    sprite->x0 = static_cast<int16_t>(x);
    sprite->y0 = static_cast<int16_t>(y);
    const bool digit = glyph >= 0 && glyph < kSheetColumns;
    const int32_t column = glyph >= 0 ? glyph % kSheetColumns : 0;
    sprite->u0 = static_cast<uint8_t>(kFieldSpriteGlyphPixels * column);
    sprite->v0 = digit ? kDigitRow : kGlyphRow;
    sprite->clut = palette(flags);
    sprite->w = sprite->h = static_cast<int16_t>(kFieldSpriteGlyphPixels);
    AddPrim(entry, sprite);
    cursor += sizeof(SPRT);
    if ((flags & kOutlineFlag) != 0) {
        cursor = field_add_sprite_outline(entry, cursor, 1);
    }
    return cursor;
}

}  // namespace

uint8_t *field_draw_sprite_number(OT_TYPE *entry, uint8_t *cursor, int32_t value, int32_t digits,
                                  FieldSpritePoint *position, int32_t flags) {
    if (position == nullptr || digits < 1) {
        return cursor;
    }
    // Beyond nine columns the power of ten would overflow: the extra columns stay empty.
    const int32_t shown = digits > kMostDigits ? kMostDigits : digits;
    position->x = static_cast<int16_t>(position->x + kFieldSpriteGlyphPixels * (digits - shown));
    int32_t power = 1;
    for (int32_t i = 1; i < shown; ++i) {
        power *= 10;
    }
    int32_t rest = value < 0 ? 0 : value;
    int32_t column = 0;
    for (; column < shown - 1 && power > rest; ++column, power /= 10) {
        position->x = static_cast<int16_t>(position->x + kFieldSpriteGlyphPixels);
    }
    for (; column < shown; ++column, power /= 10) {
        const int32_t digit = (rest / power) % kSheetColumns;
        rest %= power;
        cursor = put_glyph(cursor, entry, digit, position->x, position->y, flags);
        position->x = static_cast<int16_t>(position->x + kFieldSpriteGlyphPixels);
    }
    if (room_for(cursor, sizeof(DR_TPAGE))) {
        auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
        mode->len = 1;
        mode->code[0] = kDigitDrawMode;
        AddPrim(entry, mode);
        cursor += sizeof(DR_TPAGE);
    }
    return cursor;
}

uint8_t *field_draw_sprite_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph, const FieldSpritePoint *position,
                                 int32_t flags) {
    if (position == nullptr) {
        return cursor;
    }
    return put_glyph(cursor, entry, glyph, position->x, position->y, flags);
}

uint8_t *field_add_sprite_outline(OT_TYPE *entry, uint8_t *cursor, int32_t count) {
    if (count <= 0 || !room_for(cursor, kOutlineCopies * static_cast<size_t>(count) * sizeof(SPRT))) {
        return cursor;
    }
    const auto *first = reinterpret_cast<const SPRT *>(cursor) - count;
    auto *copy = reinterpret_cast<SPRT *>(cursor);
    for (const Shift &shift : kOutlineShifts) {
        for (int32_t i = 0; i < count; ++i, ++copy) {
            *copy = first[i];
            copy->r0 = copy->g0 = copy->b0 = 0;
            copy->x0 = static_cast<int16_t>(copy->x0 + shift.dx);
            copy->y0 = static_cast<int16_t>(copy->y0 + shift.dy);
            AddPrim(entry, copy);
        }
    }
    return reinterpret_cast<uint8_t *>(copy);
}
