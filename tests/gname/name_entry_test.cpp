// The name entry on tables the test writes: start-up, accepting and cancelling, suggested names, the grid
// and its cells, category paging, the clipboard, the image upload, and tables that point outside the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "tests/support/gname_fakes.h"
#include "tests/support/gname_tables.h"
#include "tests/support/tim.h"

// The pad word the screen reads its buttons from; tick writes it before every frame.
extern int32_t g_pad_input;

namespace {

using gname_test::g_sounds;
using gname_test::g_uploads;
// The fakes' record of drawn texts. tick empties it, so it holds the last frame's texts only.
std::vector<gname_test::Text> &gname_texts = gname_test::g_texts;

// The mark of a category with no kanji, in place of an index into the offsets table.
constexpr uint32_t kEmpty = 255;

// Later tests name records by number, and the numbers follow from the order of the pushes: 0 to 11
// are A to L, 12 is "a", 13 is "1", and 14 to 63 are C0 to C49. Category n's name is therefore
// record 14 + n; adding a record in between shifts them all and the panel bounds in SetUp with
// them.
kesh::test::GnamePanelTables tables() {
    kesh::test::GnamePanelTables t;
    for (char c = 'A'; c <= 'L'; ++c) {
        t.panel.push_back(std::string(1, c));  // panel 0: 12 cells, the last at row 1, column 1
    }
    t.panel.push_back("a");  // panel 1
    t.panel.push_back("1");  // panel 2
    for (int c = 0; c < 50; ++c) {
        t.panel.push_back("C" + std::to_string(c));  // the category names
    }
    // Each kanji is one glyph of two bytes, led by 0x19, so deleting or typing one must handle
    // both bytes together.
    t.kanji = {"\x19\x01", "\x19\x02", "\x19\x03"};
    t.history = {"Golem"};
    // Each text carries its own index, which lets a test read from the typed name which record was
    // drawn.
    for (int r = 0; r < 256; ++r) {
        t.random.push_back("R" + std::to_string(r));
    }
    return t;
}

// SetUp writes the tables, begin starts the screen on a given name, settle passes the start-up
// delay and tick runs one frame. begin has to come before any tick, since it points the screen at
// name_ and runs gname_init.
class NameEntry : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::GnamePanelLayout at{};
        const kesh::test::Bytes block = kesh::test::gname_panel_block(tables(), kGnameDataBytes, &at);
        // A fatal check, so a block of the wrong size is never copied over the screen's data.
        ASSERT_EQ(kGnameDataBytes, block.size());
        std::memcpy(g_panel_data_base, block.data(), block.size());
        // Panel p holds the records from word p up to, but not including, word p + 1: panel 0 has
        // 0 to 11, panel 1 only 12, panel 2 only 13, and the category names run from 14 to 63.
        const uint32_t panel_words[5] = {0, 12, 13, 14, 64};
        std::memcpy(g_panel_char_offsets, panel_words, sizeof panel_words);
        for (uint32_t &e : g_kanji_cat_entries) {
            e = kEmpty;
        }
        g_kanji_cat_entries[9] = 0;  // category 9: kanji 0 and 1; category 0: kanji 2
        g_kanji_cat_entries[0] = 1;
        // A category's entry e covers kanji from word e up to word e + 1. Category 9 has entry 0
        // and so kanji 0 and 1; category 0 has entry 1 and so kanji 2 alone.
        const uint32_t kanji_words[3] = {0, 2, 3};
        std::memset(g_kanji_entry_offsets, 0, sizeof g_kanji_entry_offsets);
        std::memcpy(g_kanji_entry_offsets, kanji_words, sizeof kanji_words);
        for (size_t i = 0; i < kGnameGlyphs; ++i) {
            g_glyph_table[i] = {static_cast<uint8_t>(i), 0, 8, 8, static_cast<uint32_t>(i)};
        }
        for (size_t i = 0; i < kGnameTabEntries; ++i) {
            // Two values share the first field: the position in the low bits and the sprite above
            // them. Shifting binds tighter than |, so only the sprite is shifted; for i = 4 the
            // parts are 60 and 13.
            g_tab_cursor_pos[i] = {static_cast<uint16_t>((20 + 10 * i) | (12 + i % 3) << TabCursorEntry::kSpriteShift),
                                   30, static_cast<uint8_t>(4 + i)};
        }
        kesh::test::TimImage image;
        image.flags = 1 | kesh::test::TimImage::kHasPalette;
        image.palette = kesh::test::tim_block(0, 0, 256, 1);
        // Two zeros, a colour without bit 15 and one that already has it: the cases the upload
        // test tells apart.
        image.palette->words[0] = 0;
        image.palette->words[1] = 0x7FFF;
        image.palette->words[2] = 0x8001;
        image.palette->words[3] = 0;
        image.pixels = kesh::test::tim_block(0, 0, 8, 4);
        const kesh::test::Bytes tim = kesh::test::tim_bytes(image);
        // Cleared first, so that nothing of an earlier image is left behind the new one.
        std::memset(g_name_entry_tim, 0, sizeof g_name_entry_tim);
        std::memcpy(g_name_entry_tim, tim.data(), tim.size());
        gname_test::g_high_definition = 0;
    }

    // The screen set up as gname_run sets it up, with `initial` as the initial name.
    void begin(const std::string &initial, int32_t allow_cancel = 1, int32_t source = GNAME_SRC_RAND_PRIMARY,
               int32_t history = 0, const std::string &custom = "") {
        // The buffers are cleared before the copies because the copies bring no terminator; the
        // zero that ends each text comes from here.
        std::memset(name_, 0, sizeof name_);
        std::memset(g_initial_name, 0, sizeof g_initial_name);
        std::memcpy(g_initial_name, initial.data(), initial.size());
        std::memset(g_custom_name_buf, 0, sizeof g_custom_name_buf);
        std::memcpy(g_custom_name_buf, custom.data(), custom.size());
        // Set before gname_init, so the screen works on name_ from the start and the tests can
        // read the result there.
        g_active_name = name_;
        g_allow_empty_cancel = allow_cancel;
        g_name_source_mode = source;
        g_history_name_idx = history;
        g_overlay_result = GNAME_RESULT_PENDING;
        render_.frame_parity = 0;
        gname_init();
        // Drops whatever start-up played, so a test sees only the sounds its own input causes.
        g_sounds.clear();
    }
    void tick(uint32_t buttons) {
        // The ordering table and the packet cursor start afresh each frame. Without this the
        // packets of a long run of ticks would pile up in the fixed buffer.
        ClearOTagR(render_.ot, RenderContext::kOrderingTableEntries);
        render_.prim_cursor = reinterpret_cast<uint8_t *>(render_.packets);
        // The buttons count as pressed in this frame alone: two ticks in a row with the same
        // button act twice, as the clipboard test's R2 does.
        g_pad_input = static_cast<int32_t>(buttons);
        gname_texts.clear();
        gname_tick(&render_);
    }
    // Past the 40 frames in which only start acts.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            tick(0);
        }
        g_sounds.clear();
    }
    std::string name() const { return reinterpret_cast<const char *>(name_); }

    uint8_t name_[32]{};
    RenderContext render_{};
};

