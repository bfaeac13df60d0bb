// Replay over the hand-driven clock, with recordings written by the fixture writer: which files start,
// how each input the game consumes takes the recording's next record, divergences, finishing early, the
// pad script and the exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "src/core/session_record.h"
#include "src/core/session_replay.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"
#include "tests/session/session_case.h"
#include "tests/support/session_clock.h"
#include "tests/support/session_inputs.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

using Buffers = std::array<std::array<uint8_t, kSessionPadReplyBytes>, 2>;

// Writes a recording to a file, starts a replay of it and then acts as the game, one step letter
// at a time, against the hand-driven clock. What the replay hands back gathers in buffers_ and
// hcounts_, what it says comes back from play(), and the tests read its outcome from the replay
// state and the quit events.
class SessionReplay : public SessionCase {
protected:
    fs::path path() const { return dir_.path() / "inputs.bin"; }

    // Returns 0 when the replay has started and -1 when the file is refused. Each call writes to
    // the same path, so a test that starts several recordings resets the session between them.
    int start(const SessionInputs &inputs) {
        inputs.write(path());
        return kesh_native_session_replay_start(path().c_str());
    }

    // What the game does, one letter a step: 'p' samples the pads, 'v' a blank that presented, 'e' one that
    // did not, 'f' a frame of the virtual clock, 'h' reads the horizontal count, 'c' the blank count.
    // Returns what was said meanwhile.
    std::string play(const std::string &steps) {
        // GoogleTest allows one stderr capture at a time, so play() must not be called while
        // another is open. As each call opens its own, a message is seen by the call whose steps
        // caused it and an empty result means those steps were silent.
        testing::internal::CaptureStderr();
        run(steps);
        return testing::internal::GetCapturedStderr();
    }

    // The steps without the capture, for the exit test, where GoogleTest already holds stderr.
    void run(const std::string &steps) {
        for (char step : steps) {
            act(step);
        }
    }

    // Returns void because FAIL() needs that. FAIL() leaves just this function, so after an
    // unknown letter run() still goes on and play() still ends its capture.
    void act(char step) {
        SessionClock &clock = session_clock();
        uint8_t *buffers[2] = {buffers_[0].data(), buffers_[1].data()};
        switch (step) {
        case 'p':
            kesh_native_session_pad_sample(buffers);
            break;
        case 'v':
        case 'e':
            clock.blank(step == 'v');
            break;
        case 'f':
            clock.frame();
            break;
        case 'h':
            hcounts_.push_back(clock.read_hcount());
            break;
        case 'c':
            // The value is dropped here because the replay itself checks it against the recorded
            // count and reports a mismatch.
            clock.read_count();
            break;
        default:
            FAIL() << "no step " << step;
        }
    }

    // Holds the last pad sample of both ports; the next sample writes over it.
    Buffers buffers_{};
    // Grows over the whole test, so the values of several play() calls are checked together and in
    // order.
    std::vector<uint32_t> hcounts_;
};

// The message for a recording that is used up before its last byte. `at` is the offset of the
// first record that was not taken, so a recording with nothing behind its 12-byte header gives 12.
std::string early(const std::string &event, size_t at) {
    return "[kesh-native] replay: all recorded input consumed; " + event + " at byte " + std::to_string(at) +
           " after it\n";
}

