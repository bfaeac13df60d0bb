/*
 * Checks the loop that runs the game in a coroutine and hands control back to the host once a
 * frame. A host step starts or resumes the game function; a frame boundary inside it ends the step
 * with 0, and a status other than 0 ends the game for good. The tests drive this with small game
 * functions and look at the step results, the fakes' counts and values kept in statics. The
 * coroutine outlives a single step, so the loop must be reset before a new game function can
 * start.
 */
#include "src/core/game_loop.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "src/core/checkpoint.h"
#include "tests/core_life/fake_host.h"

namespace {

// What the game side saw, host step by host step.
std::vector<int> g_seen;
// Counts down as the game runs, so a test sets it before the first step.
int g_frames_left = 0;

class GameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        // Ends whatever coroutine state an earlier test left; without it a finished game would
        // keep answering its old status.
        kesh_native_game_loop_reset_for_test();
        g_seen.clear();
    }
    void TearDown() override { kesh_native_game_loop_reset_for_test(); }
};

// A game that waits `g_frames_left` frames, noting each, then ends with status 7.
int frames_then_seven() {
    // The number is noted before the wait, so a step that ends in the wait has already left its
    // mark. With 3 frames left, three steps note 3, 2 and 1, and the fourth finds 0 and returns 7.
    while (g_frames_left > 0) {
        g_seen.push_back(g_frames_left--);
        kesh_time_wait(0);
    }
    return 7;
}

}  // namespace

