// The list panels: the entry list read back from the frame, the HD rows' first row and summaries, and the
// portraits' bounds.
#include "tests/card_common/card_common_fixture.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/save_file.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/frame_reader.h"

#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>

namespace card_common_test {
namespace {

using kesh::test::Bytes;
using kesh::test::FieldServiceCall;

// Fills a slot folder with saves, scans it and calls the draw routines of the panels directly,
// without the element update. The results are read in three places: the texts and numbers recorded
// by the field service, the calls recorded by the HD hooks, and the primitives linked into the
// ordering table. Half holds one fresh frame, and head() gives the table's last entry, because
// ClearOTagR links the table backwards and a walk has to start there. The recorders keep their
// calls until they are cleared, so loops over cases clear them first.
struct Half {
    Half() : half(std::make_unique<FieldRenderHalf>()) {
        ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half->primitive_cursor = half->primitive_arena;
    }
    OT_TYPE *ot() { return &half->ordering_table[0]; }
    const OT_TYPE *head() const { return &half->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]; }
    std::unique_ptr<FieldRenderHalf> half;
};

// A non-zero answer means that the scan goes on, and 0 ends it. The ASSERT leaves this helper
// alone and not the test, so some tests check entry_state afterwards.
void scan_all(int32_t slot) {
    ASSERT_EQ(1, card_menu_begin_entry_scan(slot));
    while (card_scan_next_entry(slot) != 0) {
    }
}

// The match is exact in text and position; the colour in a and the flags in d are not compared.
bool has_text(const std::vector<FieldServiceCall> &texts, const std::string &text, int32_t x, int32_t y) {
    for (const FieldServiceCall &call : texts) {
        if (call.text == text && call.b == x && call.c == y) {
            return true;
        }
    }
    return false;
}

TEST_F(CardListTest, TheEntryListShowsItsRowsAndTheSelectionTile) {
    for (uint32_t serial = 1; serial <= 4; ++serial) {
        saves_.own(0, serial, 0);
    }
    cards_.save(0, "OTHERGAME", 1);
    scan_all(0);
    ASSERT_EQ(5, screen().entry_state);
    screen().selected_row = 2;
    Half h;
    h.half->primitive_cursor = card_menu_draw_entry_list(h.ot(), h.half->primitive_cursor, 0, 0);
    const std::vector<FieldServiceCall> texts = field().of("text");
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Rows are 14 high and their texts sit 1 below the top, so row 3 is at y 43 and the other
        // game's file in row 4 at y 57.
        EXPECT_TRUE(has_text(texts, "C3", 1, row * 14 + 1));
        EXPECT_TRUE(has_text(texts, "C23", 112, row * 14 + 1));
    }
    EXPECT_TRUE(has_text(texts, "C28", 204, 1));   // the oldest
    EXPECT_TRUE(has_text(texts, "C27", 204, 43));  // the newest
    EXPECT_TRUE(has_text(texts, "C4", 1, 57));     // another game's file
    // There is one number for each of the four own saves and none for the other game's file.
    EXPECT_EQ(4u, field().of("number").size());

    const std::vector<kesh::test::DrawnPrimitive> tiles =
        kesh::test::with_code(kesh::test::read_frame(h.head()), 0x62);
    ASSERT_EQ(1u, tiles.size());
    EXPECT_EQ(0, tiles[0].x);
    // Row 2 starts at 2 × 14 = 28. The tile covers the full row, so it lacks the offset of 1 that
    // the texts have.
    EXPECT_EQ(28, tiles[0].y);
    EXPECT_EQ(264, tiles[0].w);
    EXPECT_EQ(14, tiles[0].h);
    EXPECT_EQ(240, tiles[0].r);
    EXPECT_EQ(128, tiles[0].g);
}

