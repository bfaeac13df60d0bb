// The one decoder of the game's text encoding.
#include "game/src/overlays/field/ui/text_encoding.h"

#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Splits a text into control codes, skipped bytes and glyphs, and measures texts by walking those
// units. The first byte decides the kind of unit, and the walks step by its `bytes`, so a 0 inside
// a unit does not end a text. Every unit is at least one byte long, so a walk moves forward each
// time.
constexpr uint8_t kFirstSkipped = 20;
constexpr uint8_t kFirstOneByteGlyph = 32;
constexpr uint8_t kPageBias = 24;

// The operand bytes of each control code 0 to 19.
constexpr std::array<uint8_t, kFirstSkipped> kOperandBytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                              0, 1, 0, 1, 1, 0, 1, 0, 1, 0};

// The glyphs that advance 8 pixels: the hyphen, the digits and the two-byte narrow space.
constexpr uint32_t kNarrowGlyphs[] = {45, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 512};
constexpr int32_t kNarrowWidth = 8;
constexpr int32_t kGlyphWidth = 12;

}  // namespace

FieldTextUnit field_text_decode(const uint8_t *at, size_t available) {
    FieldTextUnit unit{};
    // The zeroed unit is command 0, so an exhausted buffer reads as the end of the text.
    if (available == 0) {
        unit.bytes = 1;
        return unit;
    }
    const uint8_t first = at[0];
    if (first < kFirstSkipped) {
        unit.kind = FieldTextUnitKind::Command;
        unit.command = first;
        unit.bytes = static_cast<uint8_t>(1 + kOperandBytes[first]);
        // A cut-off operand stays 0, while `bytes` still says 2.
        if (kOperandBytes[first] != 0 && available >= 2) {
            unit.operand = at[1];
        }
        return unit;
    }
    if (first < FIELD_TEXT_CMD_WIDE_CHARACTER) {
        unit.kind = FieldTextUnitKind::Skipped;
        unit.bytes = 1;
        return unit;
    }
    unit.kind = FieldTextUnitKind::Glyph;
    if (first >= kFirstOneByteGlyph) {
        unit.bytes = 1;
        unit.glyph = first;
        return unit;
    }
    unit.bytes = 2;
    if (available < 2) {
        return unit;
    }
    const uint8_t second = at[1];
    // While translated text is in use, 31, 40, 5 is glyph 5125 in three bytes; otherwise 31, 40 is
    // glyph 1832 in two.
    if (first == FIELD_TEXT_CMD_EXTENDED_GLYPH_RUN && second >= kFirstOneByteGlyph && kesh_native_text_in_use() != 0) {
        unit.bytes = 3;
        if (available >= 3) {
            unit.glyph = static_cast<uint32_t>(second) << 7 | (at[2] & 0x7Fu);
        }
        return unit;
    }
    // 25, 3 gives glyph 259, and 26, 0 gives 512, the narrow space.
    unit.glyph = static_cast<uint32_t>(first - kPageBias) << 8 | second;
    return unit;
}

int32_t field_text_glyph_width(uint32_t glyph) {
    return std::find(std::begin(kNarrowGlyphs), std::end(kNarrowGlyphs), glyph) != std::end(kNarrowGlyphs)
               ? kNarrowWidth
               : kGlyphWidth;
}

size_t field_text_byte_length(const uint8_t *text) {
    size_t at = 0;
    // No length is passed, so the text must have its terminator.
    for (FieldTextUnit unit = field_text_decode(text); !unit.ends_text(); unit = field_text_decode(text + at)) {
        at += unit.bytes;
    }
    return at;
}

size_t field_text_glyph_count(const uint8_t *text) {
    size_t count = 0;
    for (FieldTextUnit unit = field_text_decode(text); !unit.ends_text(); unit = field_text_decode(text)) {
        count += unit.kind == FieldTextUnitKind::Glyph ? 1 : 0;
        text += unit.bytes;
    }
    return count;
}
