// The step programs over the host's card services: scan, header read, whole-save read and write-back, the
// hardware-event steps that answer WAIT, the write-back cut after every card call, injected failures, and
// the guest-hero interpreter's difference.
#include "tests/card_common/card_common_fixture.h"

#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card.h"
#include "tests/support/faulty_card.h"

#include "tests/support/run_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

namespace card_common_test {
namespace {

using kesh::test::Bytes;
using kesh::test::CardCall;
using kesh::test::CardCut;
using kesh::test::FaultyCard;

// Runs the step programs, which are byte codes that list_->step points into, and checks what they
// leave in the screen, the buffers and the files of the slot folder. A test calls start(1) for a
// fresh list, sets the step and the fields its program needs, and then runs frames with drive() or
// single calls with card_advance_load_sequence(). Where no scan has run, the test fills in
// selected_save_path itself. Faults come from FaultyCard, which stays set until it is reset, or
// from killing a real child process.
constexpr int kFrames = 40;

// The count must not be larger than the number of bytes, since the end of the range is not
// checked.
Bytes head(const Bytes &bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

// Scans the card and leaves the header of the selected row read.
void scan(CardListTest &, kesh::test::CardListScreen &list) {
    // The loop ends without a word after 40 updates, so the caller has to check selection_status
    // itself.
    for (int i = 0; i < kFrames && list.screen.selection_status != kCardSelectionHeaderRead; ++i) {
        card_menu_update_card_sequence();
    }
}

TEST_F(CardListTest, ScanReadsTheSelectedHeaderByItsKind) {
    struct Case {
        bool own;
        size_t bytes;
    } cases[] = {{true, 640}, {false, 128}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own);
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        const std::string name = c.own ? saves_.own(0, 5, 0) : "OTHERGAME";
        if (!c.own) {
            cards_.save(0, name, 1);
        }
        start(1);
        scan(*this, *list_);
        ASSERT_EQ(kCardSelectionHeaderRead, screen().selection_status);
        EXPECT_EQ(1, screen().entry_state);
        const Bytes file = kesh::test::read_file(cards_.path(0, name));
        // The two kinds differ in how much is read: 640 bytes for an own save, 128 for another
        // game's file. The buffer is longer than that, so both sides are cut to the length.
        EXPECT_EQ(head(file, c.bytes), head(Bytes(list_->entry_file.begin(), list_->entry_file.end()), c.bytes));
        EXPECT_EQ(0, screen().io_busy);
    }
}

TEST_F(CardListTest, AnEmptyCardFinishesTheScanAndAsksForTheCardAgain) {
    drive(2);
    EXPECT_EQ(CARD_ENTRIES_NONE, screen().entry_state);
    EXPECT_EQ(screen().programs.card_info, list_->step);
    EXPECT_EQ(0, list_->entry_scan_active);
}

TEST_F(CardListTest, WholeSaveReadAndWriteBackGoThroughTheSelectedFile) {
    const std::string mine = saves_.own(0, 5, 0);
    start(1);
    scan(*this, *list_);
    list_->step = screen().programs.read_save;
    drive(4);
    const Bytes before = kesh::test::read_file(cards_.path(0, mine));
    EXPECT_EQ(before, Bytes(list_->save_file.begin(), list_->save_file.end()));
    EXPECT_EQ(0, screen().progress_active);

    // One changed byte makes the buffer differ from the file, so the comparison below fails if
    // nothing is written.
    list_->save_file[1000] ^= 0xFF;
    list_->step = screen().programs.write_save;
    screen().write_in_progress = 1;
    drive(4);
    EXPECT_EQ(Bytes(list_->save_file.begin(), list_->save_file.end()), kesh::test::read_file(cards_.path(0, mine)));
    // The list of files shows that the write-back leaves no second file beside the save.
    EXPECT_EQ(std::vector<std::string>{mine}, files());
    EXPECT_EQ(0, screen().write_in_progress);
    EXPECT_TRUE(list_->write_failures.empty());
}

// The mended write-back: cut after any card call and scanned again, the other player's save is whole, with
// its old bytes or its new ones.
TEST_F(CardListTest, AWriteBackCutAnywhereLeavesTheSaveOldOrNew) {
    const std::string mine = saves_.own(0, 5, 0);
    const Bytes old_bytes = kesh::test::read_file(cards_.path(0, mine));
    Bytes new_bytes = old_bytes;
    new_bytes[2000] ^= 0x5A;
    // The cut moves one card call further each round, so the program is stopped after its first
    // call, its second and so on. The first round that ends without a cut has covered them all; it
    // must have written the new bytes, and it ends the loop.
    for (int cut = 1;; ++cut) {
        SCOPED_TRACE(cut);
        start(1);
        // The buffer is filled after start(1), and the path by hand, because the write-back runs
        // here without a scan or a read before it.
        std::copy(new_bytes.begin(), new_bytes.end(), list_->save_file.begin());
        card_path(screen().selected_save_path, 0, mine);
        screen().has_free_space = cut % 2;  // the card's fill does not matter any more
        list_->step = screen().programs.write_save;
        FaultyCard::get().reset();
        FaultyCard::get().cut_after(cut);
        bool was_cut = false;
        try {
            drive(6);
        } catch (const CardCut &) {
            was_cut = true;
        }
        FaultyCard::get().reset();
        // The cut leaves the program in the middle by an exception, so its files may still be
        // open. Closing the handles 1 to 8 lets the next round begin without them.
        for (int handle = 1; handle <= 8; ++handle) {
            kesh_native_card_close(handle);
        }
        start(1);
        // The save is looked at after this scan, as the promise of old or new bytes holds for a
        // card that has been scanned again.
        list_->step = screen().programs.initial_scan;
        drive(3);
        const Bytes now = kesh::test::read_file(cards_.path(0, mine));
        EXPECT_TRUE(now == old_bytes || now == new_bytes);
        EXPECT_EQ(std::vector<std::string>{mine}, files());
        if (!was_cut) {
            EXPECT_EQ(new_bytes, now);
            break;
        }
        // The next round needs the old bytes again, whichever version this one left.
        std::filesystem::remove(cards_.path(0, mine));
        cards_.file(0, mine, old_bytes);
    }
}

TEST_F(CardListTest, FiveFailedWritesOpenTheWriteFailureDialogWithMessageZero) {
    const std::string mine = saves_.own(0, 5, 0);
    const Bytes old_bytes = kesh::test::read_file(cards_.path(0, mine));
    struct Case {
        CardCall call;
    } cases[] = {{CardCall::Open}, {CardCall::Write}};
    for (const Case &c : cases) {
        start(1);
        card_path(screen().selected_save_path, 0, mine);
        list_->step = screen().programs.write_save;
        FaultyCard::get().reset();
        // The first five calls of this kind fail. One frame sets the retries and each later frame
        // uses one up, so four failures pass without a dialog and the fifth, in the sixth frame,
        // opens it.
        FaultyCard::get().fail(c.call, 1, 5);
        drive(1);  // the retries are set
        for (int frame = 1; frame <= 4; ++frame) {
            drive(1);
            EXPECT_TRUE(list_->write_failures.empty()) << frame;
        }
        drive(1);
        EXPECT_EQ(std::vector<int32_t>{0}, list_->write_failures);
        EXPECT_EQ(nullptr, list_->step);
        EXPECT_EQ(old_bytes, kesh::test::read_file(cards_.path(0, mine)));
    }
}

// Runs one call of the interpreter on a watchdog: a call that never returns fails the test.
int32_t one_step_watched() {
    std::packaged_task<int32_t()> task(card_advance_load_sequence);
    std::future<int32_t> answer = task.get_future();
    std::thread runner(std::move(task));
    // A thread that is stuck cannot be joined, and destroying it unjoined would end the program by
    // std::terminate. So the failure is recorded first and the whole test program then leaves by
    // _Exit, without running destructors.
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the step did not return";
        std::_Exit(1);
    }
    runner.join();
    return answer.get();
}

TEST_F(CardListTest, StepsWithoutAnEventOrAnActionAnswerWaitAndStay) {
    for (uint8_t code : {4, 16, 7, 29, 31, 200}) {
        SCOPED_TRACE(static_cast<int>(code));
        uint8_t program[] = {code, 0};
        list_->step = program;
        clear_hardware_card_events();
        EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, one_step_watched());
        EXPECT_EQ(program, list_->step);
    }
    // With the event fired, the hardware steps move on.
    for (uint8_t code : {4, 16}) {
        uint8_t program[] = {code, 0};
        list_->step = program;
        kesh_native_card_clear(0);
        // The answer is WAIT with or without the event, so the step pointer alone tells that the
        // program moved on.
        EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, one_step_watched());
        EXPECT_EQ(program + 1, list_->step);
    }
}

