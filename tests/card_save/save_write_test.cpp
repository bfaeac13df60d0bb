// Writing a save over the host's card services in a card root of its own: a new save, an overwrite with room
// and one on a full card; failures injected into the card calls; the power cut after each call; and a
// program that rewrites a save until it is killed.
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_save_write.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card.h"
#include "tests/card_save/card_save_fixture.h"
#include "tests/support/card_saves.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/faulty_card.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using card_save_test::bytes_of;
using card_save_test::CardSaveTest;
using kesh::test::Bytes;
using kesh::test::card_save_name;
using kesh::test::CardCall;
using kesh::test::CardCut;
using kesh::test::FaultyCard;

const std::string kTemporary(kesh::test::kCardTemporaryName);

// The three steps as the step machine runs them; the first result that is not a success, or success.
int32_t write_save(CardaSaveWrite &write, const SaveFile &file) {
    if (carda_save_create(write) != CARDA_WRITE_DONE || carda_save_write(write, file) != CARDA_WRITE_DONE) {
        return CARDA_WRITE_FAILED;
    }
    return carda_save_finish(write);
}

// What is on the card before a write and what the write is asked to do.
struct Scenario {
    const char *name;
    int own_saves;          // serials 0, 1, ... with numbers 1, 2, ...
    int replaced_number;    // 0: a new save
    int number;
    bool room;
    bool foreign;           // a file of another game, one block
};

const Scenario kNew = {"a new save in an empty slot", 0, 0, 1, true, false};
const Scenario kWithRoom = {"an overwrite with room", 3, 2, 2, true, true};
const Scenario kFull = {"an overwrite on a full card", 7, 3, 3, false, false};

class SaveWrite : public CardSaveTest {
protected:
    void SetUp() override {
        CardSaveTest::SetUp();
        std::memcpy(game().characters[0].name, "Hero", 4);
        carda_build_save_file(file_, 1);
    }

    // The card of the scenario, in an emptied slot.
    void prepare(const Scenario &s) {
        std::filesystem::remove_all(cards_.slot_path(0));
        cards_.slot(0);
        for (int n = 0; n < s.own_saves; ++n) {
            saves_.own(0, static_cast<uint32_t>(n), n + 1, 100 + static_cast<uint64_t>(n));
        }
        if (s.foreign) {
            saves_.foreign(0, "BESCES-00000GAME", 1);
        }
        before_ = snapshot();
        carda_build_save_file(file_, s.number);
    }

    CardaSaveWrite start(const Scenario &s) const {
        const std::string replaced = s.replaced_number > 0 ? card_save_name(static_cast<uint32_t>(s.replaced_number - 1), s.replaced_number) : "";
        return carda_save_write_start(s.number, static_cast<uint32_t>(s.own_saves), s.room, replaced.c_str());
    }

    std::map<std::string, Bytes> snapshot() const {
        std::map<std::string, Bytes> files;
        for (const std::string &name : this->files()) {
            files[name] = file(name);
        }
        return files;
    }

    // The card after the scenario's write: the replaced save gone, the new one in its place.
    std::map<std::string, Bytes> written(const Scenario &s) const {
        std::map<std::string, Bytes> expected = before_;
        if (s.replaced_number > 0) {
            expected.erase(card_save_name(static_cast<uint32_t>(s.replaced_number - 1), s.replaced_number));
        }
        expected[card_save_name(static_cast<uint32_t>(s.own_saves), s.number)] = bytes_of(file_);
        return expected;
    }

    // What the next scan does first, after a stop: the temporary file goes.
    static void erase_placeholders() {
        for (int handle = 1; handle <= 8; ++handle) {
            kesh_native_card_close(handle);
        }
        kesh_native_card_erase(("bu00:" + kTemporary).c_str());
        clear_software_card_events();
        clear_hardware_card_events();
    }

