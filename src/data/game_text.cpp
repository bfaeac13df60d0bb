// Measuring and decoding the game's texts of both editions, and the overlays' text tables and resources.
#include "src/data/game_text.h"

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/data/overlay_tables.h"
#include "src/data/scene_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#include "shift_jis_table.inc"

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kLastPrintable = 0x7E;
constexpr uint8_t kOpenBrace = 0x7B;
constexpr uint8_t kCloseBrace = 0x7D;
// The worst growth comes from a one-byte Japanese glyph whose chart pair has no code point:
// escape(a, b) then writes seven characters, as in "{81 AD}", for that single byte. Raise this if
// a byte can ever decode to more, since Out does no bounds checks.
constexpr size_t kDecodedPerByte = 7;

// Indexed by the code less DICTIONARY_FIRST. The null slot has no word and strlen in Out::add
// can't take it, so decode_us handles the two-byte codes before it looks here.
constexpr const char *s_dictionary[] = {" the", " you", "in", " to ", "'s ", nullptr, " I ", " and ", "is ", " so", " it"};
constexpr const char *s_dictionary_two_byte[] = {" for", "er ", "ed ", "ing ", " of"};
constexpr uint8_t kDictionaryLast = 0x1E;
// Must equal the number of entries in s_dictionary_two_byte, because decode_us uses it as the
// bound for the second byte.
constexpr uint8_t kTwoByteWords = 5;

// Shift_JIS lead bytes 0x81-0x9F and 0xE0-0xFC are the table's rows, trail bytes 0x40-0xFC its columns.
constexpr uint8_t kLeadsFirst = 0x81, kLeadsFirstEnd = 0x9F, kLeadsSecond = 0xE0, kLeadsSecondEnd = 0xFC;
constexpr uint8_t kTrailFirst = 0x40, kTrailLast = 0xFC;
// 31 rows, so lead 0x9F is row 30 and lead 0xE0 follows directly as row 31.
constexpr uint32_t kLeadsFirstRows = kLeadsFirstEnd - kLeadsFirst + 1;

bool jp(int game) { return game == KESH_GAME_JP; }

// Returns 0 for a lead or trail byte outside the table, which chart_character takes as "no
// character" and escapes. For example 0x82 0xA0 reads row 1, column 0x60.
uint32_t shift_jis_code_point(uint8_t a, uint8_t b) {
    uint32_t row;
    if (a >= kLeadsFirst && a <= kLeadsFirstEnd) {
        row = a - kLeadsFirst;
    } else if (a >= kLeadsSecond && a <= kLeadsSecondEnd) {
        row = kLeadsFirstRows + (a - kLeadsSecond);
    } else {
        return 0;
    }
    if (b < kTrailFirst || b > kTrailLast) return 0;
    return s_shift_jis[row][b - kTrailFirst];
}

// Appends to the decoded text.
struct Out {
    // The caller's buffer, written without a bounds check or a terminator. It has to hold
    // kesh_text_decoded_capacity bytes, and kesh_text_decode_into adds the final zero.
    char *text;
    size_t length = 0;

