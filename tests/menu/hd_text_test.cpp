// The sub-screens' texts and numbers: the field's font while HD text is off or the hook declines, the HD
// sprite where the hook places it, and the decimal text of any value.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/src/overlays/common/hd_text.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/frame_reader.h"
#include "tests/support/menu_neighbours.h"

namespace menu_test {
namespace {

using kesh::test::FieldServices;

kesh::test::MenuNeighbours &fakes() { return kesh::test::menu_neighbours(); }
void reset_fakes() { kesh::test::reset_menu_neighbours(); }

// INT_MIN is the case to keep: it has no positive counterpart in 32 bits, so simply negating it
// overflows. Its text is also the longest, 11 characters and the terminator, which kHdDecimalBytes
// has to hold.
TEST(HdText, DecimalTextsOfAnyValue) {
    const struct {
        int32_t value;
        const char *text;
    } cases[] = {{0, "0"}, {-5, "-5"}, {123456, "123456"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto &c : cases) {
        char text[kHdDecimalBytes];
        hd_text_decimal(text, c.value);
        EXPECT_STREQ(c.text, text);
    }
}

// With HD text off the value goes to the field's number service. With it on but declined by the
// hook, the field gets the finished decimal text instead.
TEST(HdText, TextsAndNumbersGoWhereTheHookSends) {
    struct Case {
        const char *name;
        bool hd, takes;
        std::string service;  // what the field was asked to draw, or "" for the HD sprite
    } cases[] = {
        {"HD text off", false, false, "number"},
        {"the hook declines", true, false, "text"},
        {"the hook places it", true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_fakes();
        fakes().screen_text_hd = c.hd;
        fakes().screen_text_takes = c.takes;
        // Different from the 100 passed in below, so a sprite at 77 shows that the hook's position
        // was used.
        fakes().screen_text_left = 77;
        OT_TYPE ot[2];
        ClearOTagR(ot, 2);
        alignas(8) uint8_t packets[256];
        // ClearOTagR chains the entries from the last to the first, so ot[1] is the head from
        // which the frame is read back.
        uint8_t *next = hd_text_number(&ot[1], packets, packets + sizeof packets, -5, 1, 100, 40, 2);
        const auto calls = FieldServices::get().calls();
        if (c.service.empty()) {
            EXPECT_TRUE(calls.empty());
            // The cursor moves by exactly one sprite here; when the field draws, it comes back
            // unmoved.
            EXPECT_EQ(packets + sizeof(SPRT), next);
            const auto sprites = kesh::test::with_code(kesh::test::read_frame(&ot[1]), 0x64);
            ASSERT_EQ(1u, sprites.size());
            EXPECT_EQ(77, sprites[0].x);
            EXPECT_EQ(40, sprites[0].y);
            EXPECT_EQ((std::vector<std::string>{"-5"}), fakes().screen_texts);
            continue;
        }
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.service, calls[0].service);
        EXPECT_EQ(c.service == "number" ? "-5" : "-5", calls[0].text);
        EXPECT_EQ(100, calls[0].b);
        EXPECT_EQ(40, calls[0].c);
        EXPECT_EQ(2, calls[0].d);
        EXPECT_EQ(packets, next);
    }
}

TEST(HdText, AnEmptyTextOrAFullAreaGoesToTheField) {
    reset_fakes();
    fakes().screen_text_hd = true;
    fakes().screen_text_takes = true;
    OT_TYPE ot[1];
    ClearOTagR(ot, 1);
    alignas(8) uint8_t packets[64];
    const uint8_t empty[] = {0};
    const uint8_t word[] = {'W', 0};
    hd_text_draw(packets, packets + sizeof packets, ot, empty, 1, 0, 0, 0);
    // Eight bytes cannot hold an SPRT.
    hd_text_draw(packets, packets + 8, ot, word, 1, 0, 0, 0);  // no room for the HD sprite
    EXPECT_EQ(2u, FieldServices::get().of("text").size());
    // The hook would have taken either text, so an empty list shows that it was not asked.
    EXPECT_TRUE(fakes().screen_texts.empty());
}

}  // namespace
}  // namespace menu_test
