// The partner exchange: taking another game's waiting items, the rows it refuses, a save that fails its
// check, the give-back that finds the partner save again and writes the items into it, abandoning, leaving,
// a failed write and a write cut after any card call, the details window and the party portraits' widths.
#include "tests/exchange/exchange_fixture.h"

#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_exchange.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/niki/niki_unit.h"
#include "game/src/overlays/common/card_panels.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/card_saves.h"
#include "tests/support/faulty_card.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace exchange_test {
namespace {

using kesh::test::CardCall;
using kesh::test::CardCut;
using kesh::test::FaultyCard;

// Plays the partner screen in its two modes over saves on the card. Mode 0 copies the partner's
// pending items into g_field_shared_items and notes its ids, slot and path in the g_field_niki
// globals; mode 1 searches the rows for those ids and writes the shared items back into that save.
// g_field_niki_state carries the outcome: 1 after taking, 0 after giving back, 2 after abandoning
// or a failed write, and -1 where nothing was exchanged. The portrait test stands apart and checks
// plain arithmetic.
constexpr uint16_t kPartnerGame = 2, kPartnerSave = 5;
// Entry states of the give-back: 244 asks, a cancel there leads to 243, and a confirm leads to 245
// while the save is written.
constexpr int32_t kGiveConfirm = 244, kGiveAbandon = 243, kGiveWriting = 245;

::SaveFile partner_save(uint8_t items = 4) {
    ::SaveFile save = kesh::test::exchange_save(kPartnerGame, kPartnerSave, kRunningTag);
    fill_items(save.saved_game.pending_items, {true, true, true, true});
    // The count is stored apart from the items, so a caller can give a number that differs from
    // the four names filled in above.
    save.saved_game.summary_slot_count = items;
    // Land 5 is what the details window later shows as "L5".
    save.saved_game.location.set_current_land(5);
    return save;
}

class Partner : public ExchangeTest {
protected:
    // Rows: the running game's own save, the partner, another game's save with nothing waiting, an
    // incompatible one.
    void four_saves() {
        put(kesh::test::exchange_save(kRunningGame, 1, kRunningTag), 1, 1);
        partner_name_ = put(partner_save(), 2, 2);
        ::SaveFile empty = kesh::test::exchange_save(3, 1, kRunningTag);
        put(empty, 3, 3);
        ::SaveFile other = partner_save(1);
        // Its items are filled like the partner's and its game is a different one, so the tag 9 is
        // the only thing that can get this row refused.
        other.saved_game.identity.ids.game_id = 4;
        other.saved_game.compatibility_tag = 9;
        put(other, 4, 4);
    }
    // Stops after 20 presses if the row is never reached. The assertion then leaves only this
    // helper, not the test.
    void select(int32_t row) {
        for (int i = 0; i < 20 && screen().selected_row != row; ++i) {
            press(kDown);
        }
        ASSERT_EQ(row, screen().selected_row);
    }
    // The give-back up to its question, the partner remembered as taken.
    void give_back_until_asked() {
        // Setting the ids by hand replaces a take in mode 0; the search needs nothing else to
        // recognise the partner.
        g_field_niki_partner_game_id = kPartnerGame;
        g_field_niki_partner_save_id = kPartnerSave;
        open(Screen::Partner, 1);
        frames_until([&] { return screen().entry_state == kGiveConfirm; });
        ASSERT_EQ(kGiveConfirm, screen().entry_state);
    }
    std::string partner_name_;
};

TEST_F(Partner, ModeZeroTakesTheWaitingItemsAndRemembersThePartner) {
    four_saves();
    // Emptied first, so that the later match with the partner's items can only come from the take.
    std::memset(g_field_shared_items, 0, sizeof g_field_shared_items);
    open(Screen::Partner, 0);
    settle();
    select(1);
    take_selected();
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(1, g_field_niki_state);
    EXPECT_EQ(kPartnerGame, g_field_niki_partner_game_id);
    EXPECT_EQ(kPartnerSave, g_field_niki_partner_save_id);
    EXPECT_EQ(0, g_field_niki_card_slot);
    // The device name carries the slot: "bu00:" is slot 0, and a partner on slot 1 is kept as
    // "bu10:".
    EXPECT_EQ("bu00:" + partner_name_, std::string(g_field_niki_save_path));
    const ::SaveFile partner = partner_save();
    EXPECT_EQ(0, std::memcmp(g_field_shared_items, partner.saved_game.pending_items, sizeof g_field_shared_items));
    EXPECT_EQ(1, sounds(123));
    EXPECT_EQ(1, g_field_niki_addhero_state) << "taking is not leaving";
}

TEST_F(Partner, ModeZeroRefusesTheGamesOwnSavesEmptyOnesAndIncompatibleOnes) {
    struct Case {
        const char *what;
        int32_t row;
        int32_t running_tag;
        bool opens;
    };
    // The last two cases use the same row and differ only in the running game's tag: 255 accepts
    // the save that the ordinary tag refuses.
    const Case cases[] = {
        {"the running game's own save", 0, kRunningTag, false},
        {"the partner", 1, kRunningTag, true},
        {"nothing waiting", 2, kRunningTag, false},
        {"another tag", 3, kRunningTag, false},
        {"another tag, the running game takes any", 3, 255, true},
    };
    four_saves();
    for (const Case &c : cases) {
        g_save_compatibility_tag = c.running_tag;
        open(Screen::Partner, 0);
        settle();
        select(c.row);
        const int refused = sounds(120);
        press(kConfirm);
        // Element 0 leaves its free state only when the confirm is accepted, so this one
        // comparison covers both the rows that open and those that do not.
        EXPECT_EQ(c.opens, screen().elements[0].state() != kCardElementFree) << c.what;
        EXPECT_EQ(c.opens ? refused : refused + 1, sounds(120)) << c.what;
    }
}

TEST_F(Partner, ASaveThatFailsItsCheckOpensDialogFourAndTakesNothing) {
    four_saves();
    kesh::test::Bytes spoiled = kesh::test::sealed_save(partner_save());
    // Flipped after sealing, so the checksum in the file no longer fits its contents; sealing
    // afterwards would make the save valid again.
    spoiled[9000] ^= 1;
    cards_.file(0, partner_name_, spoiled);
    // Starts without names, so a name found at the end would prove that items were taken from the
    // spoiled save.
    fill_items(g_field_shared_items, {false, false, false, false});
    open(Screen::Partner, 0);
    settle();
    select(1);
    take_selected();
    frames_until([&] { return screen().elements[0].draw == card_menu_draw_status_dialog; }, 60);
    EXPECT_EQ(4, screen().dialog_state);
    EXPECT_EQ(255, screen().entry_state) << "the list is scanned again";
    EXPECT_EQ(-1, g_field_niki_state);
    EXPECT_EQ(0, g_field_shared_items[0].name[0]);
}

TEST_F(Partner, ModeOneReadsTheRowsInTurnAndGivesTheItemsBackIntoThePartnerSave) {
    put(kesh::test::exchange_save(kRunningGame, 1, kRunningTag), 1, 1);
    put(kesh::test::exchange_save(3, 1, kRunningTag), 2, 2);
    // The partner's game but save 6 instead of 5: a search that compared the game id alone would
    // stop here, one row too early.
    put(kesh::test::exchange_save(kPartnerGame, kPartnerSave + 1, kRunningTag), 3, 3);
    partner_name_ = put(partner_save(), 4, 4);
    const kesh::test::Bytes before = file(partner_name_);
    fill_items(g_field_shared_items, {true, false, true, false});
    give_back_until_asked();
    // Rows count from 0, so the fourth save is row 3.
    EXPECT_EQ(3, screen().selected_row);
    std::vector<std::string> opened;
    // Read before the confirm, so only the search's opens are in the log. A line such as "open
    // bu00:X -> 3" has its arrow at 11, and 11 - 5 = 6 characters from position 5 give "bu00:X".
    for (const std::string &line : FaultyCard::get().log()) {
        if (line.rfind("open ", 0) == 0) {
            opened.push_back(line.substr(5, line.find(" -> ") - 5));
        }
    }
    std::vector<std::string> expected;
    for (int number = 1; number <= 4; ++number) {
        expected.push_back("bu00:" + kesh::test::card_save_name(static_cast<uint32_t>(number), number));
    }
    expected.push_back("bu00:" + partner_name_);
    EXPECT_EQ(expected, opened) << "one header read a row, then the partner's whole save";
    frame(kConfirm);
    // One frame after the confirm the screen is already in its writing state; the write itself
    // finishes in the frames that follow.
    EXPECT_EQ(kGiveWriting, screen().entry_state);
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(0, g_field_niki_state);
    EXPECT_EQ(1, sounds(122));

    const kesh::test::Bytes after = file(partner_name_);
    ASSERT_EQ(1, validate_save_file(after));
    ::SaveFile written;
    std::memcpy(&written, after.data(), sizeof written);
    // The save held 4 before, so 2 shows that the count is worked out anew from the items given
    // back.
    EXPECT_EQ(2, written.saved_game.summary_slot_count) << "two of the four items have names";
    EXPECT_EQ(0, std::memcmp(written.saved_game.pending_items, g_field_shared_items, sizeof g_field_shared_items));
    const size_t items = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, pending_items);
    const size_t count = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, summary_slot_count);
    for (size_t i = 0; i < after.size(); ++i) {
        // Allowed to change are the one count byte, the 256 bytes of items and the checksum up to
        // the magic; anything else in the partner's save must stay as it was.
        const bool changed = i == count || (i >= items && i < items + 256) ||
                             (i >= offsetof(::SaveFile, checksum) && i < offsetof(::SaveFile, magic));
        if (!changed) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
}

