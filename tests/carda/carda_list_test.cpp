// The save and load screen's list: the order, numbers and placeholder rows of a scan, room on the card, what
// each mode accepts, scrolling, switching cards, the write's failure counter, and programs holding codes the
// machine does not know.
#include "tests/carda/carda_fixture.h"

#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/main/resident_globals.h"
#include "tests/support/faulty_card.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/save_file.h"

#include <algorithm>
#include <string>
#include <vector>

namespace carda_test {
namespace {

using kesh::test::CardCall;
using kesh::test::FaultyCard;

constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040, kRight = 0x2000, kDown = 0x4000;
// Byte 591 of the whole save file: the saved game starts at byte 384 and the tag lies 207 bytes
// into it.
constexpr size_t kTagOffset = 384 + 207;

class CardaList : public CardaTest {
protected:
    // A valid save of the game under its name, with the compatibility tag.
    std::string own(uint32_t serial, int number, uint8_t tag = 7, int slot = 0) {
        const std::string name = kesh::test::card_save_name(serial, number);
        cards_.file(slot, name, kesh::test::SaveFile(serial + 1).byte(kTagOffset, tag).bytes());
        return name;
    }
    // Reads the names listed for card slot 0 whichever card is on show, so a test that has
    // switched to slot 1 must read entries[1] itself.
    std::vector<std::string> rows() {
        std::vector<std::string> names;
        // entry_state is either a row count or a scan code above 20. The limit of 20 keeps the
        // loop from running far past the rows when a code stands there.
        for (int32_t i = 0; i >= 0 && i < screen().entry_state && i < 20; ++i) {
            names.emplace_back(card_entry_text(screen().entries[0][i]));
        }
        return names;
    }
    // Element 0 carries the prompts, progress windows and dialogs. Element 1 is the list's own
    // panel and stays open beneath them.
    CardMenuElement &window() { return screen().elements[0]; }
};

std::string save(uint32_t serial, int number) { return kesh::test::card_save_name(serial, number); }
const std::string kNew(kesh::test::kCardNewSavePrefix);
const std::string kFull(kesh::test::kCardFullEntryName);

// Each case builds a card from nothing, opens the screen and compares the settled list. Numbered
// saves come first by number, then PocketStation files, the new-save or card-full row, and foreign
// files. The new save takes the lowest free number: with 1, 2 and 4 in use it gets 3. The
// selection follows the highest serial, not the highest number.
TEST_F(CardaList, AScanOrdersNumbersAndSelectsTheNewestSave) {
    struct Case {
        const char *name;
        int32_t mode;
        std::vector<std::pair<uint32_t, int>> saves;  // serial, number
        std::vector<std::pair<std::string, int>> others;  // name, blocks
        // The row count, or a scan code above 20 when there is no list to show.
        int32_t state;
        std::vector<std::string> rows;
        int32_t new_number;  // of the new-save row; 0 when there is none
        int32_t selected;
    };
    const std::string ps = std::string(kesh::test::kCardPocketStationPrefix) + "1";
    // The room cases rest on a card of 15 blocks and saves of two blocks each. One save and an
    // 11-block file use 13 and leave the two a new save needs; with a 12-block file one block is
    // left, so the card-full row appears instead.
    const Case cases[] = {
        {"empty card, save", 0, {}, {}, 1, {kNew}, 1, 0},
        {"empty card, load", 1, {}, {}, CARD_ENTRIES_NONE, {}, 0, 0},
        {"foreign only, load", 1, {}, {{"AAA", 1}}, CARD_ENTRIES_NONE, {}, 0, 0},
        {"by number, then the other kinds",
         0,
         {{5, 2}, {9, 1}, {3, 4}},
         {{"AAA", 1}, {ps, 1}},
         6,
         {save(9, 1), save(5, 2), save(3, 4), ps, kNew, "AAA"},
         3,
         0},
        {"numbers 8 and 9 stay listed", 0, {{1, 9}, {2, 8}}, {}, 3, {save(2, 8), save(1, 9), kNew}, 1, 0},
        {"thirteen blocks leave room", 0, {{1, 1}}, {{"AAA", 11}}, 3, {save(1, 1), kNew, "AAA"}, 2, 0},
        {"fourteen blocks: the card-full row", 0, {{1, 1}}, {{"AAA", 12}}, 3, {save(1, 1), kFull, "AAA"}, 0, 0},
        {"fourteen blocks and no save", 0, {}, {{"AAA", 14}}, CARD_ENTRIES_FULL, {}, 0, 0},
        {"the load lists no placeholder", 1, {{4, 3}, {6, 1}}, {}, 2, {save(6, 1), save(4, 3)}, 0, 0},
        {"the newest save is selected", 0, {{0x20, 1}, {0x31, 2}, {0x12, 3}}, {}, 4,
         {save(0x20, 1), save(0x31, 2), save(0x12, 3), kNew}, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the slot's directory and making it again gives each case an empty card, so
        // files of the case before cannot add rows or use up blocks.
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        for (const auto &[serial, number] : c.saves) {
            own(serial, number);
        }
        for (const auto &[name, blocks] : c.others) {
            cards_.save(0, name, blocks);
        }
        open(c.mode);
        settle();
        EXPECT_EQ(c.state, screen().entry_state);
        // A scan code means there are no rows to compare, and using it as a count below would
        // index past the names that rows() returns.
        if (c.state > 20) {
            continue;
        }
        EXPECT_EQ(c.rows, rows());
        for (int32_t i = 0; i < screen().entry_state; ++i) {
            if (rows()[static_cast<size_t>(i)] == kNew) {
                EXPECT_EQ(c.new_number, screen().suffix_values[i]);
            }
        }
        EXPECT_EQ(c.selected, screen().selected_row);
    }
}

// Confirms one row per case and looks at what that single frame did. A load needs the file's tag
// to match the game's unless the game's tag is 255, while a save may replace a file of another
// tag. Foreign files are refused in both modes.
TEST_F(CardaList, EachModeConfirmsOnlyTheRowsItCanUse) {
    struct Case {
        const char *name;
        int32_t mode;
        int32_t game_tag;
        uint8_t file_tag;
        // The same count reaches different rows in the two modes: one step down is the foreign
        // file when loading, but the new-save row when saving, where the foreign file is two steps
        // down.
        int downs;  // rows below the newest save
        CardMenuElementDrawFunc prompt;  // null: refused
    };
    const Case cases[] = {
        {"load: same tag", 1, 7, 7, 0, carda_draw_load_prompt},
        {"load: another tag", 1, 7, 3, 0, nullptr},
        {"load: a game of tag 255 takes any save", 1, 255, 3, 0, carda_draw_load_prompt},
        {"load: a foreign file", 1, 7, 7, 1, nullptr},
        {"save: over a save of another tag", 0, 7, 3, 0, carda_draw_overwrite_prompt},
        {"save: the new-save row", 0, 7, 7, 1, carda_draw_save_prompt},
        {"save: a foreign file", 0, 7, 7, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        own(1, 1, c.file_tag);
        cards_.save(0, "AAA", 1);
        g_save_compatibility_tag = c.game_tag;
        open(c.mode);
        settle();
        for (int i = 0; i < c.downs; ++i) {
            press(kDown);
        }
        // Empties the record of field calls, so the sounds counted below come from the confirm
        // frame and not from the moves that led to the row.
        field().clear();
        frame(kConfirm);
        if (c.prompt == nullptr) {
            // A refusal leaves the window element free and plays sound 120; an accepted row
            // installs its prompt and plays 126 in the same frame.
            EXPECT_EQ(kCardElementFree, window().state());
            EXPECT_EQ(1, sounds(120));
        } else {
            EXPECT_EQ(c.prompt, window().draw);
            EXPECT_EQ(1, sounds(126));
        }
    }
}

TEST_F(CardaList, MovingDownFromTheLastRowSelectsTheFirstAndScrollsBackInFourFrames) {
    for (int i = 0; i < 8; ++i) {
        cards_.save(0, "FILE" + std::to_string(i), 1);
    }
    open(0);
    settle();
    // Eight one-block files and the new-save row, which fits because seven blocks are still free.
    ASSERT_EQ(9, screen().entry_state);
    for (int i = 0; i < 8; ++i) {
        press(kDown);
    }
    ASSERT_EQ(8, screen().selected_row);
    // The condition is never true, so this simply runs four frames and lets the scroll catch up
    // with the last move.
    frames_until([] { return false; }, 4);
    // Rows are 14 high and the selected row rests 70 below the top, so row 8 gives 112 - 70 = 42.
    EXPECT_EQ(8 * 14 - 70, screen().scroll_y);
    // The press's own frame is the first of the four.
    frame(kDown);
    EXPECT_EQ(0, screen().selected_row);
    EXPECT_EQ(0, screen().scroll_target_y);
    // The scroll must still be under way after frames one, two and three, and reach 0 exactly on
    // the fourth. A faster or slower scroll fails one of these checks.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(0, screen().scroll_y) << i;
        frame();
    }
    EXPECT_NE(0, screen().scroll_y);
    frame();
    EXPECT_EQ(0, screen().scroll_y);
}

// Slot 0 is empty and lists just the new-save row; slot 1 holds a save and so lists two rows. The
// different counts show which card was scanned.
TEST_F(CardaList, SwitchingCardsScansTheOtherSlot) {
    cards_.slot(1);
    own(2, 5, 7, 1);
    open(0);
    settle();
    ASSERT_EQ(1, screen().entry_state);
    press(kRight);
    EXPECT_EQ(1, g_carda_card_slot);
    ASSERT_EQ(2, screen().entry_state);
    EXPECT_EQ(save(2, 5), std::string(card_entry_text(screen().entries[1][0])));
    // The card goes away while slot 1 is on show, so the no-card state after switching back can
    // only come from a new scan, not from slot 0's earlier result.
    std::filesystem::remove_all(cards_.slot_path(0));
    press(kRight);
    EXPECT_EQ(0, g_carda_card_slot);
    EXPECT_EQ(CARD_ENTRIES_NO_CARD, screen().entry_state);
}

// The first cancel belongs to the prompt: it frees the window but leaves the list open and the
// result word at its entry value of 1. Cancel must reach the list itself before the word becomes 3
// and the panel starts to close.
TEST_F(CardaList, CancelIsIgnoredUnderAPromptAndLeavesWithResultThree) {
    open(0);
    settle();
    frame(kConfirm);
    frames_until([&] { return window().state() == kCardElementOpen; });
    frame(kCancel);  // the prompt's own cancel
    EXPECT_EQ(kCardElementFree, window().state());
    EXPECT_EQ(1, result_word());
    EXPECT_EQ(kCardElementOpen, screen().elements[1].state());
    settle();
    frame(kCancel);
    EXPECT_EQ(3, result_word());
    EXPECT_EQ(3, g_field_card_overlay_mode) << "the field reads the word the screen wrote";
    EXPECT_EQ(kCardElementClosing, screen().elements[1].state());
}

// The counter starts at 5 and loses one for each failed attempt, whichever card call failed: two
// failures leave 3, four leave 1. The fifth leaves 0 and opens the status dialog instead of the
// save-complete window.
TEST_F(CardaList, WriteFailuresCountDownTheSharedRetries) {
    struct Case {
        const char *name;
        CardCall call;
        int failures;
        bool dialog;
        int32_t retries_left;
    };
    const Case cases[] = {
        {"two failed writes, then success", CardCall::Write, 2, false, 3},
        {"five failed writes", CardCall::Write, 5, true, 0},
        {"four failed creates, then success", CardCall::Create, 4, false, 1},
        {"a rename failing all its attempts five times", CardCall::Rename, 100, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        // The card faults live in a shared object, so those left over from one case would spoil
        // the next one's scan and count.
        FaultyCard::get().reset();
        open(0);
        settle();
        // Armed once the list has settled, so the failures fall on the save that follows and not
        // on the opening scan.
        FaultyCard::get().fail(c.call, 1, c.failures);
        frame(kConfirm);
        frames_until([&] { return window().state() == kCardElementOpen; });
        frame(kConfirm);
        frames_until([&] { return window().draw != carda_draw_save_progress; }, 400);
        EXPECT_EQ(c.dialog ? carda_draw_status_dialog : carda_draw_save_complete, window().draw);
        EXPECT_EQ(c.retries_left, screen().retry_count);
        settle();
        // Counts whatever is on the card, so a temporary file left by a failed attempt would show
        // up here in both outcomes.
        EXPECT_EQ(c.dialog ? 0u : 1u, files().size());
    }
}

TEST_F(CardaList, TheDetailsShowTheSelectedSaveOrWhyNot) {
    constexpr size_t kGame = 384;
    // Play time counts 60 frames a second: 216000 to the hour and 3600 to the minute. This is 2
    // hours 5 minutes, drawn as the separate digits 2, 0 and 5.
    const int32_t play_time = 2 * 216000 + 5 * 3600;
    // This local hides the save() helper above, so the file's name has to come from card_save_name
    // directly.
    kesh::test::SaveFile save(4);
    save.byte(kTagOffset, 7);
    for (size_t i = 0; i < 4; ++i) {
        // Stores the value lowest byte first: 450000 is 0x0006DDD0 and goes in as D0, DD, 06, 00.
        save.byte(kGame + offsetof(SavedGameLayout, play_time) + i, static_cast<uint8_t>(play_time >> (8 * i)));
    }
    const char name[] = "Aki";
    // sizeof counts the closing zero, so four bytes are written and the name ends after "Aki".
    for (size_t i = 0; i < sizeof name; ++i) {
        save.byte(kGame + offsetof(SavedGameLayout, summary_name) + i, static_cast<uint8_t>(name[i]));
    }
    cards_.file(0, kesh::test::card_save_name(1, 1), save.bytes());
    struct Case {
        const char *name;
        int32_t game_tag;
        std::vector<std::string> texts;  // among those drawn
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"a save of the game", 7, {"Aki"}, {"2", "0", "5"}},
        {"a save of another game", 3, {card_text_name(42)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_save_compatibility_tag = c.game_tag;
        open(0);
        settle();
        // The details are drawn again each frame, so clearing the record and running one frame
        // captures a single full drawing.
        field().clear();
        frame();
        const std::vector<std::string> drawn = texts();
        for (const std::string &text : c.texts) {
            EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), text)) << text;
        }
        std::vector<std::string> numbers;
        for (const auto &call : field().of("number")) {
            if (call.b >= 100 && call.b <= 130) {  // the play time, not the list's save numbers
                numbers.push_back(call.text);
            }
        }
        EXPECT_EQ(c.numbers, numbers);
    }
    // Carries on with the screen the last case left open, where the game's tag is 3; the new-save
    // row shows its own text in place of a save's details.
    press(kDown);  // the new-save row
    field().clear();
    frame();
    const std::vector<std::string> drawn = texts();
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), card_text_name(20)));
}

