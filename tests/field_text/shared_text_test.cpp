// The shared texts and numbers as immediate sprites, the number texts with their minus sign and large
// values, the names within their fields, and the items collected for a dialog.
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace kesh::test {
namespace {

// The packets linked into an entry, in the order they are processed.
std::vector<const P_TAG *> chain(const OT_TYPE &entry) {
    // The entry must have been cleared first, since its tag is followed at once. A cleared entry
    // leads straight to the terminator and gives an empty list.
    std::vector<const P_TAG *> out;
    // The table's terminator ends the chain.
    for (uint64_t at = entry.tag; reinterpret_cast<const P_TAG *>(at)->addr != PSRT_PACKET_END;
         at = reinterpret_cast<const P_TAG *>(at)->addr) {
        out.push_back(reinterpret_cast<const P_TAG *>(at));
    }
    return out;
}

// The UI table with its minus sign (entry 16) as given.
void minus_sign(const Bytes &sign) {
    // Zeroing the table also ends the sign's text when the given bytes have no terminator of their
    // own.
    std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
    constexpr uint16_t kAt = 64;
    // Entry 16 is a two-byte offset at byte 32, low byte first. Only the low byte is written and
    // the high one stays 0, so the offset has to be below 256.
    g_field_ui_text_table[32] = kAt;
    std::memcpy(g_field_ui_text_table + kAt, sign.data(), sign.size());
}

// Draws into a one-entry table from the start of the first primitive buffer, so a returned cursor
// can be compared with area() plus the packets expected.
class SharedText : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        // The scratch state outlives a single draw, so it is reset with the table; the alignment
        // test calls SetUp again for each of its cases.
        field_text_reset_scratch();
        ClearOTagR(&entry_, 1);
    }
    uint8_t *area() { return static_cast<uint8_t *>(field_workspace().primitive_buffers[0]); }

    OT_TYPE entry_{};
};

TEST_F(SharedText, ATextIsItsSpritesAfterOneDrawModeAlignedOnX) {
    const Bytes long_text = text("MMMMMMMMMMMMMMMMMMMMMMMMM{00}");  // 300 pixels: sprites of 256 and 44
    struct Case {
        int32_t flags;
        int32_t first_x;
    };
    // Right alignment takes off the full 300 pixels; centring takes off half of each sprite, 128 +
    // 22 = 150. The unknown value 7 falls back to left.
    for (const Case c : {Case{kFieldTextLeft, 160}, Case{kFieldTextRight, 160 - 300},
                         Case{kFieldTextCentred, 160 - 128 - 22}, Case{7, 160}}) {
        SetUp();
        // Both sprites share one draw mode packet, so the cursor moves by two sprites and a single
        // page.
        uint8_t *next = field_draw_text(area(), &entry_, long_text.data(), 4, 160, 50, c.flags);
        EXPECT_EQ(area() + 2 * sizeof(SPRT) + sizeof(DR_TPAGE), next);
        const std::vector<const P_TAG *> packets = chain(entry_);
        ASSERT_EQ(3u, packets.size());
        // In 0x1F the low four bits give 15 * 64 = 960 for x and bit 4 gives 256 for y, the page
        // the text's sprites are taken from.
        EXPECT_EQ(0xE100001Fu, reinterpret_cast<const DR_TPAGE *>(packets[0])->code[0]) << "processed first";
        // Linked at the head one after the other: the second sprite comes first.
        const auto *second = reinterpret_cast<const SPRT *>(packets[1]);
        const auto *first = reinterpret_cast<const SPRT *>(packets[2]);
        EXPECT_EQ(c.first_x, first->x0) << "flags " << c.flags;
        // A sprite's u is one byte, so 256 pixels is the widest run it can take from a page; the
        // remaining 44 follow directly to the right.
        EXPECT_EQ(c.first_x + 256, second->x0);
        EXPECT_EQ(44, second->w);
        for (const SPRT *s : {first, second}) {
            EXPECT_EQ(0x64, s->code);
            // At 0x80 the GPU leaves a texture's colours unchanged, neither darker nor brighter.
            EXPECT_EQ(0x80, s->r0);
            EXPECT_EQ(0x80, s->g0);
            EXPECT_EQ(0x80, s->b0);
            EXPECT_EQ(50, s->y0);
        }
    }
}

TEST_F(SharedText, AnEmptyTextDrawsNothing) {
    // Not even the draw mode is written: the cursor comes back as it was, for a text that ends at
    // once as for a null one.
    EXPECT_EQ(area(), field_draw_text(area(), &entry_, text("{00}").data(), 0, 10, 10, kFieldTextOutline));
    EXPECT_EQ(area(), field_draw_text(area(), &entry_, nullptr, 0, 10, 10, 0));
    EXPECT_TRUE(chain(entry_).empty());
}