TEST_F(Partner, ThePartnerOnTheSecondSlotIsTakenAndFoundAgainThereAfterASwitch) {
    put(kesh::test::exchange_save(kRunningGame, 1, kRunningTag), 1, 1);
    partner_name_ = put(partner_save(), 2, 2, 1);
    open(Screen::Partner, 0);
    settle();
    // The list opens on slot 0, which holds only the running game's save, and Right moves to the
    // other slot.
    press(kRight);
    EXPECT_EQ(1, g_niki_card_slot);
    EXPECT_EQ(0, screen().selected_row) << "the partner is slot 1's only row";
    take_selected();
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(1, g_field_niki_card_slot);
    EXPECT_EQ("bu10:" + partner_name_, std::string(g_field_niki_save_path));

    fill_items(g_field_shared_items, {true, true, true, false});
    // The search begins on slot 0 again although slot 1 was remembered, so it first ends without a
    // match and the player has to switch.
    open(Screen::Partner, 1);
    frames_until([&] { return screen().entry_state == CARD_ENTRIES_NONE_WANTED; });
    ASSERT_EQ(CARD_ENTRIES_NONE_WANTED, screen().entry_state) << "slot 0 holds only the running game's save";
    frame(kRight);
    frames_until([&] { return screen().entry_state == kGiveConfirm; });
    ASSERT_EQ(kGiveConfirm, screen().entry_state);
    frame(kConfirm);
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(0, g_field_niki_state);
    ::SaveFile written;
    const kesh::test::Bytes after = file(partner_name_, 1);
    ASSERT_EQ(1, validate_save_file(after));
    std::memcpy(&written, after.data(), sizeof written);
    // Three of the four shared items were given names above.
    EXPECT_EQ(3, written.saved_game.summary_slot_count);
}