// A file that is missing or shorter than the 12-byte header is refused without a word, while a
// full header with a wrong magic or version is named on stderr. Versions 0 and 7 lie just outside
// the accepted 1 to 6.
TEST_F(SessionReplay, RefusesFilesThatAreNoSupportedRecording) {
    const std::string refused = "[kesh-native] " + path().string() + " is not a supported session version 1-6\n";
    Bytes eleven = SessionInputs().bytes();
    eleven.pop_back();
    struct Case {
        const char *name;
        std::optional<Bytes> file;
        std::string said;
    };
    const Case cases[] = {
        {"a missing file", std::nullopt, ""},
        {"an empty file", Bytes{}, ""},
        {"eleven bytes", eleven, ""},
        {"version 0", SessionInputs(0).bytes(), refused},
        {"version 7", SessionInputs(7).bytes(), refused},
        {"the magic's last byte", SessionInputs(6, "KSHSESS2").bytes(), refused},
        {"the magic's first byte", SessionInputs(6, "kSHSESS1").bytes(), refused},
    };
    for (const Case &c : cases) {
        // Takes away the file of the case before, so that the missing file is really missing.
        fs::remove(path());
        if (c.file) {
            write_file(path(), *c.file);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, kesh_native_session_replay_start(path().c_str())) << c.name;
        EXPECT_EQ(c.said, testing::internal::GetCapturedStderr()) << c.name;
        // A refused start must not leave the clock tied to a replay that does not exist.
        EXPECT_FALSE(session_clock().hooked()) << c.name;
    }
}

TEST_F(SessionReplay, OldVersionsNeedTheVirtualClockAndReplayUnderTheOldProfile) {
    struct Case {
        uint32_t version;
        int virtual_clock;
        int started;
        std::string said;
        int profile;
    };
    // Version 1 fails for want of the virtual clock and version 2 starts with it, under the old
    // profile and with a notice. Version 3 starts silently under the current profile, and version
    // 6 does so without the virtual clock.
    const Case cases[] = {
        {1, 0, -1, "[kesh-native] legacy session version 1 requires virtual replay\n", 0},
        {2, 1, 0,
         "[kesh-native] legacy session version 2: historical SDK/presentation callback profile, virtual H queries "
         "zero; elapsed/query history unavailable\n",
         1},
        {3, 1, 0, "", 0},
        {6, 0, 0, "", 0},
    };
    for (const Case &c : cases) {
        reset_session_clock();
        session_clock().virtual_clock = c.virtual_clock;
        // Set to the old profile beforehand, so the 0 expected for versions 3 and 6 shows that the
        // start itself puts it back.
        session_clock().legacy_profile = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.started, start(SessionInputs(c.version).presented(2).hcount(100).pads({}))) << c.version;
        EXPECT_EQ(c.said, testing::internal::GetCapturedStderr()) << c.version;
        if (c.started == 0) {
            EXPECT_EQ(c.profile, session_clock().legacy_profile) << c.version;
            // Old recordings hold no queries: the horizontal count reads 0 under the old profile.
            session_clock().blank(true);
            EXPECT_EQ(c.profile != 0 ? 0u : 100u, session_clock().read_hcount()) << c.version;
        }
        kesh_native_session_reset_for_test();
    }
}

TEST_F(SessionReplay, TheStartUpsRecordingStartLeavesAReplayAsItWas) {
    // KESH_RECORD is set: a replay started before the start-up is not recorded, and keeps its profile.
    session_clock().virtual_clock = 1;
    ASSERT_EQ(0, start(SessionInputs(2).presented(0).pads({})));
    // The recording start reports success but opens no session folder. The "vp" below then takes
    // both records in order, which shows that the replay kept its place.
    ASSERT_EQ(0, kesh_native_session_record_start(nullptr));
    EXPECT_EQ(nullptr, kesh_native_session_folder());
    EXPECT_TRUE(session_folders(base()).empty());
    EXPECT_EQ(1, session_clock().legacy_profile);
    EXPECT_EQ("", play("vp"));
    EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state());
}

TEST_F(SessionReplay, ARecordingWithoutRecordsFinishesAtTheFirstInput) {
    const std::pair<std::string, std::string> cases[] = {{"v", "frame timing differs"},
                                                        {"p", "the game sampled the pads"},
                                                        {"h", "horizontal timing differs"},
                                                        {"c", "vertical query timing differs"}};
    // The first step of each case ends the replay. The "vph" behind it must add neither a second
    // message nor a second quit event.
    for (const auto &[steps, event] : cases) {
        ASSERT_EQ(0, start(SessionInputs())) << steps;
        EXPECT_EQ(early(event, 12), play(steps + "vph")) << steps;
        EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state()) << steps;
        EXPECT_EQ(1, take_quit_events()) << steps;
        kesh_native_session_reset_for_test();
    }
}

