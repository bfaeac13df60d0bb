// Recording over the hand-driven clock: when it starts, what each hook appends, when the file is written,
// how the run's end reaches the end file, and the error stream's copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "src/core/diag.h"
#include "src/core/session_record.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"
#include "tests/session/session_case.h"
#include "tests/support/bytes.h"
#include "tests/support/session_clock.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

// Drives the recorder inside the test process: the tests start a recording, set the fields of a
// fake clock and call its blanks and queries, then finish and read the files back. The clock's
// hooks and the pad sample append records to a buffer, and the file grows when that buffer is
// written out, so its size shows when writes happen. A recording also takes over the error stream,
// which is why tests that look at that stream capture it before the start and collect it after the
// finish. The recorder and the clock hold state for the whole process, so loops over cases reset
// them between rounds.
constexpr size_t kHeaderBytes = 12;

using SessionRecord = SessionCase;

// Sees what has reached the file, not what the recorder still holds in its buffer.
uintmax_t size_of(const fs::path &path) { return fs::file_size(path); }

// The descriptor this process writes `path` through.
int descriptor_of(const fs::path &path) {
    // Each entry in this folder is a link from a descriptor number to the file it has open. The
    // first that leads to the path is returned, and -1 when none does.
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The form with an error code gives an empty path for an entry that can't be read, where
        // the other would throw.
        if (fs::read_symlink(entry.path(), error) == path) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

TEST_F(SessionRecord, RecordsOnlyWhenAsked) {
    struct Case {
        const char *value;  // null: unset
        bool records;
    };
    // Just the empty string and exactly "0" mean no; "00" and any word mean yes.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"00", true}, {"1", true}, {"yes", true}};
    for (const Case &c : cases) {
        const std::string name = c.value != nullptr ? std::string("\"") + c.value + "\"" : "unset";
        ScopedEnv record("KESH_RECORD", c.value);
        fs::remove_all(base());
        // The start returns 0 even when no recording was asked for, so success is no sign that one
        // runs. A folder that is not null is.
        ASSERT_EQ(0, kesh_native_session_record_start(nullptr)) << name;
        EXPECT_EQ(c.records, kesh_native_session_folder() != nullptr) << name;
        EXPECT_EQ(c.records, session_clock().hooked()) << name;
        EXPECT_EQ(c.records ? 1u : 0u, session_folders(base()).size()) << name;
        kesh_native_session_reset_for_test();
    }
}

TEST_F(SessionRecord, StartMakesThePrivateFolderWithItsFiles) {
    // Captured from before the start: the recording gives back the error stream it found.
    testing::internal::CaptureStderr();
    const fs::path folder = record();
    EXPECT_EQ(base(), folder.parent_path());
    // The name carries the date, the time and this process's id.
    EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                 std::regex("session-[0-9]{8}-[0-9]{6}-" + std::to_string(getpid()))))
        << folder;
    for (const fs::path &path : {folder, base()}) {
        EXPECT_EQ(fs::perms::owner_all, fs::status(path).permissions() & fs::perms::all) << path;
    }
    for (const char *name : {"manifest.json", "inputs.bin", "end", "log.txt"}) {
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
                  fs::status(folder / name).permissions() & fs::perms::all)
            << name;
    }
    // The end file says "running" from the start and is replaced at the finish, so a run that
    // never got to finish can be told from one that did.
    EXPECT_EQ("running\n", text_of(folder / "end"));
    // Eight bytes of tag, then the version, 6, as four bytes with the lowest first: the 12 bytes
    // of kHeaderBytes.
    EXPECT_EQ(Bytes({'K', 'S', 'H', 'S', 'E', 'S', 'S', '1', 6, 0, 0, 0}), read_file(folder / "inputs.bin"));

    kesh_native_session_finish("quit");
    // The closing line is written once the error stream is back in its place, so it is seen here.
    EXPECT_EQ("[kesh-native] session recorded: " + folder.string() + "\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("quit\n", text_of(folder / "end"));
    EXPECT_FALSE(fs::exists(folder / ".end.new"));
    EXPECT_EQ(nullptr, kesh_native_session_folder());
    EXPECT_FALSE(session_clock().hooked());
}