TEST_F(Partner, AbandoningTheGiveBackLeavesThePartnerSaveAsItWas) {
    partner_name_ = put(partner_save(), 1, 1);
    const kesh::test::Bytes before = file(partner_name_);
    give_back_until_asked();
    // Cancelling does not leave at once: it asks again, and only the confirm there abandons the
    // give-back, with 2 as the state.
    press(kCancel);
    EXPECT_EQ(kGiveAbandon, screen().entry_state);
    frame(kConfirm);
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(2, g_field_niki_state);
    EXPECT_EQ(before, file(partner_name_));
}

TEST_F(Partner, LeavingInEitherModeSetsTheLeaveWordAndKeepsTheResult) {
    for (const int32_t mode : {0, 1}) {
        // A file that gives the list nothing to take, so both modes can only be left.
        cards_.file(0, "AAA", kesh::test::Bytes(8192, 1));
        g_field_niki_partner_game_id = kPartnerGame;
        // Reset in each round, because the first one leaves 3 here and the second would pass
        // without doing anything.
        g_field_niki_addhero_state = 1;
        g_field_niki_state = -1;
        open(Screen::Partner, mode);
        settle();
        if (mode == 1) {
            frames_until([&] { return screen().entry_state == CARD_ENTRIES_NONE_WANTED; });
            field().clear();
            frame();
            EXPECT_EQ(CARD_ENTRIES_NONE_WANTED, screen().entry_state);
            const std::vector<std::string> drawn = texts();
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), "C52"), drawn.end());
        }
        frame(kCancel);
        // The answer is 1 just as after a take, so callers must tell the two apart by the leave
        // word: 3 here, still 1 after taking.
        EXPECT_EQ(1, run_to_end()) << mode;
        EXPECT_EQ(3, g_field_niki_addhero_state) << mode;
        EXPECT_EQ(-1, g_field_niki_state) << mode;
    }
}