TEST_F(CardListTest, TheListShowsTheStateTextsOfItsScreenStates) {
    struct Case {
        int32_t state;
        std::vector<std::string> texts;
    } cases[] = {{CARD_ENTRIES_NONE, {"C26"}}, {CARD_ENTRIES_FULL, {"C1"}}, {CARD_ENTRIES_NO_CARD, {"C2"}},
                 {CARD_ENTRIES_SCAN, {"C0", "C15", "C89"}}, {CARD_ENTRIES_HIDDEN, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        field().clear();
        // entry_state has two uses: after a scan that found files it is their count, as in the
        // test above, and otherwise it is one of these constants.
        screen().entry_state = c.state;
        Half h;
        card_menu_draw_entry_list(h.ot(), h.half->primitive_cursor, 0, 0);
        std::vector<std::string> seen;
        for (const FieldServiceCall &call : field().of("text")) {
            seen.push_back(call.text);
        }
        EXPECT_EQ(c.texts, seen);
    }
}

TEST_F(CardListTest, TheHdRowsKeepTheSelectionInSight) {
    // The first row is kept from one draw to the next, so it has to be reset before the steps
    // below can count on starting at 0.
    card_menu_reset_hd_rows();
    for (uint32_t serial = 1; serial <= 3; ++serial) {
        saves_.own(0, serial, 0);
    }
    for (int other = 0; other < 5; ++other) {
        cards_.save(0, "OTHERGAME" + std::to_string(other), 1);
    }
    scan_all(0);
    ASSERT_EQ(8, screen().entry_state);
    struct Step {
        int32_t selected;
        int32_t top;
    } steps[] = {{0, 0}, {5, 2}, {1, 1}, {7, 4}};
    // The order of the steps matters, since each starts from the first row the last one left. Four
    // rows are in sight: row 5 needs first row 5 - 3 = 2, row 1 then lies above it and pulls it
    // back to 1, and row 7 moves it to 4.
    for (const Step &step : steps) {
        screen().selected_row = step.selected;
        Half h;
        card_menu_draw_hd_rows(h.ot(), h.half->primitive_cursor);
        EXPECT_EQ(step.top, card_menu_hd_rows_top()) << step.selected;
    }
}

// A save's head with the fields the HD rows show.
Bytes save_head(const Bytes &file, uint8_t tag, uint32_t land, int32_t play_time) {
    Bytes bytes = file;
    // The struct is laid over the copy, so the fields set here land in the returned bytes and the
    // caller's file stays as it was. The bytes have to be long enough for the fields written.
    auto *save = reinterpret_cast<SaveFile *>(bytes.data());
    save->saved_game.compatibility_tag = tag;
    save->saved_game.location.set_current_land(land);
    save->saved_game.play_time = play_time;
    // Five bytes are the four letters and the closing zero.
    std::memcpy(save->saved_game.summary_name, "HERO", 5);
    return bytes;
}

TEST_F(CardListTest, TheHdRowsShowKnownSummariesAndNameOnlyLandsThatExist) {
    g_save_compatibility_tag = 7;
    struct Case {
        uint8_t tag;
        uint32_t land;
        bool known;
        std::string land_text;
    } cases[] = {{255, 5, true, "L5"}, {7, 189, true, "L189"}, {8, 5, false, ""}, {255, 190, true, ""},
                 {255, 0x3FFFF, true, ""}};
    // A summary is shown for tag 255 or for a tag equal to the global one, 7 here; tag 8 shows
    // none. The land is judged apart from that: 189 still has a name, while 190 loses its name but
    // keeps the hero and the time.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.land);
        card_menu_reset_hd_rows();
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        const std::string name = saves_.own(0, 1, 0);
        const Bytes file = kesh::test::read_file(cards_.path(0, name));
        std::filesystem::remove(cards_.path(0, name));
        // The play time counts 60 to the second: 216000 is one hour and 3600 × 5 is five minutes,
        // which gives the "1:05" looked for below.
        cards_.file(0, name, save_head(file, c.tag, c.land, 216000 + 3600 * 5));
        start(1);
        scan_all(0);
        field().clear();
        Half h;
        card_menu_draw_hd_rows(h.ot(), h.half->primitive_cursor);
        std::vector<std::string> seen;
        for (const FieldServiceCall &call : field().of("text")) {
            seen.push_back(call.text);
        }
        const bool shows_time = std::find(seen.begin(), seen.end(), "1:05") != seen.end();
        EXPECT_EQ(c.known, shows_time);
        EXPECT_EQ(c.known, std::find(seen.begin(), seen.end(), "HERO") != seen.end());
        for (const std::string &text : seen) {
            // No other land name may appear, and with an empty land_text any text of this form
            // fails. The loop would also pass if nothing were drawn, so the check after it asks
            // for the expected name.
            if (text.size() > 1 && text[0] == 'L') {
                EXPECT_EQ(c.land_text, text);
            }
        }
        if (!c.land_text.empty()) {
            EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), c.land_text));
        }
    }
}

