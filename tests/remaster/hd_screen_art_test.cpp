// The HD screens' shared rules, the ring menu's icon pieces and tab offsets, and the dialog record with the
// label a recorded line makes from the colours in video memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster.h"
#include "src/remaster/vram_shadow.h"
#include "psrt/gpu_types.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/run_program.h"

// The host's display calls, which the menu's close makes: not reached by these cases.
DISPENV *kesh_graphics_set_display(DISPENV *env) { return env; }
// The code under test links against this call, so the case file has to define it. It hands env
// back unchanged and ignores the rectangle.
DISPENV *kesh_graphics_default_display(DISPENV *env, int, int, int, int) { return env; }

namespace {

// All 54 margins go to the Python model in one run as a comma-separated list. It answers two
// numbers per margin, so margin m is found at 2m and 2m + 1.
TEST(HdScreenArt, TheBackgroundSpreadOfEveryMarginEqualsTheModel) {
    std::string margins;
    for (int m = 0; m <= 53; ++m) {
        margins += (m == 0 ? "" : ",") + std::to_string(m);
    }
    const std::vector<int32_t> model = kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_spread_model.py", margins);
    ASSERT_EQ(model.size(), 54u * 2);
    for (int m = 0; m <= 53; ++m) {
        // Both start at -1, so a value the call leaves unwritten shows up as a mismatch instead of
        // passing by an earlier margin's result.
        int spread[2] = {-1, -1};
        kesh_remaster_background_spread(m, spread);
        EXPECT_EQ(spread[0], model[2 * m]) << "margin " << m;
        EXPECT_EQ(spread[1], model[2 * m + 1]) << "margin " << m;
    }
    // With no margin the spread is 1440 HD pixels from x 240. That is 4.5 HD pixels for each of
    // the console's 320 columns.
    int centre[2];
    kesh_remaster_background_spread(0, centre);
    EXPECT_EQ(centre[0], 240);
    EXPECT_EQ(centre[1], 1440);
}

TEST(HdScreenArt, MenuTabOffsetsAndIconPieces) {
    struct Tab {
        int column, row, x, y;
    };
    // Column 2 and column 7 are expected at the same offset although their rows differ.
    for (const Tab &t : {Tab{0, 3, -36, 57}, Tab{1, 0, 10, 0}, Tab{2, 5, -11, 203}, Tab{7, 1, -11, 203}}) {
        int x = 0;
        int y = 0;
        kesh_remaster_menu_tab_xy(t.column, t.row, &x, &y);
        EXPECT_EQ(x, t.x) << t.column;
        EXPECT_EQ(y, t.y) << t.column;
    }
    struct Icon {
        int icon, mirror;
        const char *label;
        int x0;
    };
    // The rectangle is x, y, width and height. The piece keeps its height but is 34 wide instead
    // of 32, so x runs from 100 to 134. The equipment icon starts 2 further right, at 102.
    const int rect[4] = {100, 40, 32, 16};
    for (const Icon &c : {Icon{6, 1, "pet_stat", 100}, Icon{6, 0, "pet", 100}, Icon{5, 0, "equip", 102},
                          Icon{24, 1, "event", 100}, Icon{111, 0, "2p_female", 100}}) {
        KeshRemasterPart part;
        ASSERT_EQ(kesh_remaster_menu_icon_part(c.icon, c.mirror, rect, &part), 1) << c.icon;
        EXPECT_STREQ(part.label, c.label);
        EXPECT_STREQ(part.file, "micon_jp.psb.m");  // no remaster text in use: the disc's Japanese
        // Corners go top left, top right, bottom left, bottom right, as x and y pairs.
        const int xy[8] = {c.x0, 40, c.x0 + 34, 40, c.x0, 56, c.x0 + 34, 56};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(part.xy[i], xy[i]) << c.icon << " corner word " << i;
        }
    }
    KeshRemasterPart part;
    // Icons 19 and 0 have no HD piece, which this call answers with 0 and not with a negative
    // number.
    EXPECT_EQ(kesh_remaster_menu_icon_part(19, 0, rect, &part), 0);
    EXPECT_EQ(kesh_remaster_menu_icon_part(0, 0, rect, &part), 0);
}

// Colour words of a colour table: fill and shadow pairs from x 2 on, 15-bit.
void upload_colours(int clut_x, int clut_y, const std::vector<uint16_t> &pairs) {
    // A row holds 16 words and the first two stay 0, so at most 14 given words fit and the loop
    // drops the rest. The table's x counts in steps of 16 pixels: clut_x 3 is uploaded at x 48.
    std::vector<uint16_t> row(16, 0);
    for (size_t i = 0; i < pairs.size() && i + 2 < row.size(); ++i) {
        row[i + 2] = pairs[i];
    }
    kesh_gpu_image_loaded(clut_x * 16, clut_y, 16, 1, row.data());
}