TEST_F(NameEntry, StartActsDuringTheStartupDelayAndOnlyOnANonBlankName) {
    struct Case {
        std::string initial;
        int32_t result;
        int32_t sound;
    } cases[] = {
        {"Ann", GNAME_RESULT_CONFIRM, GNAME_SFX_CONFIRM},
        {"   ", GNAME_RESULT_PENDING, GNAME_SFX_ERROR},
        {"", GNAME_RESULT_PENDING, GNAME_SFX_ERROR},
        {" A", GNAME_RESULT_CONFIRM, GNAME_SFX_CONFIRM},
    };
    for (const Case &c : cases) {
        begin(c.initial);
        // There is no settle before this, so start is tried on the very first frame. Spaces alone
        // count as blank, while one letter after a space is enough.
        tick(SCREEN_BUTTON_START);
        EXPECT_EQ(c.result, g_overlay_result) << "'" << c.initial << "'";
        EXPECT_EQ(std::vector<int32_t>{c.sound}, g_sounds) << "'" << c.initial << "'";
    }
    // Start with another button held is not start.
    begin("Ann");
    // The delay is over, so the second button is the only thing that can hold start back.
    settle();
    tick(SCREEN_BUTTON_START | SCREEN_BUTTON_SQUARE);
    EXPECT_EQ(GNAME_RESULT_PENDING, g_overlay_result);
}