TEST_F(SessionReplay, EveryInputTheGameConsumesComesFromTheRecording) {
    kesh_native_mod_toggles_add("a", "A", "");
    const Bytes first = pad_reply(0x41);
    // The records stand in the order in which the steps below ask for them. The switch, toggle and
    // always-run changes come before the pad record and have taken effect once that pad sample
    // returns.
    ASSERT_EQ(0, start(SessionInputs()
                           .switch_change(KESH_SWITCH_SKIP_BATTLES, 1)
                           .toggle(0, 0)
                           .always_run(1)
                           .pads(first, pad_reply(0x42))
                           .hcount(1234)
                           .elapsed(700)
                           .count(1)
                           .presented(735)
                           .hcount(5)));
    // The recorder's starting values are held from the start.
    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
    // The setting was just written as 1, yet the switch reads 0: during a replay the held value
    // wins over the setting.
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_QUICK_ROOM_CHANGES));

    // The game samples the pads, reads the horizontal count, waits a frame (a blank elapses first) and
    // reads both counts.
    EXPECT_EQ("", play("p"));
    EXPECT_EQ(first, Bytes(buffers_[0].begin(), buffers_[0].end()));
    EXPECT_EQ(pad_reply(0x42), Bytes(buffers_[1].begin(), buffers_[1].end()));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_SKIP_BATTLES));
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(0, kesh_native_mod_toggles_on(0));
    EXPECT_EQ("", play("h"));
    // Takes the elapsed(700) record, which also counts as a blank and brings the count to 1.
    session_clock().elapsed_blanks();
    EXPECT_EQ(700, session_clock().last_virtual_frames);
    EXPECT_EQ(1u, session_clock().count);
    // The count query must find the 1 left by the elapsed blank, or the replay would diverge. The
    // frame then takes presented(735) and the last query takes 5, which uses up the recording.
    EXPECT_EQ("", play("cfh"));
    EXPECT_EQ(735, session_clock().last_virtual_frames);
    EXPECT_EQ(std::vector<uint32_t>({1234, 5}), hcounts_);
    EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state());
    EXPECT_EQ(1, take_quit_events()) << "a used-up recording without a pad script ends the run";
}

