// The encoded-text walks, the full-width and hexadecimal fields, the title clean-up and the bounded lookup of
// the overlays' text tables.
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "tests/support/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kesh::test::Bytes;

std::string hex(uint32_t value, int32_t max_digits) {
    char text[kHexTextBytes];
    format_hex(text, value, max_digits);
    return text;
}

Bytes decimal(uint32_t value) {
    uint8_t text[kDecimalTextBytes];
    const uint8_t *end = format_decimal(text, value);
    EXPECT_EQ(0, *end);
    return Bytes(text, const_cast<uint8_t *>(end));
}

TEST(EncodedText, ATerminatorEndsATextOnlyWhereACharacterBegins) {
    struct Case {
        const char *name;
        Bytes text;
        int32_t length;
    };
    const Case cases[] = {
        {"letters", {'A', 'b', 0}, 2},
        {"a page byte and its second byte", {25, 0x41, 0}, 2},
        {"a page byte whose second byte is 0", {31, 0, 'A', 0}, 3},
        {"a space count whose operand is 0", {11, 0, 'A', 0}, 3},
        {"the delay, macro, colour and glyph-run codes with their operands", {13, 25, 14, 0, 16, 31, 18, 0, 0}, 8},
        {"codes without operands", {1, 2, 15, 17, 19, 20, 0}, 6},
        {"nothing", {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.length, encoded_text_byte_length(c.text.data()));
        EXPECT_EQ(static_cast<size_t>(c.length), encoded_text_span(c.text.data(), c.text.size()));
    }
    // A terminator that stands as a second byte at the limit's edge is not an end inside it.
    const Bytes cut = {'A', 25, 0};
    EXPECT_FALSE(encoded_text_span(cut.data(), 2));
    EXPECT_FALSE(encoded_text_span(cut.data(), 3));
}

TEST(EncodedText, CopyAndAppendStopBeforeACharacterThatDoesNotFitWhole) {
    const Bytes source = {'A', 25, 0x41, 'B', 0};
    struct Case {
        size_t room;
        Bytes expected;  // what the room holds afterwards, terminator included
    };
    const Case cases[] = {
        {6, {'A', 25, 0x41, 'B', 0}},
        {5, {'A', 25, 0x41, 'B', 0}},
        {4, {'A', 25, 0x41, 0}},
        {3, {'A', 0}},  // the page character would take the terminator's byte
        {2, {'A', 0}},
        {1, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.room);
        Bytes room(c.room, 0xEE);
        EXPECT_EQ(static_cast<int32_t>(c.expected.size() - 1), encoded_text_copy(room.data(), room.size(), source.data()));
        EXPECT_EQ(c.expected, Bytes(room.begin(), room.begin() + static_cast<ptrdiff_t>(c.expected.size())));
    }
    uint8_t untouched = 0xEE;
    EXPECT_EQ(0, encoded_text_copy(&untouched, 0, source.data()));
    EXPECT_EQ(0xEE, untouched);

    Bytes text = {'x', 25, 0x42, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    encoded_text_append(text.data(), 7, source.data());
    EXPECT_EQ((Bytes{'x', 25, 0x42, 'A', 25, 0x41, 0, 0xEE}), text);
    // A destination with no end inside its room is left alone.
    Bytes full = {'x', 'y', 'z'};
    encoded_text_append(full.data(), full.size(), source.data());
    EXPECT_EQ((Bytes{'x', 'y', 'z'}), full);
}

TEST(EncodedText, DecimalNumbersAreFullWidthWithoutLeadingZeros) {
    EXPECT_EQ((Bytes{0x82, 0x4F}), decimal(0));
    EXPECT_EQ((Bytes{0x82, 0x50, 0x82, 0x4F}), decimal(10));
    EXPECT_EQ((Bytes{0x82, 0x58, 0x82, 0x58, 0x82, 0x58, 0x82, 0x58, 0x82, 0x58, 0x82, 0x58}), decimal(999'999));
    const Bytes too_large = {0x82, 0x6C, 0x82, 0x60, 0x82, 0x77};
    EXPECT_EQ(too_large, decimal(1'000'000));
    EXPECT_EQ(too_large, decimal(UINT32_MAX));
}

TEST(EncodedText, HexadecimalFieldsOfSaveNames) {
    EXPECT_EQ("1A", hex(0x1A, 5));
    EXPECT_EQ("0", hex(0, 5));
    EXPECT_EQ("12", hex(0x12345, 2));
    EXPECT_EQ("FFFFFFFF", hex(0xFFFFFFFF, 8));
    EXPECT_EQ("10000000", hex(0x10000000, 9));
    EXPECT_EQ("", hex(0x1A, 0));
    EXPECT_EQ("", hex(0x1A, -1));

    std::string nibbles;
    for (uint32_t n : {0u, 9u, 10u, 15u, 16u, 0xFFFFFFFFu}) {
        char c = 0;
        hex_nibble_to_ascii(&c, n);
        nibbles += c;
    }
    EXPECT_EQ("09AF__", nibbles);

    struct Case {
        const char *text;
        int32_t max_digits;
        uint32_t value;
    };
    for (const Case &c : {Case{"1G", 5, 1}, Case{"fFfFfF", 5, 0xFFFFF}, Case{"abc", 0, 0}, Case{"", 5, 0},
                          Case{"-12", 5, 0}, Case{"12345678", 8, 0x12345678}}) {
        EXPECT_EQ(c.value, parse_hex(c.text, c.max_digits)) << c.text;
    }
    for (const auto &[text, suffix] : {std::pair<const char *, uint32_t>{"00A1-3", 3}, {"7+12", 0x12}, {"1A-345", 0x34},
                                       {"1A", 0}, {"1A-", 0}, {"-7", 7}, {"", 0}}) {
        EXPECT_EQ(suffix, parse_hex_suffix_byte(text)) << text;
    }
    EXPECT_EQ(3u, skip_hex_digits("aB9-1"));
}

TEST(EncodedText, ATitleFieldIsClearedAfterItsEndOnly) {
    struct Case {
        const char *name;
        Bytes head;     // the field's first bytes; the rest is 0xEE
        size_t kept;    // bytes left as they were; the rest must be 0 (all 64: unchanged)
    };
    const Case cases[] = {
        {"a text and its end", {0x82, 0x60, 'A', 0}, 3},
        {"an empty text", {0}, 0},
        {"a 0 that is a second byte", {0x82, 0, 'A'}, 64},
        {"no end at all", {}, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes field(kCardTitleBytes, 0xEE);
        std::copy(c.head.begin(), c.head.end(), field.begin());
        const Bytes before = field;
        terminate_multibyte_text(field.data());
        Bytes expected = before;
        std::fill(expected.begin() + static_cast<ptrdiff_t>(c.kept), expected.end(), 0);
        EXPECT_EQ(expected, field);
    }
}

TEST(TextTables, AnEntryOutsideTheTableOrNotEndedInsideGivesNoText) {
    // Entries: 0 "AB"; 1 outside; 2 "C"; 3 "D"; 4 a delay code whose operand is the 0 after it, then a page
    // byte whose second byte lies past the table; 5 is text bytes read as an offset.
    kesh::test::ByteWriter table;
    table.u16le(10).u16le(200).u16le(13).u16le(15).u16le(17);
    table.bytes(Bytes{'A', 'B', 0, 'C', 0, 'D', 0, 13, 0, 25});
    const Bytes bytes = table.take();
    struct Case {
        int32_t entry;
        Bytes text;
    };
    const Case cases[] = {{0, {'A', 'B'}}, {1, {}}, {2, {'C'}}, {3, {'D'}}, {4, {}}, {5, {}}, {-1, {}}, {1000, {}}};
    for (const Case &c : cases) {
        const uint8_t *text = overlay_text(bytes, c.entry);
        ASSERT_NE(nullptr, text) << c.entry;
        EXPECT_EQ(c.text, Bytes(text, text + std::strlen(reinterpret_cast<const char *>(text)))) << c.entry;
    }
    // An offset at the last byte, which is a page byte: its second byte lies past the table.
    const Bytes page_at_end = {2, 0, 25};
    EXPECT_EQ(0, *overlay_text(page_at_end, 0));
}

}  // namespace