TEST_F(NameEntry, NothingButStartActsBeforeTheDelayEnds) {
    begin("Ann");
    // Both buttons would show if they acted: cross would shorten the name and down would leave the
    // accept button. The idle tick after the loop is frame 40, and the cross that follows is the
    // first to count.
    for (int i = 0; i < 39; ++i) {
        tick(SCREEN_BUTTON_CROSS | SCREEN_BUTTON_DOWN);
    }
    EXPECT_EQ("Ann", name());
    EXPECT_EQ(GNAME_MODE_ACTION_OK, g_navigation_mode);
    tick(0);
    tick(SCREEN_BUTTON_CROSS);
    EXPECT_EQ("An", name());
}

TEST_F(NameEntry, CrossCancelsAnEmptyNameOnlyWhenAllowed) {
    // A cross on an empty name cancels or does nothing; otherwise it deletes the last glyph. The
    // last case is one two-byte glyph, which goes in a single press, leaving no stray lead byte.
    // The cancel sound plays in all four cases, even where nothing changes.
    struct Case {
        std::string initial;
        int32_t allow;
        int32_t result;
        std::string left;
    } cases[] = {
        {"", 1, GNAME_RESULT_CANCEL, ""},
        {"", 0, GNAME_RESULT_PENDING, ""},
        {"Ab", 1, GNAME_RESULT_PENDING, "A"},
        {"\x19" "x", 0, GNAME_RESULT_PENDING, ""},
    };
    for (const Case &c : cases) {
        begin(c.initial, c.allow);
        settle();
        tick(SCREEN_BUTTON_CROSS);
        EXPECT_EQ(c.result, g_overlay_result) << c.initial << " " << c.allow;
        EXPECT_EQ(c.left, name()) << c.initial << " " << c.allow;
        EXPECT_EQ(std::vector<int32_t>{GNAME_SFX_CANCEL}, g_sounds);
    }
}

TEST_F(NameEntry, AcceptRefusesABlankName) {
    for (const auto &[initial, result] : {std::pair<std::string, int32_t>{"  ", GNAME_RESULT_PENDING},
                                          {" A", GNAME_RESULT_CONFIRM}}) {
        begin(initial);
        settle();
        // The cursor starts on the accept button, so circle presses it. The button is drawn
        // pressed for the refused name too.
        tick(SCREEN_BUTTON_CIRCLE);
        EXPECT_EQ(result, g_overlay_result) << "'" << initial << "'";
        EXPECT_EQ(2, g_activated_entry);  // the accept button drawn pressed
    }
}