TEST_F(SharedText, ATextThatWouldRunPastTheFrameHalfIsLeftOut) {
    // There is room for the one sprite of "AB" but not for the draw mode after it. The text is
    // dropped whole rather than written in part.
    uint8_t *near_end = static_cast<uint8_t *>(field_workspace().primitive_buffers[1]) - sizeof(SPRT);
    EXPECT_EQ(near_end, field_draw_text(near_end, &entry_, text("AB{00}").data(), 0, 10, 10, 0));
    EXPECT_TRUE(chain(entry_).empty());
}

TEST_F(SharedText, NumbersDrawTheirTexts) {
    uint8_t *next = field_draw_number(&entry_, area(), 1234, 0, 10, 20, kFieldTextLeft);
    EXPECT_EQ(area() + sizeof(SPRT) + sizeof(DR_TPAGE), next);
    // Packet 0 is the draw mode, so the number's sprite is packet 1.
    const auto *sprite = reinterpret_cast<const SPRT *>(chain(entry_)[1]);
    EXPECT_EQ(32, sprite->w) << "four narrow digits of 8";
    // The second number is written over the first one's packets at the same address, so the table
    // must let go of them first.
    ClearOTagR(&entry_, 1);
    field_text_reset_scratch();
    field_draw_number_wide(&entry_, area(), 12, 0, 10, 20, kFieldTextLeft);
    EXPECT_EQ(24, reinterpret_cast<const SPRT *>(chain(entry_)[1])->w) << "two wide digits of 12";
}

TEST(NumberText, DigitsMinusSignAndTheFirstPlaceOfLargeValues) {
    // The formatter takes its minus sign from the UI table, so the table is filled before the
    // first negative value.
    minus_sign(text("{19}{2D}{00}"));
    struct Case {
        int32_t value;
        int32_t wide;
        Bytes expected;
    };
    // The last seven digits are written one by one and what lies above them goes into a single
    // character, 48 + value / 10,000,000. For 123456789 that is 48 + 12 = 0x3C, then 3456789. Wide
    // digits are pairs of 0x1D and the digit's value.
    const Case cases[] = {
        {0, 0, text("0")},
        {-5, 0, text("{19}{2D}5")},
        {9'999'999, 0, text("9999999")},
        {10'000'005, 0, text("10000005")},
        {123'456'789, 0, text("{3C}3456789")},
        {7, 1, text("{1D}{07}")},
        {-10, 1, text("{19}{2D}{1D}{01}{1D}{00}")},
        {-2'147'483'647 - 1, 0, Bytes{static_cast<uint8_t>(48 + 214), '7', '4', '8', '3', '6', '4', '8'}},
    };
    for (const Case &c : cases) {
        std::array<uint8_t, 40> text_bytes;
        // A filler that is neither a digit nor a terminator, so bytes left unwritten can be told
        // apart.
        text_bytes.fill(0xAA);
        // The result points to the last character, not to the terminator; hence last + 1 as the
        // end of the text and last[1] for the 0.
        const uint8_t *last = field_format_number(text_bytes.data(), c.value, c.wide);
        Bytes expected = c.expected;
        if (c.value == -2'147'483'647 - 1) {
            // The lowest value has no positive counterpart in 32 bits. Its first character is 48 +
            // 214 = 262, which wraps to 6 in a byte, and the sign is put in front here.
            expected.insert(expected.begin(), {0x19, 0x2D});
        }
        const uint8_t *first = text_bytes.data();
        EXPECT_EQ(expected, Bytes(first, last + 1)) << c.value;
        EXPECT_EQ(0, last[1]) << c.value;
    }
}

TEST(NumberText, ALongMinusSignFromTheDiscIsCutToTheNumbersRoom) {
    // Forty dashes are more than either kind of number text has room for.
    minus_sign(Bytes(40, '-'));
    std::array<uint8_t, 40> narrow;
    narrow.fill(0xAA);
    const uint8_t *last = field_format_number(narrow.data(), -12'345'678, 0);
    // The last character sits at size - 2 and the terminator at size - 1, so the byte at the size
    // itself must still hold the filler.
    EXPECT_EQ(narrow.data() + kFieldNumberTextBytes - 2, last);
    EXPECT_EQ(0xAA, narrow[kFieldNumberTextBytes]);
    std::array<uint8_t, 40> wide;
    wide.fill(0xAA);
    last = field_format_number(wide.data(), -12'345'678, 1);
    EXPECT_EQ(wide.data() + kFieldWideNumberTextBytes - 2, last);
    EXPECT_EQ(0xAA, wide[kFieldWideNumberTextBytes]);
}

TEST(Names, LengthsCountWholeCharactersWithinTheField) {
    // The length is in bytes: a two-byte character and two single ones make 4.
    EXPECT_EQ(4, field_name_byte_length(text("{19}{41}AB{00}").data()));
    EXPECT_EQ(4, field_name_byte_length_sized(text("{19}{41}AB{00}").data(), 10));
    // A name that fills its field has no terminator: its length is the field, not what lies after it.
    const Bytes full = text("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The text has 26 letters, but the unsized call stops at its field of 24.
    EXPECT_EQ(24, field_name_byte_length(full.data()));
    EXPECT_EQ(20, field_name_byte_length_sized(full.data(), 20));
    // A two-byte character cut by the field's end does not count.
    EXPECT_EQ(2, field_name_byte_length_sized(text("AB{19}{41}").data(), 3));
}

TEST(Names, CopiesAndAppendsStayInsideBothFields) {
    const Bytes full = text("ABCDEFGHIJKLMNOPQRSTUVWX");  // 24 bytes, no terminator
    std::array<uint8_t, 32> destination;
    destination.fill(0xAA);
    // The smaller limit wins: 21 bytes of destination hold 20 characters and the terminator,
    // though the source has 24.
    EXPECT_EQ(20, field_copy_name_sized(destination.data(), 21, full.data(), 24));
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 20), Bytes(destination.data(), destination.data() + 20));
    EXPECT_EQ(0, destination[20]);
    EXPECT_EQ(0xAA, destination[21]);

    destination.fill(0xAA);
    EXPECT_EQ(23, field_copy_name(destination.data(), full.data())) << "24 bytes hold 23 and the terminator";
    EXPECT_EQ(0, destination[23]);
    EXPECT_EQ(0xAA, destination[24]);

    // A two-byte character that does not fit whole ends the copy before it.
    const Bytes two_byte = text("ABC{19}{41}{00}");
    // Five bytes leave four for characters; ABC and the two-byte character would need five, so the
    // copy ends after three.
    EXPECT_EQ(3, field_copy_name_sized(destination.data(), 5, two_byte.data(), two_byte.size()));
    EXPECT_EQ(0, destination[3]);

    std::array<uint8_t, 8> room{};
    std::memcpy(room.data(), text("AB{00}").data(), 3);
    // The result is the new total length, not what was added: AB and five more letters fill 7 of
    // the 8 bytes, and the last is the terminator.
    EXPECT_EQ(7, field_append_name_sized(room.data(), room.size(), full.data(), full.size()));
    EXPECT_EQ(text("ABABCDE{00}"), Bytes(room.begin(), room.end()));
    // A destination that is full already is left as it is.
    const std::array<uint8_t, 8> before = room;
    // Overwrites the terminator, so the name now fills its field of 8 and the append has no room
    // even for Q.
    room[7] = 'Z';
    EXPECT_EQ(8, field_append_name_sized(room.data(), room.size(), text("Q{00}").data(), 2));
    // Only the first seven bytes are compared, because the eighth was changed above on purpose.
    EXPECT_EQ(Bytes(before.begin(), before.begin() + 7), Bytes(room.begin(), room.begin() + 7));
}

