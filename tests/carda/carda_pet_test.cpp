// The save screen's pet transfer run frame by frame over the host's card files, with a PocketStation in each
// slot: a pet sent to a new file and over an existing one, the creating write and its PocketStation calls, a pet brought back with its rewards, a pet
// already on the ranch, no free pet slot, leaving, and a failed write that keeps the file it would replace.
#include "tests/carda/carda_fixture.h"

#include "game/src/overlays/carda/carda_pet_state.h"
#include "game/src/overlays/carda/carda_pets.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/carda_pet_fakes.h"
#include "tests/support/faulty_card.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace carda_test {
namespace {

using kesh::test::Bytes;
using kesh::test::PetFile;

constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040, kRight = 0x2000;
// The pet file is named by the bare prefix, with nothing after it, so a card slot holds at most
// one.
const std::string kPetFileName(kesh::test::kCardPocketStationPrefix);

// Neighbouring bytes differ and the pattern repeats only after 256 of them (3, 10, 17 and so on,
// wrapping from 255 to 6), so a header copied from a slightly wrong offset does not compare equal.
Bytes disc_header() {
    Bytes header(PetFile::kHeaderBytes);
    for (size_t i = 0; i < header.size(); ++i) {
        header[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return header;
}

// Copies the bytes out because the offset need not be aligned for a 32-bit read. There is no
// bounds check: at + 4 must lie within the bytes.
uint32_t u32_at(const Bytes &bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

class CardaPets : public CardaTest {
protected:
    // The fakes are shared objects that outlive a test, so each one is reset first. The header
    // resource is put in after its reset, ready for the flow to copy into a new pet file.
    void SetUp() override {
        CardaTest::SetUp();
        kesh::test::DiscResources::get().reset();
        kesh::test::PetLevelUps::get().reset();
        kesh::test::PocketStationFake::get().reset();
        kesh::test::DiscResources::get().resources[kCardaPetHeaderResource] = disc_header();
        std::memset(g_carda_received_item_count, 0, sizeof g_carda_received_item_count);
    }

    PetRecord &pet(int slot) { return game().pets[slot]; }
    // The record is cleared first because the name is copied without its closing zero and relies
    // on the zeroes already there. A first name byte of 0 marks a free slot, so the name must not
    // be empty.
    void put_pet(int slot, const char *name, int32_t unique_id, uint32_t experience = 100, uint32_t level = 3) {
        pet(slot) = PetRecord{};
        std::memcpy(pet(slot).name, name, std::strlen(name));
        pet(slot).unique_id = unique_id;
        pet(slot).progress.set_experience(experience);
        pet(slot).progress.set_level(level);
    }
    void put_file(const PetFile &file) { cards_.file(0, kPetFileName, file.bytes()); }

    int32_t state() { return screen().entry_state; }
    // The state number alone is not enough: it can already be set while the panel is still
    // opening, when a button press would be lost. The panel must be open and at step 0 as well.
    bool flow_waits_at(int32_t wanted) {
        const CardMenuElement &panel = screen().elements[1];
        return state() == wanted && panel.state() == kCardElementOpen && panel.step() == 0;
    }
    // Frames until the flow rests in the state, the states passed on the way noted.
    void reach(int32_t wanted) {
        // The condition runs once per frame and so doubles as a recorder. A state held for many
        // frames is noted once, and the notes build up over the successive calls within a test.
        frames_until([&] {
            if (passed_.empty() || passed_.back() != state()) {
                passed_.push_back(state());
            }
            return flow_waits_at(wanted);
        });
        // A failed ASSERT here leaves just this helper; the calling test carries on, so its later
        // checks may fail as a result.
        ASSERT_TRUE(flow_waits_at(wanted)) << "state " << state();
    }
    // The flow's answer once it has ended: the frames until the screen reports finished.
    void finish() {
        // Runs at most 60 rounds and confirms the received-item list whenever it stands open,
        // since the flow waits there for the player. It reports nothing itself; the callers judge
        // the outcome by the result word.
        for (int i = 0; i < 60 && frame() == 0; ++i) {
            if (screen().elements[1].draw == carda_draw_item_list && screen().elements[1].state() == kCardElementOpen) {
                frame(kConfirm);
            }
        }
    }
    // Mode 2 sends a pet to the card and mode 3 brings one back. The confirm picks the current
    // card, after which the flow scans it and stops at the prompt.
    void open_and_choose(int32_t mode) {
        open(mode);
        reach(kCardaPetFlowStart);
        frame(kConfirm);
    }

    std::vector<int32_t> passed_;
};

// Follows a send to a card with no pet file, from the prompt to the closed screen. The file must
// hold the disc's header, then the pet with no rewards, and the pet must be gone from the saved
// game.
TEST_F(CardaPets, SendingToANewFileWritesTheHeaderAndTheTransferAndTakesThePetAway) {
    put_pet(2, "Pip", 42);
    g_field_card_pet_slot = 2;
    open_and_choose(2);
    reach(242);
    frame(kConfirm);
    reach(243);
    finish();

    EXPECT_EQ(4, result_word());
    // The states in their order (the scan's row counts between them).
    auto at = passed_.begin();
    // Each search starts where the last one matched, so this proves the order as well as the
    // presence; other values may lie between them.
    for (int32_t s : {241, 255, 242, 243}) {
        at = std::find(at, passed_.end(), s);
        EXPECT_NE(passed_.end(), at) << "state " << s << " in order";
    }
    EXPECT_EQ(0, pet(2).name[0]) << "the sent pet leaves the saved game";
    ASSERT_EQ(std::vector<std::string>{kPetFileName}, files()) << "no temporary file stays";
    const Bytes sent = file(kPetFileName);
    ASSERT_EQ(PetFile::kBytes, sent.size());
    EXPECT_EQ(disc_header(), Bytes(sent.begin(), sent.begin() + PetFile::kHeaderBytes));
    EXPECT_EQ('P', sent[PetFile::kPetAt]);
    EXPECT_EQ(42u, u32_at(sent, PetFile::kUniqueIdAt));
    EXPECT_EQ(0u, u32_at(sent, PetFile::kRewardCountAt));
    // This value is the slot that received a pet. Slots run from 0 to 4, so 5 means none did.
    EXPECT_EQ(5, g_gosub_result_values[0]) << "a new file brings no pet back";
    EXPECT_TRUE(kesh::test::PetLevelUps::get().pets.empty());
}

// An exchange: the pet in the file comes back into slot 1, which the sent pet leaves, and the sent
// pet takes its place in the file. Rewards raise item counts up to 99, and what goes beyond that
// is dropped.
TEST_F(CardaPets, SendingOverAFileBringsItsPetAndRewardsBackInTheSentPetsPlace) {
    put_pet(1, "Sol", 12);
    g_field_card_pet_slot = 1;
    game().item_counts[5] = 98;
    game().item_counts[7] = 99;
    PetFile held;
    held.unique_id = 99;
    held.first_name = 'R';
    held.growth = 40;
    // Experience sits above the low 8 bits and the level within them: experience 100, level 3. The
    // growth of 40 is added on return, giving the 140 checked below.
    held.progress = (100u << 8) | 3u;
    held.reward_count = 3;
    held.rewards = {5, 5, 7};
    put_file(held);

    open_and_choose(2);
    reach(242);
    frame(kConfirm);
    frames_until([&] { return screen().elements[1].draw == carda_draw_item_list; });
    ASSERT_EQ(carda_draw_item_list, screen().elements[1].draw) << "the received item is listed";
    finish();

    EXPECT_EQ(4, result_word());
    EXPECT_EQ(99, game().item_counts[5]) << "one reward raised the count to 99; the second found it full";
    EXPECT_EQ(99, game().item_counts[7]);
    EXPECT_EQ(99, pet(1).unique_id);
    EXPECT_EQ(140u, pet(1).progress.experience());
    // The level-up step ran once, for the slot the returning pet was put in.
    EXPECT_EQ(std::vector<int32_t>{1}, kesh::test::PetLevelUps::get().pets);
    ASSERT_EQ(std::vector<std::string>{kPetFileName}, files());
    const Bytes sent = file(kPetFileName);
    EXPECT_EQ(12u, u32_at(sent, PetFile::kUniqueIdAt)) << "the sent pet is in the file now";
    EXPECT_EQ(PetFile::kBytes, sent.size());
}

// Slot 0 is taken, so the pet goes to slot 1, with experience 10 + 25 = 35. Nothing is sent in
// exchange, so the file is erased once its pet is home.
TEST_F(CardaPets, BringingBackTakesTheFirstFreeSlotAndAtMostFiftyRewards) {
    put_pet(0, "Ash", 1);
    PetFile held;
    held.unique_id = 77;
    held.growth = 25;
    held.progress = (10u << 8) | 2u;
    // Read as a signed number this is -1, so the limit must hold against a huge or negative count.
    // The 50 rewards the record has room for are still handed out.
    held.reward_count = 0xFFFFFFFFu;  // a count the record cannot hold
    held.rewards = Bytes(50, 3);
    put_file(held);

    open_and_choose(3);
    reach(234);
    frame(kConfirm);
    finish();

    EXPECT_EQ(5, result_word());
    EXPECT_EQ(1, g_gosub_result_values[0]);
    EXPECT_EQ(77, pet(1).unique_id);
    EXPECT_EQ(35u, pet(1).progress.experience());
    EXPECT_EQ(std::vector<int32_t>{1}, kesh::test::PetLevelUps::get().pets);
    EXPECT_EQ(50, game().item_counts[3]);
    int32_t received = 0;
    std::memcpy(&received, g_carda_received_item_count, sizeof received);
    EXPECT_EQ(50, received);
    EXPECT_TRUE(files().empty()) << "the file that brought the pet back is erased";
}

// Two refusals that must leave the file on the card. In the first, pet 0 has the same unique id,
// 55, as the pet in the file. In the second the ids differ, but the five slots are full.
TEST_F(CardaPets, APetOnTheRanchOrNoFreeSlotKeepsTheFile) {
    struct Case {
        const char *name;
        int present;         // pets 0 .. present - 1 are in the saved game
        int32_t ranch_id;    // the unique id of pet 0
        int32_t result;
        int32_t rest_state;  // the state the flow rests in, or -1 when the screen closes
    };
    const Case cases[] = {
        {"already on the ranch", 1, 55, 4, 233},
        {"no free pet slot", 5, 1, 7, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // put_pet fills just the slots a case asks for, so the others are emptied here to keep the
        // case before from taking up room.
        for (int i = 0; i < 5; ++i) {
            pet(i) = PetRecord{};
        }
        for (int i = 0; i < c.present; ++i) {
            put_pet(i, "Kin", i == 0 ? c.ranch_id : 100 + i);
        }
        PetFile held;
        held.unique_id = 55;
        put_file(held);
        open_and_choose(3);
        reach(234);
        frame(kConfirm);
        // The first refusal stops at a message with its result already set; the second ends the
        // screen, so there is no resting state to wait for.
        if (c.rest_state >= 0) {
            reach(c.rest_state);
            int32_t on_ranch = 0;
            std::memcpy(&on_ranch, g_carda_pet_already_on_ranch, sizeof on_ranch);
            EXPECT_EQ(1, on_ranch);
            EXPECT_EQ(c.result, result_word());
        } else {
            finish();
            EXPECT_EQ(c.result, result_word());
            EXPECT_EQ(5, g_gosub_result_values[0]);
        }
        EXPECT_EQ(std::vector<std::string>{kPetFileName}, files());
        EXPECT_TRUE(kesh::test::PetLevelUps::get().pets.empty());
    }
}

// The result depends on the mode and not on how far the player got: a send gives 6 whether it is
// left at once or after a "no" at the prompt, and bringing back gives 7.
TEST_F(CardaPets, LeavingGivesTheModesResult) {
    struct Case {
        int32_t mode;
        int32_t pad_at_choice;  // cancel at the card choice, or a no at the prompt then cancel
        int32_t result;
    };
    const Case cases[] = {{2, kCancel, 6}, {3, kCancel, 7}, {2, kRight, 6}};
    // Placed once for the three cases, since leaving must not remove the pet; the check at the end
    // of each round confirms it.
    put_pet(0, "Ash", 1);
    g_field_card_pet_slot = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        open(c.mode);
        reach(kCardaPetFlowStart);
        if (c.pad_at_choice == kRight) {
            // Into the send prompt, choose "no": back at the card choice with nothing written.
            frame(kConfirm);
            reach(242);
            frame(kRight);
            frame(kConfirm);
            reach(kCardaPetFlowStart);
        }
        frame(kCancel);
        EXPECT_EQ(c.result, result_word());
        finish();
        EXPECT_TRUE(files().empty());
        EXPECT_NE(0, pet(0).name[0]);
    }
}

// The old file may be given up only after the new one is completely written, and the pet may leave
// the saved game only after that. With the write failing, the file must match byte for byte and
// both pets stay where they were.
TEST_F(CardaPets, AFailedWriteOverAFileLeavesItWhole) {
    put_pet(1, "Sol", 12);
    g_field_card_pet_slot = 1;
    PetFile held;
    held.unique_id = 99;
    put_file(held);
    const Bytes before = file(kPetFileName);
    // One hundred failures outlast the retries, so no attempt gets through.
    kesh::test::FaultyCard::get().fail(kesh::test::CardCall::Write, 1, 100);

    open_and_choose(2);
    reach(242);
    frame(kConfirm);
    reach(240);  // status dialog 0: the write failed

    EXPECT_EQ(before, file(kPetFileName));
    EXPECT_EQ(std::vector<std::string>{kPetFileName}, files());
    EXPECT_EQ(12, pet(1).unique_id) << "the pet that was not sent stays";
}

// Reaches the send prompt through the normal flow, then starts the creating program itself and
// steps the machine directly instead of running screen frames.
TEST_F(CardaPets, TheCreatingWriteHandsTheNewFilesBlockToThePocketStationOrDropsAFailedFile) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "every write fails" : "written");
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        kesh::test::FaultyCard::get().reset();
        kesh::test::PocketStationFake::get().reset();
        put_pet(0, "Ash", 1);
        g_field_card_pet_slot = 0;
        open_and_choose(2);
        reach(242);  // the new file's prompt: the file to send stands in the work buffer
        if (failing) {
            kesh::test::FaultyCard::get().fail(kesh::test::CardCall::Write, 1, 100);
        }
        // Set by hand because the program is started here without the confirm. It drops to 0 when
        // the write succeeds, which ends the loop below.
        screen().write_in_progress = 1;
        carda_set_program(CARDA_PROGRAM_SCAN_AND_WRITE_ALT_SAVE);
        // Stops when the write is done or the program has ended, which leaves the step pointer
        // null; the limit of 40 keeps a stalled program from hanging the test.
        for (int i = 0; i < 40 && screen().write_in_progress != 0 && *card_library().step != nullptr; ++i) {
            carda_advance_card_sequence();
        }
        const std::vector<std::string> &calls = kesh::test::PocketStationFake::get().calls;
        if (failing) {
            EXPECT_EQ(240, state()) << "the write-failed dialog";
            EXPECT_TRUE(files().empty()) << "no half-made file stays";
            // The connection is asked for once per attempt, so the count shows that the five tries
            // were used up.
            EXPECT_EQ(5, std::count(calls.begin(), calls.end(), "connection"));
        } else {
            EXPECT_EQ(0, screen().write_in_progress);
            ASSERT_EQ(std::vector<std::string>{kPetFileName}, files());
            const Bytes written = file(kPetFileName);
            ASSERT_EQ(PetFile::kBytes, written.size());
            EXPECT_EQ(disc_header(), Bytes(written.begin(), written.begin() + PetFile::kHeaderBytes));
            // A block is 64 sectors of 128 bytes, so the first file on an empty card starts at
            // sector 64, and 64 / 64 gives block 1.
            EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "block 0 1 1")) << "sector 64 is block 1";
        }
    }
}

}  // namespace
}  // namespace carda_test