TEST_F(NameEntry, SuggestTakesTheSourceRecordOnlyWhenItLiesInItsTable) {
    // first_char is compared with the whole name. The history table holds a single record, so
    // index 0 is found while 5 and 129 are not, and an index or source that leads nowhere leaves
    // the name as it was.
    struct Case {
        const char *what;
        int32_t source;
        int32_t history;
        std::string first_char;
    } cases[] = {
        {"history record", GNAME_SRC_HISTORY, 0, "Golem"},
        {"history index 129", GNAME_SRC_HISTORY, 129, "Init"},
        {"history index past the table", GNAME_SRC_HISTORY, 5, "Init"},
        {"custom", GNAME_SRC_CUSTOM, 0, "Cust"},
        {"other source", 7, 0, "Init"},
    };
    for (const Case &c : cases) {
        begin("Init", 1, c.source, c.history, "Cust");
        settle();
        // Two steps right from accept reach the suggest button. The assertion after them stops the
        // test if the layout differs, so circle never presses another button.
        tick(SCREEN_BUTTON_RIGHT);
        tick(SCREEN_BUTTON_RIGHT);
        ASSERT_EQ(GNAME_MODE_ACTION_RANDOM, g_navigation_mode);
        tick(SCREEN_BUTTON_CIRCLE);
        EXPECT_EQ(c.first_char, name()) << c.what;
    }
    // Each random source has its own half of the 256 records.
    for (const auto &[source, low, high] : {std::tuple{GNAME_SRC_RAND_PRIMARY, 0, 127}, {GNAME_SRC_RAND_ALT, 128, 255}}) {
        begin("Init", 1, source);
        settle();
        g_navigation_mode = GNAME_MODE_ACTION_RANDOM;
        for (int i = 0; i < 8; ++i) {
            tick(SCREEN_BUTTON_CIRCLE);
            tick(0);
            ASSERT_EQ('R', name()[0]);
            // The number behind the R is the record's index: "R200" gives 200, which only the
            // second source may draw. Eight draws check the range, not how the choices are spread.
            const int r = std::stoi(name().substr(1));
            EXPECT_LE(low, r);
            EXPECT_GE(high, r);
        }
    }
}

TEST_F(NameEntry, GridMovesOntoEmptyCellsButTypesOnlyFilledOnes) {
    begin("");
    settle();
    tick(SCREEN_BUTTON_DOWN);  // from accept into the grid
    ASSERT_EQ(GNAME_MODE_GRID, g_navigation_mode);
    EXPECT_EQ(0, g_char_cursor);
    // The last record is 11, and with ten cells to a row that is row 1, column 1.
    EXPECT_EQ(1, g_char_last_row);
    EXPECT_EQ(1, g_char_last_col);
    tick(SCREEN_BUTTON_DOWN);  // the second-to-last row down onto the last
    // One row down is ten cells on, from 0 to 10, which holds K.
    EXPECT_EQ(10, g_char_cursor);
    tick(SCREEN_BUTTON_CIRCLE);
    EXPECT_EQ("K", name());
    tick(SCREEN_BUTTON_RIGHT);
    tick(SCREEN_BUTTON_RIGHT);  // onto cell 12, past the last record
    // Cell 12 is in the grid though the panel's records end at 11, so the cursor may stand there
    // but circle types nothing and makes no sound.
    EXPECT_EQ(12, g_char_cursor);
    g_sounds.clear();
    tick(SCREEN_BUTTON_CIRCLE);
    EXPECT_EQ("K", name());
    EXPECT_TRUE(g_sounds.empty());
    tick(SCREEN_BUTTON_DOWN);  // the last row goes no lower
    EXPECT_EQ(12, g_char_cursor);
    EXPECT_TRUE(g_sounds.empty());
    // From 12 the first press goes to cell 2 and the second leaves the grid.
    tick(SCREEN_BUTTON_UP);
    tick(SCREEN_BUTTON_UP);  // up from the top row: to accept
    EXPECT_EQ(GNAME_MODE_ACTION_OK, g_navigation_mode);
}

TEST_F(NameEntry, TypingStopsAtTenGlyphsWithTheErrorSound) {
    // Nine glyphs, so exactly one more fits. The next press is refused and the name stays as it
    // is.
    begin("ABCDEFGHI");
    settle();
    tick(SCREEN_BUTTON_DOWN);
    tick(SCREEN_BUTTON_CIRCLE);
    EXPECT_EQ("ABCDEFGHIA", name());
    EXPECT_EQ(0, g_glyph_append_anim_frame);
    g_sounds.clear();
    tick(SCREEN_BUTTON_CIRCLE);
    EXPECT_EQ("ABCDEFGHIA", name());
    EXPECT_EQ(std::vector<int32_t>{GNAME_SFX_ERROR}, g_sounds);
}