TEST_F(SessionRecord, AFailedStartSaysWhyAndLeavesNothing) {
    // The base folder cannot be made below a file.
    write_file(dir_.path() / "file", std::string("x"));
    // This name hides the fixture's base() for the rest of the test.
    ScopedEnv base("KESH_SESSION_DIR", (dir_.path() / "file" / "sessions").c_str());
    testing::internal::CaptureStderr();
    // Unlike a recording nobody asked for, one that can't be made returns -1. It must leave no
    // folder and no hooks on the clock behind.
    EXPECT_EQ(-1, kesh_native_session_record_start(nullptr));
    EXPECT_EQ("[kesh-native] session recording unavailable: Not a directory\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, kesh_native_session_folder());
    EXPECT_FALSE(session_clock().hooked());
}

TEST_F(SessionRecord, BlanksAndQueriesBecomeTimingRecords) {
    const fs::path folder = record();
    SessionClock &clock = session_clock();
    // A record holds the sound frames pulled since the one before it, not the total: the clock
    // stands at 735 and then 1471, and the records say 735 and 736.
    clock.pulled_frames += 735;
    clock.blank(true);
    EXPECT_EQ(100u, clock.read_hcount()) << "the live value goes on to the game";
    clock.read_count();
    clock.pulled_frames += 736;
    clock.blank(false);
    // Nothing was pulled since the previous blank, so this one records 0.
    clock.blank(true);
    kesh_native_session_finish("quit");

    const DecodedInputs decoded = decode_inputs(folder / "inputs.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(6, decoded.version);
    // The passed flag decides the letter: blank(true) gives V and blank(false) gives E. R and C
    // are the two queries, in the order they were made.
    ASSERT_EQ("VRCEV", decoded.tags());
    const std::vector<std::vector<std::string>> fields = {{"735"}, {"100"}, {"1"}, {"736"}, {"0"}};
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i], decoded.records[i].fields) << i;
    }
}

TEST_F(SessionRecord, PadSamplesCarryBothPortsAndTheChangesOfSwitchesAndToggles) {
    kesh_native_mod_toggles_add("a", "A", "");
    kesh_native_mod_toggles_add("b", "B", "");
    // Set before the recording starts, so the first sample has to carry it, as a replay starts
    // from the defaults.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    kesh_native_mod_toggles_set(1, 0);
    const fs::path folder = record();

    uint8_t port1[34];
    for (size_t i = 0; i < sizeof port1; ++i) {
        port1[i] = static_cast<uint8_t>(i + 1);
    }
    // Two ports, the second without a buffer.
    uint8_t *buffers[2] = {port1, nullptr};
    kesh_native_session_pad_sample(buffers);
    // The game sees changes at the next sample only.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
    // Made after the other change, yet recorded before it: records follow the switch numbers, 0
    // and then 3, not the order of the calls.
    kesh_native_switch_set_setting(KESH_SWITCH_ALWAYS_RUN, 1);
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES));
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    // A blank alone does not let the changes through; they take effect in the pad sample after it.
    session_clock().blank(true);
    kesh_native_session_pad_sample(buffers);
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(0, kesh_native_mod_toggles_on(1));
    // Nothing has changed since the last sample, so this one adds a lone P.
    kesh_native_session_pad_sample(buffers);
    kesh_native_session_finish("quit");

    const DecodedInputs decoded = decode_inputs(folder / "inputs.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // An unchanged switch or toggle never gives a record.
    ASSERT_EQ("MSPVSSPP", decoded.tags());
    // Toggle 1 was turned off. Toggle 0 was left as it was added and gives no record.
    EXPECT_EQ(std::vector<std::string>({"1", "0"}), decoded.records[0].fields);
    EXPECT_EQ(std::vector<std::string>({"3", "1"}), decoded.records[1].fields);
    EXPECT_EQ(std::vector<std::string>({"0", "1"}), decoded.records[4].fields);
    EXPECT_EQ(std::vector<std::string>({"3", "0"}), decoded.records[5].fields);
    const std::vector<std::string> pads = decoded.records[2].fields;
    ASSERT_EQ(2u, pads.size());
    // The 34 bytes 1 to 34 in hex, 01 to 22.
    EXPECT_EQ("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122", pads[0]);
    EXPECT_EQ(std::string(68, '0'), pads[1]) << "a missing buffer is recorded as zeros";
}

TEST_F(SessionRecord, WithoutRecordingOrReplayAPadSampleEndsTheHolds) {
    // No recording is started here. The sample still has work to do: a hold lasts until the next
    // one.
    kesh_native_switch_hold(KESH_SWITCH_SKIP_BATTLES, 1);
    uint8_t *buffers[2] = {nullptr, nullptr};
    kesh_native_session_pad_sample(buffers);
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_SKIP_BATTLES));
}

