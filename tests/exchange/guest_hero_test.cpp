// The guest-hero import: a hero brought in and returned to the save it came from, cancelling the return,
// which saves the list mode accepts, and the return's write cut after any card call.
#include "tests/exchange/exchange_fixture.h"

#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "tests/support/faulty_card.h"

#include <cstring>
#include <string>

namespace exchange_test {
namespace {

using kesh::test::CardCut;
using kesh::test::FaultyCard;

// Drives the guest-hero screen frame by frame against saves put on the card. Mode 0 lists the
// saves and copies the chosen save's first character into the guest place, and mode 1 looks for
// the save it came from and writes the guest back. The two modes are joined by the ids in
// guest_origin, which an import sets and which tests that skip the import fill in by hand.
// run_to_end gives the screen's answer: 1 after an import, 2 after a written return, 3 after a
// return given up.
constexpr uint16_t kSourceGame = 2, kSourceSave = 9;
// Entry states of the return: it waits at 244 for the go-ahead, and cancelling there leads to 243,
// which needs its own confirm.
constexpr int32_t kReturnConfirm = 244, kReturnAbandon = 243;
constexpr uint8_t kPadBit = 0x80;

::SaveFile source_save() {
    ::SaveFile save = kesh::test::exchange_save(kSourceGame, kSourceSave, kRunningTag);
    FieldCharacterRecord &hero = save.saved_game.characters[0];
    auto *raw = reinterpret_cast<uint8_t *>(&hero);
    // A running pattern, so that a lost or shifted byte shows in the comparisons: byte 0 is 3,
    // byte 1 is 10, and byte 37 wraps from 262 to 6.
    for (size_t i = 0; i < sizeof hero; ++i) {
        raw[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Written after the pattern, which would otherwise overwrite it; the five bytes include the
    // terminator.
    std::memcpy(hero.name, "HERO", 5);
    hero.info.bytes[0] = 0x01;  // not pad-controlled in its own game
    return save;
}

class GuestHero : public ExchangeTest {
protected:
    FieldCharacterRecord &guest() { return game().characters[1]; }
    // The walk gives up after 20 presses, so a row that does not exist cannot hang the test;
    // whatever row is selected by then is taken.
    void import_from_row(int32_t row) {
        open(Screen::GuestHero, 0);
        settle();
        for (int i = 0; i < 20 && screen().selected_row != row; ++i) {
            press(kDown);
        }
        take_selected();
    }
    // A failed assertion leaves only this helper, so the calling test still runs on.
    void return_until_asked() {
        open(Screen::GuestHero, 1);
        frames_until([&] { return screen().entry_state == kReturnConfirm; });
        ASSERT_EQ(kReturnConfirm, screen().entry_state);
    }
};

TEST_F(GuestHero, AnImportedHeroReturnsToItsSaveAsItCameWithThePadBitSet) {
    const std::string name = put(source_save(), 1, 1);
    const kesh::test::Bytes before = file(name);
    // Set before the import, because the bit belongs to the guest place and must survive the copy
    // over it.
    guest().info.bytes[0] = kPadBit;
    import_from_row(0);
    EXPECT_EQ(1, run_to_end());
    FieldCharacterRecord expected = source_save().saved_game.characters[0];
    // The source's 0x01 joined with the place's 0x80 gives 0x81; the rest of the record must match
    // the source byte for byte.
    expected.info.bytes[0] = 0x01 | kPadBit;
    EXPECT_EQ(0, std::memcmp(&expected, &guest(), sizeof expected)) << "the place keeps its pad bit";
    EXPECT_EQ(kSourceGame, game().guest_origin.ids.game_id);
    EXPECT_EQ(kSourceSave, game().guest_origin.ids.save_id);
    EXPECT_EQ(1, game().guest_loaded);

    return_until_asked();
    // Cleared first, so that the texts looked through come from the one frame that follows.
    field().clear();
    frame();
    const std::vector<std::string> drawn = texts();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "C54"), drawn.end());
    frame(kConfirm);
    EXPECT_EQ(2, run_to_end());
    EXPECT_EQ(0, guest().name[0]) << "the guest place is empty";
    const kesh::test::Bytes after = file(name);
    ASSERT_EQ(1, validate_save_file(after));
    ::SaveFile written;
    std::memcpy(&written, after.data(), sizeof written);
    FieldCharacterRecord returned = source_save().saved_game.characters[0];
    // The bit goes back with the hero: the source save held 0x01 and now holds 0x81.
    returned.info.bytes[0] |= kPadBit;
    EXPECT_EQ(0, std::memcmp(&returned, &written.saved_game.characters[0], sizeof returned));
    const size_t hero = offsetof(::SaveFile, saved_game) + offsetof(SavedGameLayout, characters);
    for (size_t i = 0; i < after.size(); ++i) {
        // Only the hero's record and the bytes from the checksum up to the magic may differ, as a
        // new record needs a new checksum.
        const bool changed = (i >= hero && i < hero + sizeof(FieldCharacterRecord)) ||
                             (i >= offsetof(::SaveFile, checksum) && i < offsetof(::SaveFile, magic));
        if (!changed) {
            ASSERT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
}

TEST_F(GuestHero, CancellingTheReturnKeepsTheGuestAndAnswersThree) {
    put(source_save(), 1, 1);
    // Stands in for an import: the return finds its save by these two ids.
    game().guest_origin.ids.game_id = kSourceGame;
    game().guest_origin.ids.save_id = kSourceSave;
    std::memcpy(guest().name, "GUEST", 6);
    return_until_asked();
    press(kCancel);
    EXPECT_EQ(kReturnAbandon, screen().entry_state);
    field().clear();
    frame();
    const std::vector<std::string> asked = texts();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "C55"), asked.end());
    frame(kConfirm);
    EXPECT_EQ(3, run_to_end());
    EXPECT_EQ('G', guest().name[0]);

    // Leaving the page while it has not found the save answers 3 as well, with the field's leave word.
    game().guest_origin.ids.save_id = kSourceSave + 1;
    // Save id 10 is on no card, so the search ends without a match and there is no question to
    // answer.
    open(Screen::GuestHero, 1);
    settle();
    EXPECT_EQ(CARD_ENTRIES_NONE_WANTED, screen().entry_state);
    frame(kCancel);
    EXPECT_EQ(3, run_to_end());
    EXPECT_EQ(3, g_field_addhero_cancel_result);
    EXPECT_EQ('G', guest().name[0]);
}

TEST_F(GuestHero, TheListTakesAnyCompatibleSaveOfAnotherGameAndRefusesTheGamesOwn) {
    put(kesh::test::exchange_save(kRunningGame, 1, kRunningTag), 1, 1);
    put(kesh::test::exchange_save(kRunningGame, 2, kRunningTag), 2, 2);
    open(Screen::GuestHero, 0);
    settle();
    for (int32_t row = 0; row < 2; ++row) {
        // Counted before the press, since the sounds of earlier rows are still in the total.
        const int refused = sounds(120);
        press(kConfirm);
        EXPECT_EQ(kCardElementFree, screen().elements[0].state()) << row;
        EXPECT_EQ(refused + 1, sounds(120)) << row;
        press(kDown);
    }
    // Nothing waits in the source save, which the guest hero does not ask for.
    put(source_save(), 3, 3);
    // Rows 0 and 1 are the game's own saves, so the source is row 2. The screen is opened again
    // here, which brings the newly put save into the list.
    import_from_row(2);
    EXPECT_EQ(1, run_to_end());
}

TEST_F(GuestHero, AReturnCutAfterAnyCardCallLeavesTheSourceSaveOldOrNew) {
    std::memcpy(guest().name, "GUEST", 6);
    ::SaveFile returned = source_save();
    returned.saved_game.characters[0] = guest();
    returned.saved_game.characters[0].info.bytes[0] |= kPadBit;
    const kesh::test::Bytes old_bytes = kesh::test::sealed_save(source_save());
    const kesh::test::Bytes new_bytes = kesh::test::sealed_save(returned);
    // Starts true only to enter the loop; it then tells whether the last round was cut, and the
    // first uncut round ends the sweep.
    bool cut = true;
    for (int after = 1; cut && after < 60; ++after) {
        // Each round starts from the old save and a filled guest place, because a finished return
        // changes the one and empties the other.
        const std::string name = put(source_save(), 1, 1);
        game().guest_origin.ids.game_id = kSourceGame;
        game().guest_origin.ids.save_id = kSourceSave;
        std::memcpy(guest().name, "GUEST", 6);
        FaultyCard::get().reset();
        return_until_asked();
        // Counted from the calls already spent on finding the save, so after = 1 aims at the first
        // call of the return's write.
        FaultyCard::get().cut_after(FaultyCard::get().calls() + after);
        cut = false;
        try {
            frame(kConfirm);
            run_to_end();
        } catch (const CardCut &) {
            cut = true;
        }
        // Lifted before the next round, which has to read the card again.
        FaultyCard::get().cut_after(0);
        const kesh::test::Bytes now = file(name);
        EXPECT_EQ(1, validate_save_file(now)) << "cut after " << after;
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << "cut after " << after;
    }
    // Still true here would mean that all 59 rounds were cut and the finished write was never
    // reached.
    EXPECT_FALSE(cut);
}

}  // namespace
}  // namespace exchange_test
