/*
 * Checks the little-endian helpers in both forms: raw pointer reads and writes, and span reads
 * that return an empty optional when the word does not fit.
 */
#include "src/core/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

TEST(LittleEndian, WordsReadLowByteFirstAndWriteBack) {
    const uint8_t bytes[4] = {0x78, 0x56, 0x34, 0xF2};
    EXPECT_EQ(0x5678u, kesh::le::read_u16(bytes));
    EXPECT_EQ(0xF2345678u, kesh::le::read_u32(bytes));
    // With the top bit set the signed reads go negative: 0xF2345678 - 0x100000000 = -0x0DCBA988,
    // and 0xF234 - 0x10000 = -0x0DCC.
    EXPECT_EQ(-0x0DCBA988, kesh::le::read_s32(bytes));
    EXPECT_EQ(-0x0DCC, kesh::le::read_s16(bytes + 2));

    uint8_t out[4] = {};
    kesh::le::write_u32(out, 0xF2345678u);
    EXPECT_EQ(0, std::memcmp(bytes, out, sizeof out));
}

// The bounded form gives a word only when all of its bytes lie inside the span, whatever the offset.
TEST(LittleEndian, BoundedReadsRefuseWordsThatLeaveTheBytes) {
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    const std::span<const uint8_t> span(bytes);
    struct Case {
        size_t offset;
        bool u16;
        bool u32;
    };
    // At offset 3 two bytes fit, but four would need index 6. The huge offsets catch a check that
    // adds first: the largest size_t plus 2 wraps round to 1.
    const Case cases[] = {
        {0, true, true},
        {2, true, true},
        {3, true, false},
        {4, true, false},
        {5, false, false},
        {6, false, false},
        {std::numeric_limits<size_t>::max(), false, false},
        {std::numeric_limits<size_t>::max() - 1, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.u16, kesh::le::read_u16(span, c.offset).has_value()) << c.offset;
        EXPECT_EQ(c.u32, kesh::le::read_u32(span, c.offset).has_value()) << c.offset;
    }
    EXPECT_EQ(0x06050403u, kesh::le::read_u32(span, 2));
    EXPECT_FALSE(kesh::le::read_u32({}, 0).has_value());
}