TEST_F(CardListTest, TheGuestHeroInterpreterSettlesAHeaderReadOnTheNextCall) {
    const std::string mine = saves_.own(0, 5, 0);
    struct Case {
        bool guest;
        int calls_to_move;
    } cases[] = {{false, 1}, {true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.guest);
        start(1);
        list_->parameters.header_read_settles_next_call = c.guest;
        card_path(screen().selected_save_path, 0, mine);
        // No scan runs here, so the path and this flag are set by hand.
        screen().selected_entry_extended = 1;
        uint8_t program[] = {17, 18, 0};
        list_->step = program;
        card_advance_load_sequence();
        ASSERT_EQ(program + 1, list_->step);
        // Code 17 was done by the call above, and code 18 remains. In the plain interpreter one
        // call both settles the read and moves on; in the other the first call sets the status and
        // the second moves the step.
        for (int i = 0; i < c.calls_to_move; ++i) {
            card_advance_load_sequence();
            EXPECT_EQ(kCardSelectionHeaderRead, screen().selection_status);
        }
        EXPECT_EQ(program + 2, list_->step);
    }
}

// The write-back program of the rewriter, killed at random moments: the save is always a whole valid save,
// and the only file the card lists.
TEST_F(CardListTest, AWriteBackKilledAtAnyMomentLeavesAValidSave) {
    constexpr int kKills = 8;
    const std::string mine = saves_.own(0, 5, 0);
    const std::filesystem::path program = kesh::test::built_program("card_save_rewriter");
    // The fixed seed gives the same delays of 2 to 40 milliseconds in each run, though where the
    // kill hits still depends on the system.
    std::mt19937 random(63);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("KESH_CARD_ROOT", cards_.root().c_str(), 1);
            ::execl(program.c_str(), program.c_str(), "--write-back", mine.c_str(), static_cast<char *>(nullptr));
            // This is reached if execl fails. _exit skips the exit handlers and the buffered
            // output that the child took over from the test.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        // The rewriter must still be at work when the signal comes. An ordinary end, such as the
        // 127 of a failed start, means that no write was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the rewriter ended by itself with status " << WEXITSTATUS(status);
        // The file is read after waitpid, when the child can write no more, and before any scan,
        // so it has to be valid without being mended first. It is not restored between kills.
        const Bytes now = kesh::test::read_file(cards_.path(0, mine));
        EXPECT_EQ(1, validate_save_file(now));
        start(1);
        ASSERT_EQ(1, card_menu_begin_entry_scan(0));
        EXPECT_EQ(0, card_scan_next_entry(0));
        EXPECT_EQ(1, screen().entry_state);
    }
}