TEST_F(GameLoop, OneHostStepIsOneFrame) {
    g_frames_left = 3;
    EXPECT_EQ(0, kesh_native_game_loop_step(frames_then_seven));
    EXPECT_EQ(std::vector<int>({3}), g_seen);
    // Later steps may pass null, because the game function was taken on the first step and is only
    // resumed here.
    EXPECT_EQ(0, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ(0, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ(std::vector<int>({3, 2, 1}), g_seen);
    EXPECT_EQ(7, kesh_native_game_loop_step(nullptr));
    // Finished is final: the same status, and no game code runs again.
    g_frames_left = 5;
    // With 5 frames left, a restarted game would answer 0 and note a 5; neither may happen.
    EXPECT_EQ(7, kesh_native_game_loop_step(frames_then_seven));
    EXPECT_EQ(7, kesh_native_game_loop_step(frames_then_seven));
    EXPECT_EQ(std::vector<int>({3, 2, 1}), g_seen);
    EXPECT_EQ(3, fake::label_frames);
}

TEST_F(GameLoop, AStatusOnTheFirstCallEndsTheFirstStep) {
    g_frames_left = 0;
    EXPECT_EQ(7, kesh_native_game_loop_step(frames_then_seven));
    EXPECT_TRUE(g_seen.empty());
}

// A return of 0 means still running, so the function is called afresh in the same step. Step one
// ends in call 1; step two resumes it, gets 0 and ends in call 2; step three resumes that and gets
// 1.
TEST_F(GameLoop, StepFunctionRunsAgainWhileItSaysRunning) {
    static int calls;
    // Set on each run, as the initialiser of a static would not repeat. The statics in these tests
    // let lambdas without captures reach them, which converting to a plain function pointer
    // requires.
    calls = 0;
    auto twice_then_quit = []() -> int {
        ++calls;
        kesh_native_frame_done();
        return calls == 2 ? 1 : 0;
    };
    EXPECT_EQ(0, kesh_native_game_loop_step(twice_then_quit));
    EXPECT_EQ(0, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ(1, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ(2, calls);
}

TEST_F(GameLoop, FrameBoundaryOutsideTheCoroutineReturnsAtOnce) {
    // As in the boot routine: no coroutine exists, so nothing switches.
    kesh_native_frame_done();
    EXPECT_EQ(0, kesh_time_wait(0));
    // Both calls still count as a frame for the draw labels, though neither switches stacks.
    EXPECT_EQ(2, fake::label_frames);
}

// A frame ends when the wait succeeds with a mode other than 1. Under the legacy profile the menu
// wait turns mode 2 into mode 0 before asking VSync, and leaves 1 and 3 as they are.
TEST_F(GameLoop, WhichWaitsEndTheFrame) {
    struct Case {
        const char *name;
        int legacy;
        int vsync_result;
        int (*wait)(int);
        int mode;
        int vsync_mode;  // what VSync was asked
        bool frame_ends;
    };
    const Case cases[] = {
        {"wait 0", 0, 0, kesh_time_wait, 0, 0, true},
        {"wait 2", 0, 0, kesh_time_wait, 2, 2, true},
        {"wait 1", 0, 0, kesh_time_wait, 1, 1, false},
        {"failed VSync", 0, -1, kesh_time_wait, 0, 0, false},
        {"menu wait 2", 0, 0, kesh_time_wait_menu, 2, 2, true},
        {"menu wait 2, legacy profile", 1, 0, kesh_time_wait_menu, 2, 0, true},
        {"menu wait 3, legacy profile", 1, 0, kesh_time_wait_menu, 3, 3, true},
        {"menu wait 1, legacy profile", 1, 0, kesh_time_wait_menu, 1, 1, false},
        {"menu wait, failed VSync", 0, -1, kesh_time_wait_menu, 0, 0, false},
    };
    static const Case *current;
    static int returned;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh coroutine, since the one before it has finished with 9.
        kesh_native_game_loop_reset_for_test();
        fake::reset();
        fake::legacy_profile = c.legacy;
        fake::vsync_result = c.vsync_result;
        current = &c;
        auto waits_once = []() -> int {
            returned = current->wait(current->mode);
            return 9;
        };
        // A wait that ends the frame leaves the game mid-step; one that does not lets it finish at once.
        EXPECT_EQ(c.frame_ends ? 0 : 9, kesh_native_game_loop_step(waits_once));
        // If the wait ended the frame, this step resumes the game and lets it finish; otherwise it
        // only repeats the final status.
        EXPECT_EQ(9, kesh_native_game_loop_step(nullptr));
        EXPECT_EQ(c.vsync_result, returned);
        EXPECT_EQ(std::vector<int>({c.vsync_mode}), fake::vsync_modes);
    }
}

TEST_F(GameLoop, FrameCounterIsTheBlankCounter) {
    // The fake answers a negative mode with the number of calls so far, so the first query gives
    // 1.
    EXPECT_EQ(1, kesh_time_frames());
    EXPECT_EQ(std::vector<int>({-1}), fake::vsync_modes);
}

TEST_F(GameLoop, FinishEndsTheCoroutineFromDeepInside) {
    static int after;
    after = 0;
    auto stops_deep = []() -> int {
        struct Nested {
            static void go(int depth) {
                if (depth < 0) {
                    return;
                }
                if (depth == 0) {
                    // Called 51 calls deep, from go(50) down to go(0). Control must not come back
                    // through any of them, or `after` would rise and the status would be 1 instead
                    // of -2.
                    kesh_native_game_loop_finish(-2);
                } else {
                    go(depth - 1);
                }
                ++after;
            }
        };
        kesh_native_frame_done();
        Nested::go(50);
        return 1;
    };
    EXPECT_EQ(0, kesh_native_game_loop_step(stops_deep));
    EXPECT_EQ(-2, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ(0, after);
}

TEST_F(GameLoop, CheckpointsInsideTheGameUnwindAcrossFrames) {
    // The field and world-map runs arm a checkpoint in the game and unwind to it from deeper code,
    // possibly after frames have been presented in between.
    static KeshJumpBuffer checkpoint;
    static int unwound;
    unwound = 0;
    auto game = []() -> int {
        if (setjmp(checkpoint) == 0) {
            struct Deep {
                static void go(int frames) {
                    if (frames < 0) {
                        return;
                    }
                    // Filling a buffer at each level makes the stack between the checkpoint and
                    // the jump deep and really used.
                    char buffer[4096];
                    std::memset(buffer, frames, sizeof buffer);
                    if (frames == 0) {
                        std::longjmp(checkpoint, 1);
                    } else {
                        kesh_native_frame_done();
                        go(frames - 1);
                    }
                }
            };
            Deep::go(3);
        }
        ++unwound;
        kesh_native_frame_done();
        return 4;
    };
    // Deep::go ends three frames, at 3, 2 and 1. The fourth step reaches 0, jumps back to the
    // checkpoint and ends its frame after the unwinding, so four steps answer 0 and the fifth
    // gives 4.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0, kesh_native_game_loop_step(game)) << i;
    }
    EXPECT_EQ(1, unwound);
    EXPECT_EQ(4, kesh_native_game_loop_step(nullptr));
}

TEST_F(GameLoop, GameStackHoldsLargeBuffers) {
    // Screens keep buffers of several MiB on the stack; the game's stack is 16 MiB.
    auto game = []() -> int {
        constexpr size_t kBytes = 12 * 1024 * 1024;
        volatile char buffer[kBytes];
        // Writing both ends touches the whole span, and volatile keeps the writes. Their sum, 1 +
        // 2 = 3, also shows that the contents survived the switch to the host and back.
        buffer[0] = 1;
        buffer[kBytes - 1] = 2;
        kesh_native_frame_done();
        return buffer[0] + buffer[kBytes - 1];
    };
    EXPECT_EQ(0, kesh_native_game_loop_step(game));
    EXPECT_EQ(3, kesh_native_game_loop_step(nullptr));
}

TEST_F(GameLoop, ManySwitchesKeepBothStacksIntact) {
    static uint64_t game_sum;
    game_sum = 0;
    auto game = []() -> int {
        for (uint64_t i = 1; i <= 20000; ++i) {
            // Held in a local across the switch, so a damaged game stack or register would spoil
            // the sum. The total must be 20000 * 20001 / 2 = 200010000, while the host keeps its
            // own count on the other stack.
            const uint64_t before = game_sum;
            kesh_native_frame_done();
            game_sum = before + i;
        }
        return 1;
    };
    uint64_t host_steps = 0;
    while (kesh_native_game_loop_step(game) == 0) {
        ++host_steps;
    }
    EXPECT_EQ(20000u, host_steps);
    EXPECT_EQ(20000u * 20001u / 2, game_sum);
}

TEST_F(GameLoop, NoStepFunctionMeansNoCoroutine) {
    testing::internal::CaptureStderr();
    // Null is accepted only once a game function is known; on a fresh loop there is nothing to
    // run.
    EXPECT_EQ(-1, kesh_native_game_loop_step(nullptr));
    EXPECT_EQ("[kesh-native] couldn't make the game's coroutine\n", testing::internal::GetCapturedStderr());
}

TEST(GameLoopDeathTest, FinishOutsideTheCoroutineExitsWithThree) {
    // This test has no fixture, so it resets the loop itself. The exit happens in a child process,
    // which leaves the test process running.
    kesh_native_game_loop_reset_for_test();
    EXPECT_EXIT(kesh_native_game_loop_finish(5), testing::ExitedWithCode(3),
                "the game stopped \\(5\\) outside its coroutine");
}