// Patches codes into the live program block and drives the step machine by hand. A step it cannot
// carry out must return the wait result and leave the pointer where it is, so an odd program
// stalls instead of running on into other bytes.
TEST_F(CardaList, StepsTheMachineDoesNotKnowIdleAndNothingIsReadPastTheBlock) {
    open(0);
    settle();
    uint8_t *block = g_carda_card_programs;
    const size_t size = sizeof g_carda_card_programs;
    struct Case {
        const char *name;
        uint8_t code;
        size_t at;
    };
    const Case cases[] = {
        {"scan done", 7, 0}, {"wait", 14, 0}, {"code 31", 31, 0}, {"code 255", 255, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The block is shared by the screen's programs, so each patched byte is kept and put back
        // before the next case.
        const uint8_t kept = block[c.at];
        block[c.at] = c.code;
        g_carda_card_step = block + c.at;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, carda_advance_card_sequence());
        }
        EXPECT_EQ(block + c.at, g_carda_card_step);
        block[c.at] = kept;
    }
    // A skip on the block's last byte moves the pointer to its end, where the machine idles.
    const uint8_t last = block[size - 1];
    block[size - 1] = CARDA_STEP_SKIP;
    g_carda_card_step = block + size - 1;
    EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, carda_advance_card_sequence());
    EXPECT_EQ(block + size, g_carda_card_step);
    // The pointer now stands one past the last byte. A second call must see that before reading a
    // code, and so must neither move nor fetch from there.
    EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, carda_advance_card_sequence());
    EXPECT_EQ(block + size, g_carda_card_step);
    block[size - 1] = last;
    carda_clear_program();
}

}  // namespace
}  // namespace carda_test