// A record the game does not ask for next is a divergence, unless only timing records are left: then the
// recording is used up early.
TEST_F(SessionReplay, AMismatchDivergesAtItsByteOrFinishesEarlyWhenOnlyTimingIsLeft) {
    struct Case {
        const char *name;
        SessionInputs inputs;
        const char *steps;
        std::string said;
        int state;
    };
    const std::string at12 = "[kesh-native] replay diverged at byte 12: ";
    constexpr int kDiverged = KESH_SESSION_REPLAY_DIVERGED;
    constexpr int kEarly = KESH_SESSION_REPLAY_CONSUMED;
    // What is left from the mismatch onward decides the outcome. A wrong blank count with a pad
    // record behind it diverges, as with count(5), but count(9) with nothing behind it finishes
    // early; that is why many rows end in pads({}). Queries, blanks and a quit count as timing,
    // even a blank record that is cut off. In the rows that give byte 86, the header takes 12
    // bytes and the pad and blank records before the mismatch take 74 together.
    const Case cases[] = {
        {"a blank record at a pad sample", SessionInputs().presented(0).pads({}), "p",
         at12 + "game sampled the pads, recording has 'V'\n", kDiverged},
        {"a blank of the other kind", SessionInputs().elapsed(0).pads({}), "v",
         at12 + "game serviced a vblank with a different presentation kind, recording has 'E'\n", kDiverged},
        {"a pad record at a blank", SessionInputs().pads({}), "v",
         at12 + "game serviced a vblank with a different presentation kind, recording has 'P'\n", kDiverged},
        {"a horizontal query at a pad record", SessionInputs().pads({}), "h",
         "[kesh-native] replay: horizontal query diverged at byte 12\n", kDiverged},
        {"a blank count of another value", SessionInputs().count(5).pads({}), "c",
         "[kesh-native] replay: vertical query diverged at byte 12\n", kDiverged},
        {"a switch this build lacks", SessionInputs().switch_change(15, 1).pads({}), "p",
         "[kesh-native] replay: switch 15 at byte 12 isn't one this build has\n", kDiverged},
        {"a byte that is no tag", SessionInputs().raw({0x01}).pads({}), "p",
         at12 + "game sampled the pads, recording has '?'\n", kDiverged},
        // A pad record cut off by the end is not timing.
        {"a cut pad record", SessionInputs().raw({'P', 1, 2}), "p", at12 + "game sampled the pads, recording has 'P'\n",
         kDiverged},
        {"later in the run", SessionInputs().pads({}).presented(0).hcount(1).pads({}), "pvc",
         "[kesh-native] replay: vertical query diverged at byte 86\n", kDiverged},
        {"pads with queries and blanks left", SessionInputs().hcount(1).presented(0).quit(), "p",
         early("the game sampled the pads", 12), kEarly},
        {"a horizontal query at a blank", SessionInputs().presented(0), "h", early("horizontal timing differs", 12),
         kEarly},
        {"a blank count of another value, at the end", SessionInputs().count(9), "c",
         early("vertical query timing differs", 12), kEarly},
        {"a blank of the other kind, at the end", SessionInputs().elapsed(0), "v", early("frame timing differs", 12),
         kEarly},
        {"a blank record cut off", SessionInputs().raw({'V', 0, 0}), "v", early("frame timing differs", 12), kEarly},
        {"after the last pad sample", SessionInputs().pads({}).presented(0).hcount(2), "pvp",
         early("the game sampled the pads", 86), kEarly},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(0, start(c.inputs)) << c.name;
        // Once it has ended, the replay does nothing more.
        EXPECT_EQ(c.said, play(std::string(c.steps) + "pvhc")) << c.name;
        EXPECT_EQ(c.state, kesh_native_session_replay_state()) << c.name;
        // A divergence and an early finish both ask for the quit, and the steps after the end do
        // not ask again.
        EXPECT_EQ(1, take_quit_events()) << c.name;
        kesh_native_session_reset_for_test();
    }
}

TEST_F(SessionReplay, TheQuitIsAskedForOneBlankAhead) {
    // Two blanks surround the quit on the way: the first step stops before the pad and query
    // records, and the frame later has to cross the quit to reach its elapsed and presented
    // records.
    ASSERT_EQ(0, start(SessionInputs().presented(0).pads({}).hcount(3).quit().elapsed(0).presented(0).pads({})));
    EXPECT_EQ("", play("v"));
    EXPECT_EQ(1, take_quit_events()) << "past the inputs and queries before the quit";
    // The next blank passes the quit; the elapsed query looks past it too.
    EXPECT_EQ("", play("phf"));
    // The first blank makes 1, and the single frame adds the elapsed and the presented one, which
    // makes 3.
    EXPECT_EQ(3u, session_clock().count);
    EXPECT_EQ(0, take_quit_events());
    EXPECT_EQ("", play("p"));
    EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state());
    // This second request comes from the recording being used up, not from its quit record, which
    // was already asked for above.
    EXPECT_EQ(1, take_quit_events());
}

struct ScriptCall {
    uint64_t vblank;
    bool second_port;
};
// Stands outside the fixture because the script is a plain function with no argument that could
// carry a test object. It outlives each test, so the tests that use it clear it first.
std::vector<ScriptCall> s_script_calls;

// Notes the call and fills the ports it is given with 0xAB. A port may be null, so each is checked
// before it is written.
void pad_script(uint64_t vblank, uint8_t **port_buffers) {
    s_script_calls.push_back({vblank, port_buffers[1] != nullptr});
    for (int port = 0; port < 2; ++port) {
        if (port_buffers[port] != nullptr) {
            std::fill_n(port_buffers[port], kSessionPadReplyBytes, 0xAB);
        }
    }
}

