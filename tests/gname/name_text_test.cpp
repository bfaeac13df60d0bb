// The name's operations on the game's encoding: glyph counts with two-byte glyphs, the ten-glyph limit and
// the bounded copy of texts that may lack a terminator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/src/overlays/gname/name_text.h"

namespace {

// Exercises the name functions on plain byte buffers, in three tests: counting, blankness and
// width, then editing at both ends, then the bounded copy. The first two tests work on this
// buffer, which starts zeroed, so a text copied in without its terminator still ends in a zero as
// long as it is shorter than the buffer.
struct Name {
    uint8_t bytes[kNameBufferBytes + 8]{};
    explicit Name(const std::string &s) { std::memcpy(bytes, s.data(), s.size()); }
    std::string str() const { return reinterpret_cast<const char *>(bytes); }
};

TEST(NameText, CountsGlyphsNotBytes) {
    // Bytes 0x19 and 0x1F each take the next byte into their glyph, so the fourth name's five
    // bytes make 3 glyphs and a width of 24 + 36 = 60. Its literals are split because a hex escape
    // would swallow the hex digit after it.
    struct Case {
        std::string name;
        int32_t glyphs;
        bool blank;
    } cases[] = {
        {"", 0, true},
        {"   ", 3, true},
        {" A", 2, false},
        {"\x19" "a" "\x1f" "b" "C", 3, false},
        {"\x18" "\x20", 2, false},  // 24 is a glyph of its own
    };
    for (const Case &c : cases) {
        Name n(c.name);
        EXPECT_EQ(c.glyphs, name_glyph_count(n.bytes)) << c.name;
        EXPECT_EQ(c.blank, name_is_blank(n.bytes)) << c.name;
        EXPECT_EQ(24 + 12 * c.glyphs, recalc_name_width(n.bytes));
    }
}

TEST(NameText, AppendStopsAtTenGlyphsAndPopsWholeGlyphs) {
    Name n("");
    const uint8_t wide[] = {0x1A, 0x41, 0};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(name_append(n.bytes, wide));
    }
    // The limit counts glyphs: a one-byte glyph is refused too, and the 20 bytes already there
    // stay as they were.
    EXPECT_FALSE(name_append(n.bytes, reinterpret_cast<const uint8_t *>("A")));
    EXPECT_EQ(20u, n.str().size());
    EXPECT_EQ(0, n.bytes[20]);

    uint8_t taken[kNameBufferBytes];
    ASSERT_TRUE(name_pop_last_glyph(n.bytes, taken));
    EXPECT_EQ(std::string("\x1A" "A"), reinterpret_cast<char *>(taken));
    EXPECT_EQ(9, name_glyph_count(n.bytes));
    ASSERT_TRUE(name_prepend_glyph(n.bytes, reinterpret_cast<const uint8_t *>("Z")));
    EXPECT_EQ('Z', n.bytes[0]);
    ASSERT_TRUE(name_pop_first_glyph(n.bytes, taken));
    EXPECT_EQ(std::string("Z"), reinterpret_cast<char *>(taken));
    EXPECT_EQ(9, name_glyph_count(n.bytes));

    Name empty("");
    EXPECT_FALSE(name_pop_last_glyph(empty.bytes, taken));
    EXPECT_FALSE(name_pop_first_glyph(empty.bytes, taken));
}

TEST(NameText, BoundedCopyKeepsTenGlyphsAndTheReadableBytes) {
    struct Case {
        const char *what;
        std::string source;
        size_t available;
        std::string copied;
    } cases[] = {
        {"short name", std::string("Ann\0zz", 6), 6, "Ann"},
        {"more than ten glyphs", "ABCDEFGHIJKLMN", 14, "ABCDEFGHIJ"},
        {"no terminator in reach", "ABCDE", 3, "ABC"},
        {"two-byte glyph cut by the end", "AB\x1b", 3, "AB"},
        {"two-byte lead before the terminator", std::string("A\x1b\0", 3), 3, "A"},
    };
    for (const Case &c : cases) {
        uint8_t out[kNameBufferBytes + 4];
        // The non-zero fill exposes a missing terminator as extra text, and a write past the name
        // buffer as a changed byte.
        std::memset(out, 0xEE, sizeof out);
        name_copy_bounded(out, reinterpret_cast<const uint8_t *>(c.source.data()), c.available);
        EXPECT_EQ(c.copied, std::string(reinterpret_cast<char *>(out))) << c.what;
        EXPECT_EQ(0xEE, out[kNameBufferBytes]) << c.what;
    }
}

}  // namespace
