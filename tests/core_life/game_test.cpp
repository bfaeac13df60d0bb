/*
 * Checks the life cycle of the host core: initialise, step until a status, shut down, and the
 * mapping from a final status to a process exit. The surrounding services are fakes that log to
 * one trace, and the tests compare that trace with the expected start-up and shutdown orders,
 * whole or cut short at the point of failure. Stops may come from the sound driver's start, from
 * the boot routine on the main stack or from a game state in the coroutine, and must all arrive as
 * a returned status. The core and its loop keep state between calls, so cases that start the core
 * again shut it down in between.
 */
#include "src/core/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/core/game_loop.h"
#include "src/core/startup.h"
#include "src/core/unit.h"
#include "tests/core_life/fake_host.h"

namespace {

// The AddressSanitizer runtime notes, once a process, that it cannot follow the game coroutine's first switch
// of stacks: its lines begin "==pid==".
std::string without_sanitizer_notes(const std::string &said) {
    // Goes line by line and keeps the newline with its line. For "==7==x\nab" the first round
    // covers 0 to 7 and is dropped; the second finds no newline, so the end is capped at the
    // length, 9, and "ab" is kept. Empty text skips the loop, so size() - 1 cannot wrap around.
    std::string kept;
    for (size_t at = 0; at < said.size();) {
        const size_t end = std::min(said.find('\n', at), said.size() - 1) + 1;
        if (said.compare(at, 2, "==") != 0) {
            kept.append(said, at, end - at);
        }
        at = end;
    }
    return kept;
}

using Trace = std::vector<std::string>;

// The call that sets the disc root is left out here and added by start_up_to, because it happens
// only when the caller gives a root.
const Trace kStartUp = {
    "cdrom_init",
    "check_disc_folder /discs/one given",
    "remaster_initialize",
    "movie_prepare 0",
    "host_hooks install",
    "gpu_init",
    "SetGraphDebug 0",
    "ResetCallback",
    "InitGeom",
    "initialize_controllers 0",
    "initialize_controller_vsync",
    "tesk_initialize /discs/one",
    "remaster_start_music",
    "title_test_reset",
    "field_frame_hook null",
    "wsel_entry set",
    "title_entry set",
    "gname_entry set",
    "main_game_start",
};

// The quit hook is set before anything is torn down and cleared last, so it covers the whole
// shutdown. The sound driver stops before the pads, and graphics after both.
const Trace kShutdown = {
    "quit_hook set",        "field_frame_hook null",        "wsel_entry null",      "gname_entry null",
    "title_entry null",     "tesk_shutdown",                "reset_controller_vsync_state",
    "shutdown_controllers", "movie_release_prepared",       "gpu_shutdown",         "host_hooks remove",
    "quit_hook null",
};

// The start-up trace up to and including `last`.
Trace start_up_to(const std::string &last) {
    // Builds the trace for a start with a given root. A `last` that is not in the list gives the
    // whole start-up.
    Trace t = {"cd_set_disc_root /discs/one"};
    for (const std::string &call : kStartUp) {
        t.push_back(call);
        if (call == last) {
            break;
        }
    }
    return t;
}

// Takes the first trace by value, so the shared constants are not changed.
Trace joined(Trace a, const Trace &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Game : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first, as it would overwrite the disc root set below. The guard and the loop
        // belong to the core, not to the fakes, and are cleared separately.
        fake::reset();
        // The sound driver is told the root the disc layer settled on.
        fake::disc_root = "/discs/one";
        kesh_native_game_loop_reset_for_test();
        kesh_native_game_set_guard(nullptr);
    }
    void TearDown() override {
        // Shutting down is harmless if the test has already done it, so a test may end in either
        // state. It also keeps a running core from turning the next test's initialise into one
        // that does nothing.
        kesh_native_game_shutdown();
        kesh_native_game_set_guard(nullptr);
        kesh_native_game_loop_reset_for_test();
    }
};

}  // namespace

TEST_F(Game, StartsAndShutsDownInTheirOrder) {
    ASSERT_EQ(0, kesh_native_game_initialize("/discs/one"));
    EXPECT_EQ(start_up_to("main_game_start"), fake::trace);

    // Cleared between the stages so that each comparison sees only the calls of its own stage.
    fake::trace.clear();
    EXPECT_EQ(0, kesh_native_game_initialize("/discs/one"));
    EXPECT_TRUE(fake::trace.empty()) << "a second initialisation changes nothing";

    kesh_native_game_shutdown();
    EXPECT_EQ(kShutdown, fake::trace);
    fake::trace.clear();
    kesh_native_game_shutdown();
    EXPECT_TRUE(fake::trace.empty()) << "shutting down twice does nothing more";
}

TEST_F(Game, WithoutADiscRootTheDiscLayerChooses) {
    ASSERT_EQ(0, kesh_native_game_initialize(nullptr));
    // No root is passed on, so the trace opens with cdrom_init instead of cd_set_disc_root.
    EXPECT_EQ("cdrom_init", fake::trace.at(0));
}