// With a script set, the end of the recording neither quits nor falls silent: it prints one notice
// and hands the pads over to the script from the next sample on.
TEST_F(SessionReplay, APadScriptCarriesTheRunOnWhenTheRecordingIsUsedUp) {
    s_script_calls.clear();
    kesh_native_session_set_pad_script(pad_script);
    session_clock().virtual_clock = 1;
    ASSERT_EQ(0, start(SessionInputs().presented(0).pads(pad_reply(1))));
    EXPECT_EQ("[kesh-native] replay: recording consumed at vblank 1; continuing with the pad script\n", play("vp"));
    EXPECT_EQ(pad_reply(1), Bytes(buffers_[0].begin(), buffers_[0].end()));
    EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state());
    EXPECT_EQ(0, take_quit_events());
    EXPECT_TRUE(s_script_calls.empty()) << "not while replaying";

    // Live from here: the script fills the pads, the blanks go on counting, the holds end.
    kesh_native_switch_set_setting(KESH_SWITCH_NO_CONTINUE, 1);
    EXPECT_EQ("", play("vvp"));
    ASSERT_EQ(1u, s_script_calls.size());
    // One blank came from the recording and two live ones follow, so the count goes on to 3
    // instead of starting again.
    EXPECT_EQ(3u, s_script_calls[0].vblank);
    EXPECT_EQ(pad_reply(0xAB), Bytes(buffers_[0].begin(), buffers_[0].end()));
    // The setting shows through now, unlike during a replay, where the held value hides it.
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_NO_CONTINUE));
    EXPECT_EQ(0, session_clock().legacy_profile);
}

TEST_F(SessionReplay, WithoutRecordingAPadScriptStillCountsTheBlanks) {
    s_script_calls.clear();
    // With recording off, the start still returns 0 and opens no folder, but the blanks must be
    // counted for the script.
    ScopedEnv off("KESH_RECORD", nullptr);
    kesh_native_session_set_pad_script(pad_script);
    ASSERT_EQ(0, kesh_native_session_record_start(nullptr));
    uint8_t port0[kSessionPadReplyBytes] = {};
    uint8_t *buffers[2] = {port0, nullptr};
    session_clock().blank(true);
    session_clock().blank(false);
    kesh_native_session_pad_sample(buffers);
    ASSERT_EQ(1u, s_script_calls.size());
    // Both blanks count, the one that presented and the one that did not.
    EXPECT_EQ(2u, s_script_calls[0].vblank);
    EXPECT_FALSE(s_script_calls[0].second_port);
    EXPECT_EQ(0xAB, port0[0]);
    EXPECT_TRUE(session_folders(base()).empty());
}

TEST_F(SessionReplay, TheExitStatusTellsTheOutcome) {
    struct Case {
        const char *name;
        SessionInputs inputs;
        const char *steps;
        int status;  // the game's own
        int exit_status;
    };
    // A divergence gives 2 and unused input gives 1, though the game itself exits with 0;
    // otherwise the game's own status stands, as the 4 shows. The second and last rows differ by
    // the quit record alone: after the one blank the pad record is unused in both, but a recording
    // that asks to quit there is no failure.
    const Case cases[] = {
        {"diverged", SessionInputs().presented(0).pads({}), "p", 0, 2},
        {"input left over", SessionInputs().presented(0).pads({}), "v", 0, 1},
        {"consumed", SessionInputs().presented(0), "v", 4, 4},
        {"finished early", SessionInputs().presented(0).hcount(1), "vv", 0, 0},
        {"at the recording's own quit", SessionInputs().presented(0).pads({}).quit(), "v", 0, 0},
    };
    for (const Case &c : cases) {
        // Each case runs in a child process, so its replay ends with that process and needs no
        // reset before the next one. The exit has to happen inside the statement, because the
        // replay's outcome shows up in the status the process ends with.
        EXPECT_EXIT(
            {
                start(c.inputs);
                run(c.steps);
                std::exit(c.status);
            },
            testing::ExitedWithCode(c.exit_status), "")
            << c.name;
    }
}

}  // namespace
}  // namespace kesh::test