TEST_F(NameEntry, TheFlourishPlaysItsFramesOnceAndRestsOnTheFirst) {
    for (size_t f = 0; f < kGnameAnimFrames; ++f) {
        // The last value is how many ticks the frame is held. Only frame 3 has 3, so a screen that
        // ignored the durations would give a different sequence.
        g_glyph_append_anim_frames[f][0] = {0, 0, static_cast<uint8_t>(5 + f), static_cast<uint8_t>(f == 3 ? 3 : 1)};
    }
    begin("");
    settle();
    tick(SCREEN_BUTTON_DOWN);
    tick(SCREEN_BUTTON_CIRCLE);  // a glyph typed: frame 0 for 2 frames
    std::vector<int32_t> frames;
    for (int i = 0; i < 12; ++i) {
        tick(0);
        frames.push_back(g_glyph_append_anim_frame);
    }
    // The tick that typed the glyph isn't in the list, so the first 0 is the second showing of
    // frame 0. Frame 3 comes three times, and after frame 6 the animation rests on 0 instead of
    // starting over.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 3, 3, 4, 5, 6, 0, 0, 0}), frames);
    EXPECT_EQ(0, g_glyph_append_anim_timer);
}

TEST_F(NameEntry, ClipboardTakesTheLastGlyphsAndGivesThemBack) {
    begin("ABC");
    settle();
    tick(SCREEN_BUTTON_L2);
    tick(0);
    tick(SCREEN_BUTTON_L2);
    EXPECT_EQ("A", name());
    // C was taken first and B second, yet the clipboard reads "BC": each glyph goes in at the
    // front. R2 takes from the front again, which restores the name in its old order.
    EXPECT_EQ(std::string("BC"), reinterpret_cast<char *>(g_name_clipboard));
    tick(SCREEN_BUTTON_R2);
    EXPECT_EQ("AB", name());
    g_sounds.clear();
    tick(SCREEN_BUTTON_R2);
    tick(SCREEN_BUTTON_R2);  // an empty clipboard: only the move sound
    EXPECT_EQ("ABC", name());
    // The press that gives a glyph back and the press on the empty clipboard sound alike.
    EXPECT_EQ((std::vector<int32_t>{GNAME_SFX_MOVE, GNAME_SFX_MOVE}), g_sounds);

    begin("ABCDEFGHIJ");
    settle();
    // Filled by hand, as the name is already at its ten glyphs. The error sound then comes from
    // the full name and not from an empty clipboard.
    std::strcpy(reinterpret_cast<char *>(g_name_clipboard), "Z");
    tick(SCREEN_BUTTON_R2);
    EXPECT_EQ("ABCDEFGHIJ", name());
    EXPECT_EQ(std::vector<int32_t>{GNAME_SFX_ERROR}, g_sounds);
}

TEST_F(NameEntry, CategoryPagingWrapsAndSkipsEmptyCategories) {
    struct Case {
        int32_t from;
        uint32_t button;
        std::vector<int> filled;
        int32_t to;
    } cases[] = {
        {40, SCREEN_BUTTON_R1, {9}, 9},
        {41, SCREEN_BUTTON_R1, {0}, 0},
        {9, SCREEN_BUTTON_L1, {0}, 0},
        {0, SCREEN_BUTTON_L1, {41}, 41},
        {0, SCREEN_BUTTON_R1, {20}, 20},         // 10 is empty: on to 20
        {20, SCREEN_BUTTON_L1, {20, 41}, 41},    // 10 and 0 are empty: wraps to 41
        {0, SCREEN_BUTTON_R1, {}, 0},            // none filled: one round, and it stays
    };
    for (const Case &c : cases) {
        begin("");
        settle();
        // Clears the categories SetUp filled, so that only the case's own list can be landed on.
        for (uint32_t &e : g_kanji_cat_entries) {
            e = kEmpty;
        }
        for (int f : c.filled) {
            // Whether a category is skipped depends only on its entry not being 255; all filled
            // ones can share entry 1.
            g_kanji_cat_entries[f] = 1;
        }
        g_char_panel = CHAR_PANEL_KANJI;
        g_navigation_mode = GNAME_MODE_GRID;
        g_kanji_cat = c.from;
        // Not 0, so the cursor's return to the first cell on a new category can be seen.
        g_char_cursor = 3;
        tick(c.button);
        EXPECT_EQ(c.to, g_kanji_cat) << c.from << " " << c.button;
        // With no category filled nothing is opened, so the cursor and the name are left out of
        // the check.
        if (!c.filled.empty()) {
            EXPECT_EQ(0, g_char_cursor);
            ASSERT_NE(nullptr, g_kanji_cat_name);
            // The category's name is its record in the panel table: category 41 reads record 55,
            // "C41".
            EXPECT_EQ("C" + std::to_string(c.to), std::string(reinterpret_cast<const char *>(g_kanji_cat_name)));
        }
    }
}