TEST_F(SessionRecord, AQuitIsRecordedOnceBeforeTheBlankThatSawIt) {
    struct Case {
        const char *name;
        int blanks_after_quit;
        const char *tags;
    };
    // A quit that ends the process before another blank leaves no record: a replay would take it for one
    // to ask for at the last blank, a frame early. The end file still says so.
    const Case cases[] = {{"seen at a blank", 2, "VQVV"}, {"ended before a blank", 0, "V"}};
    for (const Case &c : cases) {
        fs::remove_all(base());
        const fs::path folder = record();
        SessionClock &clock = session_clock();
        clock.blank(true);
        // The request alone records nothing; the recorder notices it at the next blank and puts Q
        // before that blank's V. The second blank sees the same request and adds no further Q.
        clock.quit_requested = 1;
        for (int i = 0; i < c.blanks_after_quit; ++i) {
            clock.blank(true);
        }
        kesh_native_session_finish("quit");
        const DecodedInputs decoded = decode_inputs(folder / "inputs.bin");
        EXPECT_EQ(c.tags, decoded.tags()) << c.name;
        EXPECT_EQ("quit\n", text_of(folder / "end")) << c.name;
        kesh_native_session_reset_for_test();
        // The clock would otherwise keep its quit request, and the next case would begin with it.
        reset_session_clock();
    }
}

// A field stop is followed by an ordinary quit, so the first reason has to win over both a later
// stop and the finish.
TEST_F(SessionRecord, TheFirstFieldStopOutlivesTheRunsOwnEnd) {
    const fs::path folder = record();
    kesh_native_session_note_stop("PocketStation connection unavailable");
    kesh_native_session_note_stop("a later stop");
    kesh_native_session_finish("quit");
    EXPECT_EQ("field-stop: PocketStation connection unavailable\n", text_of(folder / "end"));
}

TEST_F(SessionRecord, WritesOnlyEverySixtyBlanksOrWhenTheBufferIsFull) {
    const fs::path folder = record();
    const fs::path inputs = folder / "inputs.bin";
    SessionClock &clock = session_clock();
    for (int blank = 1; blank <= 120; ++blank) {
        clock.blank(true);
        // The integer division makes steps: after blank 59 the file still has its 12 header bytes,
        // after blank 60 it has 312, and after blank 120 it has 612.
        const uintmax_t expected = kHeaderBytes + (blank / 60) * 60 * 5;
        ASSERT_EQ(expected, size_of(inputs)) << "after blank " << blank;
    }
    // 949 pad records fill 65,481 bytes of the buffer; the 950th does not fit and writes them out.
    uint8_t *buffers[2] = {nullptr, nullptr};
    // Blank 120 has just emptied the buffer, so the pad records fill it from the beginning.
    const uintmax_t before = size_of(inputs);
    for (int sample = 1; sample <= 950; ++sample) {
        kesh_native_session_pad_sample(buffers);
        // At sample 950 the file grows by 949 records. The 950th starts the next buffer and is not
        // yet in the file.
        ASSERT_EQ(sample < 950 ? before : before + 949 * 69, size_of(inputs)) << "after sample " << sample;
    }
}

TEST_F(SessionRecord, AWriteErrorIsSaidOnceAndEndsTheRecordingAsWriteError) {
    const fs::path folder = record();
    const int inputs = descriptor_of(folder / "inputs.bin");
    ASSERT_GE(inputs, 0);
    // Linux answers every write to this device with "no space left".
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Puts the full device under the descriptor number the recorder already uses, so its next
    // write fails without its knowing of the swap.
    ASSERT_EQ(inputs, ::dup2(full, inputs));
    ::close(full);
    // A write error outranks even a stop noted earlier, because the file no longer holds the whole
    // run.
    kesh_native_session_note_stop("kept, but the recording is incomplete");
    // Enough blanks for three writes, so a message repeated at each failure would show.
    for (int blank = 0; blank < 180; ++blank) {
        session_clock().blank(true);
    }
    kesh_native_session_finish("quit");
    const std::string log = text_of(folder / "log.txt");
    const std::string line = "[kesh-native] session: " + folder.string() +
                             "/inputs.bin can't be written (No space left on device); the recording stops here\n";
    // Compares the whole log, which proves that the line came once and nothing else did.
    EXPECT_EQ(line, log);
    EXPECT_EQ("write-error\n", text_of(folder / "end"));
}

TEST_F(SessionRecord, ACrashWritesWhatWasBufferedAndTheCrashAsTheEnd) {
    const fs::path folder = record();
    session_clock().blank(true);
    kesh_native_session_crashed("signal 11");
    EXPECT_EQ("signal 11\n", text_of(folder / "end"));
    // One blank is far from the sixty that cause a write, so these 5 bytes are there only because
    // the crash wrote the buffer out.
    EXPECT_EQ(kHeaderBytes + 5, size_of(folder / "inputs.bin"));
    EXPECT_EQ(nullptr, kesh_native_session_folder()) << "nothing more is recorded";
    // A finish after the crash must not replace its reason.
    kesh_native_session_finish("quit");
    EXPECT_EQ("signal 11\n", text_of(folder / "end"));
}