// The string is built from the answered length. A negative answer becomes "(none)", which no
// expected label can equal because those begin with a percent sign.
std::string label_of(int window, int line, int clut_x, int clut_y) {
    char label[320];
    const int n = kesh_remaster_dialog_label(window, line, clut_x, clut_y, label, sizeof label);
    return n < 0 ? std::string("(none)") : std::string(label, static_cast<size_t>(n));
}

// The recorded lines live outside the fixture and outlast a test, so all four windows are emptied
// before each one.
class DialogRecord : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_remaster_set_found("/nonexistent-remaster");
        for (int w = 0; w < 4; ++w) {
            kesh_remaster_text_window_clear(w);
        }
    }
    void TearDown() override { kesh_remaster_set_found(nullptr); }
};

TEST_F(DialogRecord, ALineRecordedGlyphByGlyphMakesItsLabelFromTheShadowsColours) {
    // White on black, then red (0x001F) on black for colour 1.
    upload_colours(3, 480, {0x7FFF, 0x0000, 0x001F, 0x0000});
    const char *word = "Hi";
    for (int i = 0; word[i] != 0; ++i) {
        kesh_remaster_text_window_record(1, 2, 8 * i, static_cast<uint8_t>(word[i]), 0);
    }
    kesh_remaster_text_window_record(1, 2, 16, 32, 0);
    kesh_remaster_text_window_record(1, 2, 24, 0xE9, 1);  // é, after a blank
    kesh_remaster_text_window_record(1, 2, 32, '!', 1);
    // Byte 2 with a number and a semicolon moves the pen, and byte 1 with a digit changes the
    // colour. The blank at x 16 leaves no character, just the pen move before é. The escapes stand
    // in literals of their own because "\x0227" would be read as one long hex escape.
    const std::string expected = std::string("%FFFFFF000000FF0000000000|Hi") + "\x02" + "27;" + "\x01" + "1" +
                                 "\xC3\xA9!" + "\x02" + "33;";
    EXPECT_EQ(label_of(1, 2, 3, 480), expected);
}

TEST_F(DialogRecord, RedrawingFromAnXDropsTheGlyphsFromThere) {
    for (int x : {0, 8, 16, 24}) {
        kesh_remaster_text_window_record(0, 0, x, 'a' + x / 8, 0);
    }
    // The line holds a, b, c and d at 0, 8, 16 and 24. A glyph at 10 removes those at 16 and 24
    // and keeps the one at 8, which gives "abz".
    kesh_remaster_text_window_record(0, 0, 10, 'z', 0);
    upload_colours(0, 500, {0x7FFF, 0x0000});
    EXPECT_EQ(label_of(0, 0, 0, 500), std::string("%FFFFFF000000|abz") + "\x02" + "6;");
}

TEST_F(DialogRecord, LinesThatCannotBeDrawnInHdAndWindowsOutOfRange) {
    upload_colours(0, 500, {0x7FFF, 0x0000});
    EXPECT_EQ(label_of(0, 0, 0, 500), "(none)");  // no glyphs
    kesh_remaster_text_window_record(0, 0, 0, 32, 0);
    EXPECT_EQ(label_of(0, 0, 0, 500), "(none)");  // only blanks
    kesh_remaster_text_window_glyph(0, 1, 0, 0x41, 0);  // the game's glyph: no code point
    EXPECT_EQ(label_of(0, 1, 0, 500), "(none)");
    // Windows run from 0 to 3, so recording, clearing and scrolling window 4 must all be harmless
    // and leave no label.
    kesh_remaster_text_window_record(4, 0, 0, 'a', 0);
    kesh_remaster_text_window_clear(4);
    kesh_remaster_text_window_scroll(4);
    EXPECT_EQ(label_of(4, 0, 0, 500), "(none)");
    // Scrolling moves line 1 up and empties line 7.
    kesh_remaster_text_window_record(2, 1, 0, 'q', 0);
    kesh_remaster_text_window_record(2, 7, 0, 'w', 0);
    kesh_remaster_text_window_scroll(2);
    EXPECT_EQ(label_of(2, 0, 0, 500), std::string("%FFFFFF000000|q") + "\x02" + "6;");
    EXPECT_EQ(label_of(2, 6, 0, 500), std::string("%FFFFFF000000|w") + "\x02" + "6;");
    EXPECT_EQ(label_of(2, 7, 0, 500), "(none)");
    // A full line marks its end and records no more.
    for (int x = 0; x <= 128; ++x) {
        kesh_remaster_text_window_record(3, 0, x, 'a', 0);
    }
    EXPECT_EQ(label_of(3, 0, 0, 500), "(none)");
    // Here the advance comes back as the last argument, unchanged.
    EXPECT_EQ(kesh_remaster_text_window_advance(0, 0, 0, 65, 7), 7);
}

}  // namespace