TEST_F(Partner, AWriteThatKeepsFailingEndsInTheDialogWithThePartnerSaveWhole) {
    partner_name_ = put(partner_save(), 1, 1);
    const kesh::test::Bytes before = file(partner_name_);
    give_back_until_asked();
    // Armed only once the question is up, so that finding the partner is not disturbed.
    FaultyCard::get().fail(CardCall::Write, 1, 5);
    frame(kConfirm);
    // The write's failure is drawn in element 1, while a save that fails its check gets its dialog
    // in element 0.
    frames_until([&] { return screen().elements[1].draw == card_exchange_draw_write_failure_dialog; }, 60);
    ASSERT_EQ(card_exchange_draw_write_failure_dialog, screen().elements[1].draw);
    EXPECT_EQ(0, screen().dialog_state) << "the write's message";
    // The same state as after abandoning: in both cases the items were not given back.
    EXPECT_EQ(2, g_field_niki_state);
    // The confirm is held back until the dialog has fully opened.
    frames_until([&] { return screen().elements[1].state() == kCardElementOpen; }, 20);
    frame(kConfirm);
    EXPECT_EQ(1, run_to_end());
    EXPECT_EQ(before, file(partner_name_));
}

TEST_F(Partner, AWriteCutAfterAnyCardCallLeavesThePartnerSaveOldOrNew) {
    fill_items(g_field_shared_items, {true, false, false, false});
    ::SaveFile given = partner_save();
    std::memcpy(given.saved_game.pending_items, g_field_shared_items, sizeof g_field_shared_items);
    given.saved_game.summary_slot_count = 1;
    const kesh::test::Bytes old_bytes = kesh::test::sealed_save(partner_save());
    const kesh::test::Bytes new_bytes = kesh::test::sealed_save(given);
    bool cut = true;
    // Each round cuts one card call later than the last, until a round runs through uncut or 59
    // have been tried.
    for (int after = 1; cut && after < 60; ++after) {
        // Put back to the old contents, since an earlier round may have been cut after the new
        // save was in place.
        partner_name_ = put(partner_save(), 1, 1);
        FaultyCard::get().reset();
        give_back_until_asked();
        // The offset starts at the calls the search has already made, so the cuts fall in the
        // write and not in the search.
        FaultyCard::get().cut_after(FaultyCard::get().calls() + after);
        cut = false;
        try {
            frame(kConfirm);
            run_to_end();
        } catch (const CardCut &) {
            cut = true;
        }
        FaultyCard::get().cut_after(0);
        const kesh::test::Bytes now = file(partner_name_);
        EXPECT_EQ(1, validate_save_file(now)) << "cut after " << after;
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << "cut after " << after;
        // A cut round may leave either version, but one that ran to its end must have left the new
        // one.
        if (!cut) {
            EXPECT_EQ(new_bytes, now);
        }
    }
    EXPECT_FALSE(cut) << "the write-back ended within the calls tried";
}