TEST_F(NameEntry, CategoryPanelOpensAKanjiPanelAndTypesTwoByteGlyphs) {
    begin("");
    settle();
    g_navigation_mode = GNAME_MODE_PANEL_LAST;  // the category tab
    tick(SCREEN_BUTTON_CIRCLE);
    ASSERT_EQ(GNAME_MODE_GRID, g_navigation_mode);
    ASSERT_EQ(CHAR_PANEL_KANJI_CATEGORY, g_char_panel);
    tick(SCREEN_BUTTON_RIGHT);
    g_sounds.clear();
    tick(SCREEN_BUTTON_CIRCLE);  // category 1 is empty
    EXPECT_EQ(CHAR_PANEL_KANJI_CATEGORY, g_char_panel);
    EXPECT_TRUE(g_sounds.empty());
    // Put straight onto category 9, the one with two kanji, so that moving right inside it has
    // somewhere to go.
    g_char_cursor = 9;
    tick(SCREEN_BUTTON_CIRCLE);
    ASSERT_EQ(CHAR_PANEL_KANJI, g_char_panel);
    EXPECT_EQ(9, g_kanji_cat);
    tick(SCREEN_BUTTON_RIGHT);
    tick(SCREEN_BUTTON_CIRCLE);
    // Kanji 1 of the table, typed as both its bytes.
    EXPECT_EQ("\x19\x02", name());
}

// The help line follows the cursor (a button's own record, or the grid's by panel), the label names the
// panel or the category, and the grid's records stand in their cells of the grid's own area.
TEST_F(NameEntry, TheHelpLineLabelGridAndNameAreDrawnAsTexts) {
    // Looks a text up by its exact position. A place where nothing was drawn gives "(none)", which
    // no table text equals, so a missing text fails with a clear message.
    auto text_at = [](int32_t x, int32_t y) -> std::string {
        for (const gname_test::Text &t : gname_texts) {
            if (t.x == x && t.y == y) {
                return t.text;
            }
        }
        return "(none)";
    };
    // On the grid the help line is record 12 for a standard panel, 13 for the category panel and
    // 14 for the kanji panel: "a", "1" and "C0". The label is the record with the panel's own
    // number, hence "B" for panel 1, except on the kanji panel, where it is the category's name.
    struct Case {
        const char *what;
        int32_t mode, panel, category;
        std::string help, label, first_cell;
    } cases[] = {
        {"accept button", GNAME_MODE_ACTION_OK, CHAR_PANEL_STANDARD_FIRST, 0, "C0", "A", "A"},  // its record 14
        {"delete button", GNAME_MODE_ACTION_DELETE, CHAR_PANEL_STANDARD_FIRST, 0, "a", "A", "A"},  // its record 12
        {"standard grid", GNAME_MODE_GRID, 1, 0, "a", "B", "a"},
        {"category grid", GNAME_MODE_GRID, CHAR_PANEL_KANJI_CATEGORY, 0, "1", "D", "C0"},
        {"kanji grid", GNAME_MODE_GRID, CHAR_PANEL_KANJI, 9, "C0", "C9", "\x19\x01"},
    };
    for (const Case &c : cases) {
        begin("Ab");
        settle();
        // Mode, panel and category are set directly after start-up, and the one idle frame after
        // them draws the result without moving the cursor.
        g_navigation_mode = c.mode;
        g_char_panel = c.panel;
        g_kanji_cat = c.category;
        // The kanji label is drawn from this pointer, which paging normally sets, so it has to be
        // filled in here. A string literal lives long enough for it.
        g_kanji_cat_name = reinterpret_cast<const uint8_t *>(c.panel == CHAR_PANEL_KANJI ? "C9" : nullptr);
        tick(0);
        EXPECT_EQ(c.help, text_at(176, 200)) << c.what;
        EXPECT_EQ(c.label, text_at(35, 71)) << c.what;
        EXPECT_EQ(c.first_cell, text_at(0, 0)) << c.what;
        EXPECT_EQ("Ab", text_at(16, 8)) << c.what;  // the name in its strip
    }
    // Panel 0's twelve records: the last in row 1, column 1.
    begin("");
    settle();
    tick(0);
    // The cells are 16 by 16, so record 11 in row 1, column 1 stands at (16, 16).
    EXPECT_EQ("L", text_at(16, 16));
    EXPECT_EQ(&render_.ot[10], gname_texts.back().entry);  // the grid's layer; an empty name draws nothing
}