class DialogItems : public ::testing::Test {
protected:
    // Setting the count to 0 is enough to empty the list, since listed() reads no entry at or
    // beyond it.
    void SetUp() override { g_field_dialog_item_count = 0; }
    static std::vector<std::pair<const uint8_t *, int>> listed() {
        std::vector<std::pair<const uint8_t *, int>> out;
        for (int i = 0; i < g_field_dialog_item_count; ++i) {
            out.emplace_back(g_field_dialog_item_texts[i], g_field_dialog_item_quantities[i]);
        }
        return out;
    }
};

TEST_F(DialogItems, TenAreListedAndAnEleventhIsIgnored) {
    const Bytes name = text("A{00}");
    for (int i = 0; i < 11; ++i) {
        field_append_dialog_item(name.data(), i);
    }
    EXPECT_EQ(10, g_field_dialog_item_count);
    // The eleventh call passed 10, so a 9 in the last place shows that it was dropped and did not
    // replace the tenth.
    EXPECT_EQ(9, g_field_dialog_item_quantities[9]);
}

TEST_F(DialogItems, TheSameTextsWithQuantitiesMergeIntoTheFirstByPointerNotByContent) {
    const Bytes herb = text("HERB{00}");
    // The same letters at another address. The list keeps the pointers it is given, so this counts
    // as a different text, and the buffers must live as long as the list is used.
    const Bytes other_herb = text("HERB{00}");
    const Bytes sword = text("SWORD{00}");
    field_append_dialog_item(sword.data(), 0);
    field_append_dialog_item(herb.data(), 200);
    field_append_dialog_item(other_herb.data(), 1);
    field_append_dialog_item(herb.data(), 100);
    field_append_dialog_item(sword.data(), 0);
    field_append_dialog_item(herb.data(), 3);
    field_merge_dialog_items();
    // Quantities are bytes, so 200 + 100 + 3 = 303 wraps to 47. The merged entry stays at its
    // first place and the later ones close up. The two swords have quantity 0 and are not merged.
    EXPECT_EQ((std::vector<std::pair<const uint8_t *, int>>{
                  {sword.data(), 0}, {herb.data(), (200 + 100 + 3) % 256}, {other_herb.data(), 1}, {sword.data(), 0}}),
              listed());
}

}  // namespace
}  // namespace kesh::test