    // Every file of the game's on the card is a whole save; the numbers of those saves.
    std::multiset<uint32_t> numbers_of_whole_saves() const {
        std::multiset<uint32_t> numbers;
        for (const std::string &name : files()) {
            const std::optional<SaveNameFields> fields = parse_save_name(name);
            if (fields) {
                EXPECT_EQ(1, validate_save_file(file(name))) << name << " is not a whole save";
                numbers.insert(fields->number);
            }
        }
        return numbers;
    }

    SaveFile file_{};
    std::map<std::string, Bytes> before_;
};

TEST_F(SaveWrite, EachKindOfWriteLeavesTheNewSaveUnderItsNameAndNothingElse) {
    for (const Scenario &s : {kNew, kWithRoom, kFull}) {
        SCOPED_TRACE(s.name);
        prepare(s);
        CardaSaveWrite write = start(s);
        ASSERT_EQ(CARDA_WRITE_DONE, write_save(write, file_));
        EXPECT_EQ(written(s), snapshot());
        EXPECT_EQ(1, validate_save_file(file(card_save_name(static_cast<uint32_t>(s.own_saves), s.number))));
    }
    // A new save in an empty slot is the number 1 with serial 0, written once under the temporary name.
    prepare(kNew);
    FaultyCard::get().reset();
    CardaSaveWrite write = start(kNew);
    ASSERT_EQ(CARDA_WRITE_DONE, write_save(write, file_));
    const std::string temporary = "bu00:" + kTemporary;
    const std::string final_name = "bu00:" + std::string(kesh::test::kCardSavePrefix) + "0-1";
    EXPECT_EQ((std::vector<std::string>{"create " + temporary + " -> 1", "close 1 -> 0", "open " + temporary + " -> 1",
                                        "write 1 -> 16384", "close 1 -> 0", "rename " + temporary + " " + final_name + " -> 1"}),
              FaultyCard::get().log());
}

TEST_F(SaveWrite, AClearedGameSavedFromTheFieldIsMarkedInItsName) {
    game().options.set_game_cleared(true);
    prepare(kNew);
    CardaSaveWrite write = start(kNew);
    ASSERT_EQ(CARDA_WRITE_DONE, write_save(write, file_));
    EXPECT_EQ((std::vector<std::string>{card_save_name(0, 1, true)}), files());
}

TEST_F(SaveWrite, AFailedCreateWriteOrRenameKeepsTheOldSave) {
    struct Case {
        const Scenario &scenario;
        CardCall call;
        int count;  // failures in a row
        const char *name;
    };
    const Case cases[] = {
        {kWithRoom, CardCall::Create, 1, "the create"},
        {kWithRoom, CardCall::Open, 1, "the open for writing"},
        {kWithRoom, CardCall::Write, 1, "the write"},
        {kWithRoom, CardCall::Rename, 20, "every rename"},
        {kNew, CardCall::Write, 1, "the write of a new save"},
        {kFull, CardCall::Open, 1, "the open of the replaced save"},
        {kFull, CardCall::Write, 1, "the write over the replaced save"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.scenario.name) + ": " + c.name);
        prepare(c.scenario);
        FaultyCard::get().reset();
        FaultyCard::get().fail(c.call, 1, c.count);
        CardaSaveWrite write = start(c.scenario);
        EXPECT_EQ(CARDA_WRITE_FAILED, write_save(write, file_));
        EXPECT_EQ(before_, snapshot());
        erase_placeholders();
    }
    // On a full card the replaced save holds the new one once its write is done: a failed rename leaves the
    // new save under the old name.
    prepare(kFull);
    FaultyCard::get().reset();
    FaultyCard::get().fail(CardCall::Rename, 1, 20);
    CardaSaveWrite write = start(kFull);
    EXPECT_EQ(CARDA_WRITE_FAILED, write_save(write, file_));
    std::map<std::string, Bytes> expected = before_;
    expected[card_save_name(2, 3)] = bytes_of(file_);
    EXPECT_EQ(expected, snapshot());
}

