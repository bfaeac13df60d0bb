// The card font, the PocketStation stops and the library's copy.
#include "src/card/card.h"
#include "tests/card/fake_neighbours.h"

#include "psrt/card.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks three small parts of the card code by direct calls: the glyph look-up, the PocketStation
// calls and the save copy. The look-up gives the address of a 30-byte glyph inside one of two font
// tables, or -1. The PocketStation calls must not return; in these tests their stop arrives as a
// FieldStop exception, which the test catches.
TEST(CardExtras, TheCardFontServesItsTwoPartsWholeGlyphsOnly) {
    struct Case {
        uint32_t code;
        const uint8_t *glyph;  // null: -1
    };
    const uint8_t *non_kanji = kesh_native_font1_bytes.data();
    const uint8_t *kanji = kesh_native_font2_bytes.data();
    const Case cases[] = {
        {0x8140, non_kanji},             // the first glyph of the non-kanji part
        {0x8260, non_kanji + 157 * 30},  // a full-width A
        {0x849F, non_kanji + 492 * 30},
        {0x84BE, nullptr},               // the part's last slot is 2 bytes short
        {0x84BF, nullptr},
        {0x8100, nullptr},
        {0x889F, kanji},
        {0x8940, kanji + 94 * 30},
        {0x9871, kanji + 2963 * 30},
        {0x9872, nullptr},               // the kanji part's short last slot
        {0x9873, nullptr},
        {0x18140, nullptr},              // only 16-bit codes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(c.glyph ? reinterpret_cast<intptr_t>(c.glyph) : -1, kesh_native_card_krom(c.code));
    }
    // 15718 bytes are 523 whole glyphs and 28 bytes over, so slot 523, code 0x84BE, is the short
    // one. 88948 bytes are 2964 glyphs and 28 over, so slot 2963 is the last served.
    EXPECT_EQ(15718u, kesh_native_font1_bytes.size());
    EXPECT_EQ(88948u, kesh_native_font2_bytes.size());
}

TEST(CardExtras, PocketStationCallsStopTheField) {
    struct Case {
        void (*call)();
        const char *reason;
        const char *line;  // on the error stream before the stop
    };
    const Case cases[] = {
        {[] { kesh_native_card_mcx_hide_trans(0); }, "PocketStation connection unavailable", ""},
        {[] { kesh_native_card_mcx_exec_flag(0, 1, 0); }, "PocketStation block transfer unavailable", ""},
        {[] {
             long command = 0, result = 0;
             kesh_native_card_mcx_sync(0, &command, &result);
         },
         "PocketStation sync", "[kesh-native] FIELD script reached unported service PocketStation sync\n"},
        {[] {
             uint8_t time[8] = {};
             kesh_native_card_mcx_get_time(0, time);
         },
         "PocketStation clock read", "[kesh-native] FIELD script reached unported service PocketStation clock read\n"},
    };
    for (const Case &c : cases) {
        // Captured for every row, because the first two calls must print nothing before they stop.
        testing::internal::CaptureStderr();
        try {
            c.call();
            // Reached only if the call came back, which would let the field script run on.
            ADD_FAILURE() << "returned";
        } catch (const card_test::FieldStop &stop) {
            EXPECT_EQ(c.reason, stop.reason);
        }
        EXPECT_EQ(c.line, testing::internal::GetCapturedStderr()) << c.reason;
    }
}

TEST(CardExtras, SaveCopyTakesTheSourceFirst) {
    const char source[] = "SAVEDATA";
    char destination[9] = "--------";
    // The order is the reverse of memcpy's. Just 4 bytes move and no terminator is added, so the
    // dashes after them stay.
    EXPECT_EQ(destination, kesh_native_save_copy(source, destination, 4));
    EXPECT_STREQ("SAVE----", destination);
}