// The count is global because count_wait is a plain function and has nowhere else to keep it.
int g_waits = 0;
int count_wait(int) { return ++g_waits; }

// No PocketStation is ever found on a slot folder: 20 frame waits of the screen's own kind, then status 3.
TEST_F(CardListTest, ThePocketStationCheckWaitsItsFramesAndGivesUp) {
    g_waits = 0;
    list_->parameters.wait_frame = count_wait;
    uint8_t program[] = {24, 0};
    list_->step = program;
    EXPECT_EQ(CARD_MENU_SEQUENCE_WAIT, card_advance_load_sequence());
    // All 20 waits happen inside the single call above, not over 20 frames of the sequence.
    EXPECT_EQ(20, g_waits);
    EXPECT_EQ(3, screen().dialog_state);
    EXPECT_EQ(nullptr, list_->step);
}

TEST_F(CardListTest, AMissingSlotEndsInNoCardAndTheRescan) {
    std::filesystem::remove_all(cards_.slot_path(0));
    // One frame is enough. A missing folder counts as no card and leads to the rescan program,
    // while an empty folder gives CARD_ENTRIES_NONE and card_info.
    drive(1);
    EXPECT_EQ(CARD_ENTRIES_NO_CARD, screen().entry_state);
    EXPECT_EQ(screen().programs.rescan, list_->step);
}

}  // namespace
}  // namespace card_common_test