TEST_F(NameEntry, InitUploadsTheColourTableWithBit15OnNonZeroColours) {
    // Cleared before begin, because the uploads happen in the gname_init it calls.
    g_uploads.clear();
    begin("");
    // The colour table goes first, the picture second.
    ASSERT_EQ(2u, g_uploads.size());
    EXPECT_EQ(0, g_uploads[0].area.x);
    EXPECT_EQ(498, g_uploads[0].area.y);
    EXPECT_EQ(256, g_uploads[0].area.w);
    // 0x7FFF gains bit 15 and becomes 0xFFFF, and 0x8001 has it already. The zeros must stay 0,
    // since the PlayStation's GPU treats a texel colour of 0 as transparent.
    EXPECT_EQ((std::vector<uint16_t>{0, 0xFFFF, 0x8001, 0}), g_uploads[0].first_words);
    EXPECT_EQ(320, g_uploads[1].area.x);
    EXPECT_EQ(0, g_uploads[1].area.y);
    EXPECT_EQ(8, g_uploads[1].area.w);
}

TEST_F(NameEntry, RecordsOutsideTheBlockAreRefused) {
    const uint32_t panel = reinterpret_cast<const GnameDataHeader *>(g_panel_data_base)->panel_records_offset;
    EXPECT_NE(nullptr, gname_record(panel, 0));
    EXPECT_EQ(nullptr, gname_record(kGnameDataBytes, 0));
    // One byte is left before the block's end, too little for a two-byte entry, so the bound must
    // cover the entry's whole width and not just its first byte.
    EXPECT_EQ(nullptr, gname_record(kGnameDataBytes - 1, 0));
    EXPECT_EQ(nullptr, gname_record(panel, 64));  // past the table's entries
    // An entry pointing at a text that runs to the block's end unterminated.
    std::memset(g_panel_data_base + kGnameDataBytes - 8, 'x', 8);
    // Entries are two bytes, low byte first, and count from the table's start. Entry 0 is 4, which
    // leads to the first of the eight x bytes, a text with no terminator before the block ends.
    // Entry 1 is 0xFFFF, which leads past the block altogether.
    const uint32_t table = kGnameDataBytes - 12;
    g_panel_data_base[table] = 4;
    g_panel_data_base[table + 1] = 0;
    g_panel_data_base[table + 2] = 0xFF;
    g_panel_data_base[table + 3] = 0xFF;
    EXPECT_EQ(nullptr, gname_record(table, 0));
    EXPECT_EQ(nullptr, gname_record(table, 1));
}

}  // namespace