    void add(const char *s) {
        const size_t n = std::strlen(s);
        std::memcpy(text + length, s, n);
        length += n;
    }
    void character(char c) { text[length++] = c; }
    void escape(uint8_t a) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "{%02X}", a);
        add(buffer);
    }
    void escape(uint8_t a, uint8_t b) {
        char buffer[12];
        std::snprintf(buffer, sizeof buffer, "{%02X %02X}", a, b);
        add(buffer);
    }
    // Writes one, two or three bytes, which covers points up to 0xFFFF. For example 0x3042 becomes
    // E3 81 82.
    void utf8(uint32_t point) {
        if (point <= 0x7F) {
            character(static_cast<char>(point));
        } else if (point <= 0x7FF) {
            character(static_cast<char>(0xC0 | point >> 6));
            character(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            character(static_cast<char>(0xE0 | point >> 12));
            character(static_cast<char>(0x80 | (point >> 6 & 0x3F)));
            character(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }
    // The chart's character at `position`.
    void chart_character(const KeshTextChart &chart, uint64_t position) {
        if (position < chart.chart || position + 2 > chart.end || position + 2 > chart.size) {
            add("{??}");
            return;
        }
        const uint8_t a = chart.image[position];
        const uint8_t b = chart.image[position + 1];
        const uint32_t point = shift_jis_code_point(a, b);
        if (point == 0) {
            escape(a, b);
        } else {
            utf8(point);
        }
    }
};

// Turns each unit into plain text, a dictionary word or a hex escape, so codes without a text form
// stay visible in the result.
void decode_us(const uint8_t *bytes, size_t length, Out &out) {
    for (size_t at = 0; at < length;) {
        const uint8_t b = bytes[at];
        if (b == US_GLYPH_TWO_BYTE || b == DICTIONARY_TWO_BYTE) {
            // A lead byte can be the last one, because kesh_text_length counts a cut-off unit in
            // its length. It is escaped alone and its missing partner isn't read.
            if (at + 1 >= length) {
                out.escape(b);
                ++at;
                continue;
            }
            const uint8_t t = bytes[at + 1];
            if (b == DICTIONARY_TWO_BYTE && t < kTwoByteWords) {
                out.add(s_dictionary_two_byte[t]);
            } else {
                out.escape(b, t);
            }
            at += 2;
            continue;
        }
        // Literal braces fall through to the escape, so 0x7B comes out as {7B} and a brace in the
        // output always belongs to an escape.
        if (b >= kFirstPrintable && b <= kLastPrintable && b != kOpenBrace && b != kCloseBrace) {
            out.character(static_cast<char>(b));
        } else if (b >= DICTIONARY_FIRST && b <= kDictionaryLast) {
            out.add(s_dictionary[b - DICTIONARY_FIRST]);
        } else {
            out.escape(b);
        }
        ++at;
    }
}

// Unit by unit as the field's decoder takes them: a control code with its operand is one escape of both
// bytes, and an operand is never read as a glyph or a terminator.
void decode_jp(const uint8_t *bytes, size_t length, const KeshTextChart &chart, Out &out) {
    for (size_t at = 0; at < length;) {
        const uint8_t c = bytes[at];
        const FieldTextUnit unit = field_text_decode(bytes + at, length - at);
        // The unit is cut off by the end of the text. One byte is escaped and decoding resumes at
        // the next.
        if (unit.bytes > length - at) {
            out.escape(c);
            ++at;
            continue;
        }
        if (unit.kind != FieldTextUnitKind::Glyph) {
            if (unit.bytes == 2) {
                out.escape(c, bytes[at + 1]);
            } else {
                out.escape(c);
            }
        } else if (c >= kFirstPrintable) {
            // One-byte glyphs sit in rows of 16 two-byte cells starting at code 0x20. Code 0x35 is
            // row 1, cell 5, so its pair is at KESH_TEXT_CHART_ROW + 10 from the chart's start.
            out.chart_character(chart, chart.chart + uint64_t{(c - 0x20u) >> 4} * KESH_TEXT_CHART_ROW + (c & 15u) * 2);
        } else {
            // A glyph below 0x20 is a lead byte that picks a block, and the next byte picks the
            // cell: 0x2B is row 2, cell 11, or 22 bytes into that row.
            const uint8_t t = bytes[at + 1];
            out.chart_character(chart, chart.double_byte + uint64_t{static_cast<uint8_t>(c - JP_FIRST_LEAD)} * KESH_TEXT_CHART_LEAD +
                                           (t >> 4) * KESH_TEXT_CHART_ROW + (t & 15u) * 2);
            // A wide glyph of converted text (never on the disc) keeps its third byte visible.
            for (uint32_t k = 2; k < unit.bytes; ++k) out.escape(bytes[at + k]);
        }
        at += unit.bytes;
    }
}

}  // namespace

// For Japanese text this knows the glyph leads but not the control codes that take an operand, so
// kesh_text_length steps with field_text_decode there instead.
int kesh_text_two_byte(int game, uint8_t code) {
    if (jp(game)) return code >= JP_FIRST_LEAD && code <= JP_LAST_LEAD ? 1 : 0;
    return code == US_GLYPH_TWO_BYTE || code == DICTIONARY_TWO_BYTE ? 1 : 0;
}

// Counts the bytes before the terminator, stepping by whole units so that a zero in second place
// doesn't end the text. US bytes 41 42 00 give 2 with `ended` 1; without the zero they give 2 with
// `ended` 0.
size_t kesh_text_length(const uint8_t *bytes, size_t size, int game, int *ended) {
    if (ended != nullptr) *ended = 0;
    size_t at = 0;
    while (at < size) {
        size_t step;
        if (jp(game)) {
            const FieldTextUnit unit = field_text_decode(bytes + at, size - at);
            if (unit.ends_text()) break;
            step = unit.bytes;
        } else {
            if (bytes[at] == 0) break;
            step = kesh_text_two_byte(game, bytes[at]) != 0 ? 2 : 1;
        }
        // The last unit is cut off: its bytes still count, and `ended` stays 0.
        if (step > size - at) return size;
        at += step;
    }
    // Leaving the loop by break keeps `at` below `size`, so reaching `size` means that no
    // terminator was found.
    if (at >= size) return size;
    if (ended != nullptr) *ended = 1;
    return at;
}

// Includes the final zero: a text of 3 bytes needs 22. An empty input is answered without looking
// at `bytes`.
size_t kesh_text_decoded_capacity(const uint8_t *bytes, size_t size, int game) {
    if (size == 0) return 1;
    return kDecodedPerByte * kesh_text_length(bytes, size, game, nullptr) + 1;
}

// `text` must have the capacity that kesh_text_decoded_capacity gives for the same bytes, size and
// game. Returns the length without the final zero, or SIZE_MAX with `text` untouched when Japanese
// text comes without a chart.
size_t kesh_text_decode_into(const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart, char *text) {
    if (jp(game) && chart == nullptr) return SIZE_MAX;
    const size_t length = kesh_text_length(bytes, size, game, nullptr);
    Out out{text};
    if (jp(game)) {
        decode_jp(bytes, length, *chart, out);
    } else {
        decode_us(bytes, length, out);
    }
    text[out.length] = '\0';
    return out.length;
}

// The caller owns the result and releases it with free. Null means either a missing chart for
// Japanese text or no memory.
char *kesh_text_decode(const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart) {
    if (jp(game) && chart == nullptr) return nullptr;
    char *text = static_cast<char *>(std::malloc(kesh_text_decoded_capacity(bytes, size, game)));
    if (text != nullptr) kesh_text_decode_into(bytes, size, game, chart, text);
    return text;
}

// Fills `spans` with offsets from the start of the image and lengths without terminators. On an
// error, the spans before the failing string have already been written.
const char *kesh_text_table_read(const uint8_t *image, size_t size, uint32_t offset, int game, uint32_t count,
                                 KeshTextSpan *spans) {
    // The sum is made in 64 bits because an offset near 0xFFFFFFFF would wrap in 32 and pass the
    // test.
    if (uint64_t{offset} + 2 > size) return "text table starts past the end of the overlay";
    const uint32_t first = kesh_data_u16(image + offset);
    // The strings follow the offset array directly, so the first offset doubles as a check of the
    // count: 3 strings need a first offset of 6. The second test keeps the whole array inside the
    // image for the loop below.
    if (first != 2 * uint64_t{count} || uint64_t{offset} + first > size) {
        return "text table doesn't have the strings it should";
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t r = kesh_data_u16(image + offset + 2 * i);
        const uint64_t at = uint64_t{offset} + r;
        // An offset below `first` would point back into the offset array.
        if (r < first || at >= size) return "text table string outside the overlay";
        int ended = 0;
        const size_t length = kesh_text_length(image + at, size - at, game, &ended);
        if (ended == 0) return "text table string has no end";
        spans[i] = {static_cast<uint32_t>(at), static_cast<uint32_t>(length)};
    }
    return nullptr;
}

// The resource is a u32 count followed by that many u32 offsets, each relative to the resource, so
// table 2 has its entry at resource + 12. `offset` is written on success alone.
const char *kesh_text_resource_table(const uint8_t *image, size_t size, uint32_t resource, uint32_t table_count,
                                     uint32_t table, uint32_t *offset) {
    // This has to come first, as it covers both the count and the entry read below.
    if (uint64_t{resource} + 4 + 4 * uint64_t{table_count} > size) {
        return "text resource runs past the end of the overlay";
    }
    if (table >= table_count || kesh_data_u32(image + resource) != table_count) {
        return "text resource doesn't have the tables it should";
    }
    const uint32_t a = kesh_data_u32(image + resource + 4 + 4 * uint64_t{table});
    // Checks just where the table starts; kesh_text_table_read checks its contents.
    if (uint64_t{resource} + a >= size) return "text resource table outside the overlay";
    *offset = resource + a;
    return nullptr;
}