TEST_F(SessionRecord, AnExitThatBypassesTheStatusMappingRecordsItsStatus) {
    struct Case {
        const char *name;
        bool quit;
        int status;
        const char *end;
    };
    // "quit" needs both a quit request and status 0; any other pairing is recorded as the exit
    // status.
    const Case cases[] = {
        {"a stop from inside", false, 3, "exit 3\n"},
        {"a plain exit", false, 0, "exit 0\n"},
        {"a quit", true, 0, "quit\n"},
        {"a failure while quitting", true, 3, "exit 3\n"},
    };
    for (const Case &c : cases) {
        fs::remove_all(base());
        // The statement runs in a child process, which ends by std::exit with no call to finish,
        // so the end file has to come from what runs at exit. The empty pattern accepts any error
        // output.
        EXPECT_EXIT(
            {
                kesh_native_session_record_start(nullptr);
                session_clock().quit_requested = c.quit ? 1 : 0;
                std::exit(c.status);
            },
            testing::ExitedWithCode(c.status), "")
            << c.name;
        // The recording was made by the child, so this process finds it on disk and not through
        // the recorder.
        const fs::path folder = only_session();
        EXPECT_EQ(c.end, text_of(folder / "end")) << c.name;
    }
}

// Labelled tsan: the copier thread against the main thread and a second writer.
TEST_F(SessionRecord, TheErrorStreamGoesToTheLogAndStillReachesItsOwnPlace) {
    // Has to come before the recording, which passes the error stream on to wherever it led at the
    // start.
    testing::internal::CaptureStderr();
    const fs::path folder = record();
    kesh_native_diag("one line from the game");
    std::thread other([] {
        for (int i = 0; i < 100; ++i) {
            std::fprintf(stderr, "line %d from another thread\n", i);
        }
    });
    // Joining before the next write fixes the order of the lines, so the log can be compared as
    // one text.
    other.join();
    // A little at a time, as a long run would: the copier sleeps on an empty pipe and wakes again.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // More than the 64 KiB a Linux pipe holds by default, so the write can complete only while the
    // copier is draining it.
    const std::string big(70000, 'x');
    std::fprintf(stderr, "%s\n", big.c_str());
    // Has to wait until the copier has passed on everything, or the end of the big line could be
    // missing from the log.
    kesh_native_session_finish("quit");
    const std::string seen = testing::internal::GetCapturedStderr();

    std::string expected = "[kesh-native] one line from the game\n";
    for (int i = 0; i < 100; ++i) {
        expected += "line " + std::to_string(i) + " from another thread\n";
    }
    expected += big + "\n";
    EXPECT_EQ(expected, text_of(folder / "log.txt"));
    // The closing line comes after the copying has ended, so the log lacks it.
    EXPECT_EQ(expected + "[kesh-native] session recorded: " + folder.string() + "\n", seen);
}

TEST_F(SessionRecord, TheLogKeepsItsLimitAndSaysItWasCutWhileTheErrorStreamGetsEverything) {
    testing::internal::CaptureStderr();
    const fs::path folder = record();
    constexpr size_t kLimit = 64 * 1024 * 1024;
    const std::string block(1024 * 1024, 'x');
    // Writes 65 blocks of 1 MiB, one more than the limit.
    for (size_t written = 0; written < kLimit + block.size(); written += block.size()) {
        std::fwrite(block.data(), 1, block.size(), stderr);
    }
    kesh_native_diag("the last line");
    kesh_native_session_finish("quit");
    const std::string seen = testing::internal::GetCapturedStderr();

    const std::string cut = "\n[kesh-native] the session's log reached 64 MiB, so the rest of this run's lines are "
                            "only on the error stream.\n";
    const std::string log = text_of(folder / "log.txt");
    // The notice is added on top of the limit, not fitted into it. An ASSERT, since substr below
    // would throw on a log shorter than the limit.
    ASSERT_EQ(kLimit + cut.size(), log.size());
    EXPECT_EQ(kLimit, log.find_first_not_of('x'));
    EXPECT_EQ(cut, log.substr(kLimit));
    // Found right after the 65 MiB, so the stream lost nothing and the notice about the cut did
    // not go there.
    EXPECT_EQ(kLimit + block.size(), seen.find("[kesh-native] the last line\n"));
}

}  // namespace
}  // namespace kesh::test