TEST_F(Game, FailedStartsShutDownWhatTheyStarted) {
    struct Case {
        const char *name;
        void (*arrange)();
        int status;
        Trace trace;
        const char *said;
    };
    // Each trace is the start-up as far as the failing call, then the undoing of what had come up.
    // A graphics failure has no gpu_shutdown, since graphics never started; a stop during boot
    // comes after everything is up and so gets the full shutdown. A stop with 0 is turned into an
    // error, because 0 from initialise means success.
    const Case cases[] = {
        {"bad disc root", [] { fake::disc_root_result = -1; }, KESH_NATIVE_GAME_ERROR,
         {"cd_set_disc_root /discs/one"}, "[kesh-native] Invalid extracted-disc root: /discs/one\n"},
        // A folder that is not the disc ends the start before anything (the window first) is started, with the
        // line the check says.
        {"not the disc folder", [] { fake::disc_folder_result = -1; }, KESH_NATIVE_GAME_ERROR,
         start_up_to("check_disc_folder /discs/one given"), ""},
        {"graphics", [] { fake::gpu_init_result = -1; }, KESH_NATIVE_GAME_GRAPHICS_UNAVAILABLE,
         joined(start_up_to("gpu_init"), {"movie_release_prepared", "host_hooks remove"}), ""},
        // Graphics and the pads are running when the sound driver fails: both are stopped again.
        {"sound driver", [] { fake::tesk_result = -1; }, KESH_NATIVE_GAME_ERROR,
         joined(start_up_to("tesk_initialize /discs/one"),
                {"reset_controller_vsync_state", "shutdown_controllers", "movie_release_prepared", "gpu_shutdown",
                 "host_hooks remove"}),
         "[kesh-native] TESK/SPU initialization failed.\n"},
        {"stop during boot", [] { fake::boot = [] { kesh_native_game_stop(KESH_NATIVE_GAME_UNSUPPORTED_STATE); }; },
         KESH_NATIVE_GAME_UNSUPPORTED_STATE, joined(start_up_to("main_game_start"), kShutdown), ""},
        {"stop without a status during boot", [] { fake::boot = [] { kesh_native_game_stop(0); }; },
         KESH_NATIVE_GAME_ERROR, joined(start_up_to("main_game_start"), kShutdown),
         "[kesh-native] the game was stopped without a final status; taking it as an error\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        fake::disc_root = "/discs/one";
        // Runs after the reset, which would otherwise wipe the answer or callback it sets.
        c.arrange();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.status, kesh_native_game_initialize("/discs/one"));
        EXPECT_EQ(c.said, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.trace, fake::trace);

        // Nothing is left initialised: shutdown has nothing to do, and a new start starts afresh.
        fake::reset();
        fake::disc_root = "/discs/one";
        kesh_native_game_shutdown();
        EXPECT_TRUE(fake::trace.empty());
        EXPECT_EQ(0, kesh_native_game_initialize("/discs/one"));
        EXPECT_EQ(start_up_to("main_game_start"), fake::trace);
        // Without this the next case's initialise would find the core already running and do
        // nothing.
        kesh_native_game_shutdown();
    }
}