TEST_F(SaveWrite, RenamesAndErasesAreTriedTwentyTimes) {
    for (const Scenario &s : {kWithRoom, kFull}) {
        SCOPED_TRACE(s.name);
        prepare(s);
        FaultyCard::get().reset();
        FaultyCard::get().fail(CardCall::Rename, 1, 19);
        FaultyCard::get().fail(CardCall::Erase, 1, 19);
        CardaSaveWrite write = start(s);
        EXPECT_EQ(CARDA_WRITE_DONE, write_save(write, file_));
        EXPECT_EQ(written(s), snapshot());
    }
    // An old save that cannot be erased stays beside the new one.
    prepare(kWithRoom);
    FaultyCard::get().reset();
    FaultyCard::get().fail(CardCall::Erase, 1, 20);
    CardaSaveWrite write = start(kWithRoom);
    EXPECT_EQ(CARDA_WRITE_DONE, write_save(write, file_));
    std::map<std::string, Bytes> both = written(kWithRoom);
    both[card_save_name(1, 2)] = before_.at(card_save_name(1, 2));
    EXPECT_EQ(both, snapshot());
}

TEST_F(SaveWrite, TheFinishWaitsForTheWritesEvent) {
    prepare(kWithRoom);
    CardaSaveWrite write = start(kWithRoom);
    ASSERT_EQ(CARDA_WRITE_DONE, carda_save_create(write));
    ASSERT_EQ(CARDA_WRITE_DONE, carda_save_write(write, file_));
    const auto fired = snapshot();
    // The write's event is taken before the finish polls.
    clear_software_card_events();
    EXPECT_EQ(CARDA_WRITE_PENDING, carda_save_finish(write));
    EXPECT_EQ(fired, snapshot());
    // An error instead of the write's end: the temporary file goes, the old save stays.
    kesh_native_card_format(0);
    EXPECT_EQ(CARDA_WRITE_FAILED, carda_save_finish(write));
    EXPECT_EQ(before_, snapshot());
}

TEST_F(SaveWrite, CutAfterAnyCallTheCardStillHoldsAWholeSaveOfThatNumber) {
    for (const Scenario &s : {kNew, kWithRoom, kFull}) {
        SCOPED_TRACE(s.name);
        bool finished = false;
        for (int cut = 1; !finished; ++cut) {
            SCOPED_TRACE("cut after call " + std::to_string(cut));
            ASSERT_LT(cut, 40);
            prepare(s);
            FaultyCard::get().reset();
            FaultyCard::get().cut_after(cut);
            CardaSaveWrite write = start(s);
            try {
                finished = write_save(write, file_) == CARDA_WRITE_DONE;
            } catch (const CardCut &) {
            }
            erase_placeholders();
            const std::multiset<uint32_t> numbers = numbers_of_whole_saves();
            const size_t of_number = numbers.count(static_cast<uint32_t>(s.number));
            if (s.replaced_number > 0) {
                EXPECT_GE(of_number, 1u);
            } else {
                EXPECT_LE(of_number, 1u);
            }
            if (finished) {
                EXPECT_EQ(written(s), snapshot());
            }
        }
    }
}

// The rewriting program, killed at random moments; after each kill the next scan's erase leaves only whole
// saves, and always one of the number it rewrites.
TEST_F(SaveWrite, ARewriteKilledAtAnyMomentLeavesAWholeSaveOfItsNumber) {
    constexpr int kKills = 12;
    prepare(kWithRoom);
    const std::filesystem::path program = kesh::test::built_program("card_save_rewriter");
    std::mt19937 random(62);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("KESH_CARD_ROOT", cards_.root().c_str(), 1);
            ::execl(program.c_str(), program.c_str(), "2", static_cast<char *>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the rewriter ended by itself with status " << WEXITSTATUS(status);
        erase_placeholders();
        EXPECT_GE(numbers_of_whole_saves().count(2), 1u);
    }
}

}  // namespace