TEST_F(CardListTest, APortraitOutsideItsBlockDrawsNothing) {
    Bytes block = kesh::test::card_portrait_block(4);
    // The offsets are four bytes each with the low byte first, so 0x7F in the second byte makes
    // this one at least 0x7F00.
    block[3 * 4 + 1] = 0x7F;  // portrait 3's offset far past the block
    list_->parameters.portraits = block;
    struct Case {
        int32_t icon;
        bool drawn;
    } cases[] = {{0, true}, {2, true}, {3, false}, {4, false}, {127, false}, {-1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        Half h;
        uint8_t *end = card_menu_draw_icon_highlight(h.half->primitive_cursor, h.ot(), 10, 20, 48, c.icon, 0, 0);
        // A refused portrait shows in the returned cursor, which is then the one passed in.
        // Indexes 4, 127 and -1 lie outside the four portraits, and 3 is refused for its offset
        // alone.
        EXPECT_EQ(c.drawn, end != h.half->primitive_cursor);
    }
}

TEST_F(CardListTest, TheTextRoutineOffersTextsToTheHdLayerAndFallsBack) {
    static const uint8_t kText[] = "WORD";
    static const uint8_t kEmpty[] = "";
    struct Case {
        const char *what;
        bool on, accepts;
        const uint8_t *text;
        int32_t colour;
        int32_t hd_style;                 // -1: the hook is not asked
        int32_t field_colour, field_flags;  // -1: the field draws nothing
    } cases[] = {
        {"HD off", false, false, kText, 3, -1, 3, 2},
        {"empty text", true, true, kEmpty, 3, -1, 3, 2},
        {"declined row", true, false, kText, 3, KESH_CARDS_TEXT_ROW, 4, 2 | 0x80},
        {"declined faint", true, false, kText, 5, KESH_CARDS_TEXT_FAINT, 5, 2},
        {"placed", true, true, kText, 3, KESH_CARDS_TEXT_ROW, -1, 0},
    };
    auto &hooks = kesh::test::CardHdHooks::get();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks are one shared object, so a call left from the last case would break the
        // counts below.
        hooks.reset();
        hooks.on = c.on;
        hooks.accepts = c.accepts;
        field().clear();
        Half h;
        uint8_t *end = card_menu_field_text(h.half->primitive_cursor, h.ot(), c.text, c.colour, 30, 40, 2);
        // When the HD layer declines, the field draws the text, but not always as asked: a row
        // text goes from colour 3 to 4 and gains the flag 0x80, while a faint text keeps colour 5
        // and its flags.
        if (c.hd_style < 0) {
            EXPECT_TRUE(hooks.calls.empty());
        } else {
            ASSERT_EQ(1u, hooks.calls.size());
            EXPECT_EQ(c.hd_style, hooks.calls[0].d);
            EXPECT_EQ(50, hooks.calls[0].b);  // the baseline, 10 below the top
        }
        const std::vector<FieldServiceCall> texts = field().of("text");
        if (c.field_colour < 0) {
            EXPECT_TRUE(texts.empty());
            EXPECT_NE(end, h.half->primitive_cursor);  // the placeholder sprite is linked
        } else {
            ASSERT_EQ(1u, texts.size());
            EXPECT_EQ(c.field_colour, texts[0].a);
            EXPECT_EQ(40, texts[0].c);
            EXPECT_EQ(c.field_flags, texts[0].d);
        }
    }
}

TEST_F(CardListTest, SlotLabelsShowTheSelectedSlotAsTitle) {
    auto &hooks = kesh::test::CardHdHooks::get();
    hooks.on = true;
    list_->slot = 1;
    Half h;
    // Both labels start from the same cursor, so this frame is judged by the recorded calls and is
    // not read back.
    card_menu_draw_card_slot0_label(h.ot(), h.half->primitive_cursor, 0, 0);
    card_menu_draw_card_slot1_label(h.ot(), h.half->primitive_cursor, 0, 0);
    ASSERT_EQ(2u, hooks.calls.size());
    EXPECT_EQ("C6", hooks.calls[0].text);
    EXPECT_EQ(KESH_CARDS_TEXT_DIM, hooks.calls[0].d);
    EXPECT_EQ(KESH_CARDS_TEXT_TITLE, hooks.calls[1].d);
    const std::vector<FieldServiceCall> texts = field().of("text");
    ASSERT_EQ(2u, texts.size());
    // The hook is on but declines, so both labels also reach the field. The dim one falls back to
    // colour 3, not to the 4 of a declined row.
    EXPECT_EQ(3, texts[0].a);  // dim
    EXPECT_EQ(1, texts[1].a);  // title
    EXPECT_EQ(1, texts[1].c);

    // Without HD the other slot's label is shaded.
    hooks.on = false;
    Half console;
    console.half->primitive_cursor =
        card_menu_draw_card_slot0_label(console.ot(), console.half->primitive_cursor, 0, 0);
    const auto tiles = kesh::test::with_code(kesh::test::read_frame(console.head()), 0x62);
    ASSERT_EQ(1u, tiles.size());
    EXPECT_EQ(112, tiles[0].w);
    EXPECT_EQ(16, tiles[0].r);
}

TEST_F(CardListTest, WithHdTheEntryListLeavesItsRowsToTheHdRows) {
    saves_.own(0, 1, 0);
    scan_all(0);
    auto &hooks = kesh::test::CardHdHooks::get();
    hooks.on = true;
    hooks.accepts = true;
    field().clear();
    Half h;
    // An unchanged cursor means that the list wrote no primitives at all.
    EXPECT_EQ(h.half->primitive_cursor, card_menu_draw_entry_list(h.ot(), h.half->primitive_cursor, 0, 0));
    card_menu_reset_hd_rows();
    card_menu_draw_hd_rows(h.ot(), h.half->primitive_cursor);
    bool label = false, selected = false, background = false;
    // The flags gather over all calls, so neither their order nor further calls matter. The HD
    // label holds name and number in one text, where the entry list draws them apart.
    for (const kesh::test::CardHdCall &call : hooks.calls) {
        label |= call.kind == "text" && call.text == "C23 0" && call.a == 24 && call.b == 60 && call.c == 1;
        selected |= call.kind == "picture" && call.a == KESH_CARDS_ROW_SELECTED && call.b == -9 && call.c == 38;
        background |= call.kind == "background" && call.a == 32 && call.b == 1;
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(background);
    // The HD layer took every text, so nothing fell back to the field.
    EXPECT_TRUE(field().of("text").empty());
}

}  // namespace
}  // namespace card_common_test