// A code address that no loaded unit has a function for is bad data, wherever it is decoded: while the resident
// program loads at the sound driver's start, during boot on the main stack, or in a game state inside the coroutine. Each ends the run as an
// error through the stop path, with the refusal's line alone, and shuts down what had started.
TEST_F(Game, ARefusedUnitAddressEndsTheRunAsAnErrorWhereverItIsDecoded) {
    struct Case {
        const char *name;
        void (*arrange)();
        int start_status;
        Trace trace;
    };
    // Static, so that the lambdas in the table can use it without a capture and still convert to
    // plain function pointers.
    static const auto refuse = [] { kesh_unit_host_code(0x800899D4, "probe"); };
    const Case cases[] = {
        {"while the sound driver's start loads the resident program", [] { fake::tesk_start = refuse; },
         KESH_NATIVE_GAME_ERROR,
         joined(start_up_to("tesk_initialize /discs/one"),
                {"reset_controller_vsync_state", "shutdown_controllers", "movie_release_prepared", "gpu_shutdown",
                 "host_hooks remove"})},
        {"during boot", [] { fake::boot = refuse; }, KESH_NATIVE_GAME_ERROR,
         joined(start_up_to("main_game_start"), kShutdown)},
        {"in a game state", [] { fake::run_state = refuse; }, 0, start_up_to("main_game_start")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The game state case leaves a finished coroutine behind, and a finished loop only repeats
        // its status.
        kesh_native_game_loop_reset_for_test();
        fake::reset();
        fake::disc_root = "/discs/one";
        c.arrange();
        testing::internal::CaptureStderr();
        const int started = kesh_native_game_initialize("/discs/one");
        // A refusal before or during boot shows in the start's own result; only one in a game
        // state needs a step to reach it. There the start gives 0 and the step gives the error.
        const int final_status = started != 0 ? started : kesh_native_game_step();
        EXPECT_EQ("[kesh-native] unit decode: probe: no loaded unit has a function at 0x800899D4\n",
                  without_sanitizer_notes(testing::internal::GetCapturedStderr()));
        EXPECT_EQ(c.start_status, started);
        EXPECT_EQ(KESH_NATIVE_GAME_ERROR, final_status);
        // Compared before the shutdown below. A stop in a game state does not shut anything down
        // by itself, so that case still shows the plain start-up trace.
        EXPECT_EQ(c.trace, fake::trace);
        kesh_native_game_shutdown();
    }
}

// Boot runs on the main stack before any coroutine exists, so its waits must return directly. All
// three have to be over by the time initialise returns.
TEST_F(Game, FramesDuringBootDoNotSwitch) {
    static int frames;
    frames = 0;
    fake::boot = [] {
        for (int i = 0; i < 3; ++i) {
            kesh_time_wait(0);
            ++frames;
        }
    };
    ASSERT_EQ(0, kesh_native_game_initialize("/discs/one"));
    EXPECT_EQ(3, frames);
}

TEST_F(Game, StopGuardIsAskedFirst) {
    static std::vector<int> guarded;
    guarded.clear();
    // The guard only notes the status. The single entry expected below shows that it is asked once
    // for one stop.
    kesh_native_game_set_guard([](int status) { guarded.push_back(status); });
    fake::boot = [] { kesh_native_game_stop(KESH_NATIVE_GAME_QUIT); };
    // This guard returns, so the stop goes on to the start checkpoint.
    EXPECT_EQ(KESH_NATIVE_GAME_QUIT, kesh_native_game_initialize("/discs/one"));
    EXPECT_EQ(std::vector<int>({KESH_NATIVE_GAME_QUIT}), guarded);
}

// Each state waits one frame, so a step ends inside a state and the next step finishes that state
// and enters the following one. Steps one to three end in states 1, 2 and 3; the fourth resumes
// state 3, which stops the game, so three steps answer 0.
TEST_F(Game, HostStepsRunGameStatesUntilAStatus) {
    static int states;
    states = 0;
    fake::run_state = [] {
        ++states;
        kesh_time_wait(0);
        if (states == 3) {
            kesh_native_game_stop(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
        }
    };
    ASSERT_EQ(0, kesh_native_game_initialize("/discs/one"));
    int steps = 0;
    int status = 0;
    while ((status = kesh_native_game_step()) == 0) {
        ++steps;
    }
    EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status);
    EXPECT_EQ(3, states);
    EXPECT_EQ(3, steps);
}

// The request is looked at before each state is entered. If it is set beforehand no state runs; if
// a state sets it, that state finishes and no second one starts. Neither case waits for a frame,
// so one step gives the quit status.
TEST_F(Game, QuitRequestEndsTheLoop) {
    struct Case {
        const char *name;
        bool before_first_state;
        int states_run;
    };
    for (const Case c : {Case{"before a state", true, 0}, Case{"while a state runs", false, 1}}) {
        SCOPED_TRACE(c.name);
        static int states;
        states = 0;
        kesh_native_game_loop_reset_for_test();
        fake::reset();
        fake::disc_root = "/discs/one";
        fake::quit_requested = c.before_first_state;
        fake::run_state = [] {
            ++states;
            fake::quit_requested = 1;
        };
        ASSERT_EQ(0, kesh_native_game_initialize("/discs/one"));
        EXPECT_EQ(KESH_NATIVE_GAME_QUIT, kesh_native_game_step());
        EXPECT_EQ(c.states_run, states);
        kesh_native_game_shutdown();
    }
}

TEST_F(Game, StepWithoutInitialisationIsAnError) {
    // The fixture has not started the core, so the step must answer with an error and not enter a
    // game state.
    EXPECT_EQ(KESH_NATIVE_GAME_ERROR, kesh_native_game_step());
}

TEST(GameExit, StatusesMapToExitStatusesAndReasons) {
    struct Case {
        int status;
        int exit_status;
        const char *reason;
    };
    // The last three rows are not final statuses: the running status and two unknown numbers, one
    // on each side of zero. They all fall back to exit status 1 and "error", so an unexpected
    // value cannot pass as a clean quit.
    const Case cases[] = {
        {KESH_NATIVE_GAME_QUIT, 0, "quit"},
        {KESH_NATIVE_GAME_ERROR, 1, "error"},
        {KESH_NATIVE_GAME_UNSUPPORTED_STATE, 3, "unsupported-state"},
        {KESH_NATIVE_GAME_GRAPHICS_UNAVAILABLE, 4, "graphics-unavailable"},
        {KESH_NATIVE_GAME_RUNNING, 1, "error"},
        {42, 1, "error"},
        {-4, 1, "error"},
    };
    for (const Case &c : cases) {
        const KeshNativeExit exit = kesh_native_exit_for_status(c.status);
        EXPECT_EQ(c.exit_status, exit.exit_status) << c.status;
        EXPECT_STREQ(c.reason, exit.reason) << c.status;
    }
    EXPECT_EQ(1, kesh_native_game_circle_confirms());
}