TEST_F(Partner, TheDetailsWindowSaysWhyASaveCannotBeTakenOrWhereThePartnerIs) {
    struct Case {
        int32_t row;
        const char *third_line;
    };
    // Row by row: the game's own save, the partner with its land, a save with nothing waiting, and
    // one with another tag. Only the presence of the text is checked, not its line.
    const Case cases[] = {{0, "C40"}, {1, "L5"}, {2, "C39"}, {3, "C42"}};
    four_saves();
    open(Screen::Partner, 0);
    settle();
    for (const Case &c : cases) {
        select(c.row);
        field().clear();
        frame();
        const std::vector<std::string> drawn = texts();
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.third_line), drawn.end()) << "row " << c.row;
    }
}

TEST_F(Partner, WithTheHdCardsTheSelectedRowCarriesTheNoteTheDetailsWouldShow) {
    struct Case {
        int32_t row;
        const char *note;  // null: none
    };
    const Case cases[] = {{0, "C40"}, {1, nullptr}, {2, "C39"}, {3, "C42"}};
    four_saves();
    // The hooks are one shared object, so its recorded calls are emptied again for every row
    // below.
    kesh::test::CardHdHooks &hd = kesh::test::CardHdHooks::get();
    hd.on = true;
    hd.accepts = true;
    open(Screen::Partner, 0);
    settle();
    EXPECT_EQ(6, screen().elements[2].y()) << "the title at its HD place";
    for (const Case &c : cases) {
        select(c.row);
        hd.calls.clear();
        field().clear();
        frame();
        // Rows are 35 apart and the first visible one has its note at 66, so row 2 with the list
        // at its top gives 35 * 2 + 66 = 136. The top is read after selecting, as the selection
        // may have scrolled the list.
        const int32_t baseline = 35 * (c.row - card_menu_hd_rows_top()) + 66;
        std::vector<std::string> notes;
        for (const kesh::test::CardHdCall &call : hd.calls) {
            // Picked out by position, so texts drawn elsewhere or on other rows do not count as
            // this row's note.
            if (call.kind == "text" && call.a == 140 && call.b == baseline) {
                notes.push_back(call.text);
            }
        }
        // A null note becomes an empty list, so the partner's row must have no note at all, not
        // just a different one.
        EXPECT_EQ(c.note != nullptr ? std::vector<std::string>{c.note} : std::vector<std::string>{}, notes)
            << "row " << c.row;
        EXPECT_TRUE(texts().empty()) << "the details window stays empty with the HD rows, row " << c.row;
    }
}

TEST(PartnerPortraits, TheMembersShareEightyPixelsInEveryPhase) {
    struct Case {
        int32_t members, phase;
        int32_t widths[3];
    };
    // Places past the member count must be 0. A lone member gets 47 and not the full 80; with more
    // the widths add up, as in 40 + 24 + 16.
    const Case cases[] = {
        {1, 40, {47, 0, 0}},   {3, 40, {40, 24, 16}}, {3, 10, {26, 16, 38}}, {3, 70, {16, 42, 22}},
        {2, 4, {36, 44, 0}},   {2, 20, {44, 36, 0}},  {2, 0, {32, 48, 0}},
    };
    for (const Case &c : cases) {
        int32_t widths[3];
        card_exchange_portrait_widths(c.members, c.phase, widths);
        EXPECT_TRUE(std::equal(widths, widths + 3, c.widths)) << c.members << " members at " << c.phase;
    }
    // One member is left out because 47 is not 80. For two, the third width is still added, so the
    // function has to write all three.
    for (const int32_t members : {2, 3}) {
        // Covers 2 * 16 = 32 phases for two members and 3 * 32 = 96 for three, so rounding at any
        // step would show as 79 or 81.
        for (int32_t phase = 0; phase < members * (members == 2 ? 16 : 32); ++phase) {
            int32_t widths[3];
            card_exchange_portrait_widths(members, phase, widths);
            EXPECT_EQ(80, widths[0] + widths[1] + widths[2]) << members << " members at " << phase;
        }
    }
}

}  // namespace
}  // namespace exchange_test
