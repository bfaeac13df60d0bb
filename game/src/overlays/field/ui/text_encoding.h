#pragma once
// The game's text encoding, read in one place: every reader of the game's texts (the typesetter, widths,
// glyph counts, names, sprite texts, the card screens' walks) takes its units from field_text_decode.
//
// A text is a byte string ended by a 0 byte that stands where a unit begins. Bytes 0 to 19 are control
// codes, of which 11, 13, 14, 16 and 18 take the next byte as their operand; 20 to 24 are skipped; 25 to 31
// and the next byte are one glyph, (first - 24) × 256 + second; 32 to 255 are one-byte glyphs. Only while
// translated text is in use are 31, b >= 32, c one wide glyph (b << 7) | (c & 0x7F), as converted strings
// write glyphs of 4096 and up. An operand or second byte is never a terminator.

#include <cstddef>
#include <cstdint>

enum FieldTextCommand : uint8_t {
    FIELD_TEXT_CMD_END = 0,
    FIELD_TEXT_CMD_NEWLINE = 1,
    FIELD_TEXT_CMD_WAIT_NEWLINE = 2,
    FIELD_TEXT_CMD_WAIT_CLEAR = 3,
    FIELD_TEXT_CMD_CLEAR = 4,
    FIELD_TEXT_CMD_WAIT = 5,
    FIELD_TEXT_CMD_FINISH = 6,
    FIELD_TEXT_CMD_CHOICE = 7,
    FIELD_TEXT_CMD_TWO_SPACES = 8,
    FIELD_TEXT_CMD_THREE_SPACES = 9,
    FIELD_TEXT_CMD_FOUR_SPACES = 10,
    FIELD_TEXT_CMD_SPACES = 11,
    FIELD_TEXT_CMD_SHORT_DELAY = 12,
    FIELD_TEXT_CMD_DELAY = 13,
    FIELD_TEXT_CMD_MACRO = 14,
    FIELD_TEXT_CMD_INLINE_TEXT = 15,
    FIELD_TEXT_CMD_COLOR = 16,
    FIELD_TEXT_CMD_DEFAULT_COLOR = 17,
    FIELD_TEXT_CMD_PREFIXED_GLYPH_RUN = 18,
    FIELD_TEXT_CMD_INDENT = 19,
    FIELD_TEXT_CMD_WIDE_CHARACTER = 25,
    FIELD_TEXT_CMD_EXTENDED_GLYPH_RUN = 31,
};

inline constexpr uint32_t kFieldTextSpaceGlyph = 32;
// The largest glyph the game's font holds; larger ones come only from the remaster's glyphs.
inline constexpr uint32_t kFieldFontLastGlyph = 2047;

enum class FieldTextUnitKind : uint8_t {
    Command,  // `command` and, for the codes that take one, `operand`
    Skipped,  // 20 to 24: nothing
    Glyph,    // `glyph`
};

struct FieldTextUnit {
    FieldTextUnitKind kind;
    uint8_t bytes;  // 1 to 3
    uint8_t command;
    uint8_t operand;
    uint32_t glyph;

    bool ends_text() const { return kind == FieldTextUnitKind::Command && command == FIELD_TEXT_CMD_END; }
};

// The unit that begins at `at`. Reads no byte at or past `available`: a unit that needs more says so by
// `bytes` above `available` (a walk that meets one has no whole unit left).
FieldTextUnit field_text_decode(const uint8_t *at, size_t available = SIZE_MAX);

// A glyph's advance on a line: 8 pixels for the hyphen, the digits and glyph 512, else 12.
int32_t field_text_glyph_width(uint32_t glyph);

// The bytes of a text before its terminator.
size_t field_text_byte_length(const uint8_t *text);
// The glyphs of a text before its terminator (control codes and skipped bytes not counted).
size_t field_text_glyph_count(const uint8_t *text);
