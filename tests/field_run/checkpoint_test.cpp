// The field run: every way back to its checkpoint, the status each gives, and what the run leaves behind.
#include "src/field/field_run.h"

#include <gtest/gtest.h>

#include <string>

#include "src/audio/driver_lock.h"
#include "src/core/game.h"
#include "src/field/field_disc_hooks.h"
#include "tests/support/field_run_fakes.h"

namespace {

using kesh::test::g_field_run;

// The entry functions below play the field's code: run_field calls one of them under its
// checkpoint, and the entry either returns a next state or jumps out through a failure, a quit, a
// stop or a frame limit. The tests then read the status, the next state and what the fakes
// recorded in g_field_run.
class FieldCheckpoint : public testing::Test {
protected:
    // The record is global, so calls left by an earlier test would spoil the exact counts checked
    // here.
    void SetUp() override { kesh::test::reset_field_run(); }

    // Nothing the run installed may outlive it.
    static void expect_nothing_installed() {
        EXPECT_EQ(g_field_run.cd_hooks, nullptr);
        EXPECT_EQ(g_field_run.guard, nullptr);
    }

};

// Entries that leave the field each of its ways, from inside the field's code.
int returns_7() { return 7; }
// No return statement is needed: the call jumps back to the run's checkpoint and does not come
// back here.
int fails() { kesh_native_field_fail("map file truncated"); }
int quits_by_hook() { field_quit(); }
int stops_game() { kesh_native_game_stop(-3); }
// Calls the hook the run itself installed, with a result of -1. Resource 1500 is 05DC in
// hexadecimal, as the error line prints it. If the hook came back, the 7 would show up as next
// state 7 with status 0.
int fails_in_disc_hook() {
    g_field_run.cd_hooks->after(KESH_NATIVE_CD_CALL_READ, 1500, -1);
    return 7;
}
// The wait's own result is 0; the failure is found through the disc's error state, which has to be
// set before the hook runs.
int fails_in_wait() {
    g_field_run.cd_error = KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED;
    g_field_run.cd_hooks->after(KESH_NATIVE_CD_CALL_WAIT, 0, 0);
    return 7;
}
// Has no way out of its own, so a run over it ends only from within the two frame calls.
int ends_frames() {
    for (;;) {
        kesh_native_field_frame_begin();
        kesh_native_field_frame_end();
    }
}
// The request is raised between two frames, so the next frame start is the first call that can see
// it.
int quits_at_frame_start() {
    kesh_native_field_frame_end();
    g_field_run.quit_requested = 1;
    kesh_native_field_frame_begin();
    return 7;
}
// Gives 9 only if the inner run was refused with -1 and left its next state alone, otherwise 8.
// The outer run hands that number on as its own next state.
int runs_again() {
    int32_t inner = 0;
    return run_field(0, returns_7, &inner) == -1 && inner == 0 ? 9 : 8;
}
// Takes the lock twice so that the jump has more than one level to release.
int fails_holding_sound_lock() {
    kesh_native_tesk_data_lock();
    kesh_native_tesk_data_lock();
    kesh_native_field_fail("deep inside a sound command");
}

TEST_F(FieldCheckpoint, EveryWayOutGivesItsStatusAndRemovesWhatTheRunInstalled) {
    struct Case {
        const char *name;
        int (*enter)();
        int status;
        int32_t next_state;
        std::string error_line;
    };
    // A returning entry gives status 0 and its value as the next state. Each jump leaves the next
    // state at 0 and tells its kind by status: -2 for a failure, 1 for a quit, and the stop's own
    // number for a game stop.
    const Case cases[] = {
        {"the entry returns", returns_7, 0, 7, ""},
        {"a field failure", fails, -2, 0, "[kesh-native] FIELD stopped: map file truncated\n"},
        {"the quit hook", quits_by_hook, 1, 0, ""},
        {"a quit request at a frame start", quits_at_frame_start, 1, 0, ""},
        {"a game stop inside the field", stops_game, -3, 0, ""},
        {"a failed read in a disc hook", fails_in_disc_hook, -2, 0,
         "[kesh-native] FIELD stopped: resource 05DC unavailable from extracted disc\n"},
        {"a blocked disc wait", fails_in_wait, -2, 0,
         "[kesh-native] FIELD stopped: CD wait blocked by unconsumed callback sector\n"},
        {"a second run inside the first", runs_again, 0, 9, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, while the counts below are for a single case.
        kesh::test::reset_field_run();
        int32_t next = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_field(0, c.enter, &next), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error_line);
        EXPECT_EQ(next, c.next_state);
        expect_nothing_installed();
        // Exactly one of each also holds for the nested case: the refused inner run must not clean
        // up under the outer one.
        EXPECT_EQ(g_field_run.named("reset_controller_vsync_state").size(), 1u);
        EXPECT_EQ(g_field_run.named("kesh_native_field_widescreen_end").size(), 1u);
        EXPECT_EQ(g_field_run.named("kesh_native_field_movie_shutdown").size(), 1u);
        EXPECT_TRUE(g_field_run.unguarded_stops.empty());
    }
}

TEST_F(FieldCheckpoint, RefusesNullArgumentsAndAnActiveRun) {
    // A value other than 0 shows that a refusal does not write the next state.
    int32_t next = 5;
    EXPECT_EQ(run_field(0, nullptr, &next), -1);
    EXPECT_EQ(run_field(0, returns_7, nullptr), -1);
    EXPECT_EQ(next, 5);
    EXPECT_TRUE(g_field_run.calls.empty());
    EXPECT_EQ(kesh_native_field_run_entry(runs_again, &next), 0);
    EXPECT_EQ(next, 9);  // the inner run was refused without running its entry
}

TEST_F(FieldCheckpoint, ABoundedRunEndsAtItsLimitAndCountsItsFrames) {
    int32_t next = 0;
    // The first argument is the frame limit. The entry never returns, so status 0 comes from
    // reaching it.
    EXPECT_EQ(run_field(5, ends_frames, &next), 0);
    EXPECT_EQ(kesh_native_field_draw_count(), 5u);
    expect_nothing_installed();
}

TEST_F(FieldCheckpoint, TheFrameHookRunsAtEveryFrameStart) {
    // The hook is a lambda without captures, so its counter has to be static, and is set back in
    // case the test repeats in one process.
    static int hooks = 0;
    hooks = 0;
    kesh_native_field_set_frame_hook([] { ++hooks; });
    int32_t next = 0;
    EXPECT_EQ(run_field(3, ends_frames, &next), 0);
    kesh_native_field_set_frame_hook(nullptr);
    // Three and not four: the run ends before another frame start could call the hook.
    EXPECT_EQ(hooks, 3);
}

TEST_F(FieldCheckpoint, TheStopConditionEndsTheGamesOwnFieldEntry) {
    static uint32_t frames_seen = 0;
    g_field_run.enter = ends_frames;
    frames_seen = 0;
    // The condition is asked once a frame, so its third call ends the run with three frames drawn,
    // well below the limit of 10.
    EXPECT_EQ(kesh_native_field_checkpoint_until([] { return static_cast<int>(++frames_seen == 3); }, 10), 0);
    EXPECT_EQ(kesh_native_field_draw_count(), 3u);
    EXPECT_EQ(g_field_run.named("main_enter_field").size(), 1u);
    // Ended by the limit instead, or not run at all.
    EXPECT_EQ(kesh_native_field_checkpoint_until([] { return 0; }, 4), -1);
    EXPECT_EQ(kesh_native_field_draw_count(), 4u);
    EXPECT_EQ(kesh_native_field_checkpoint_until(nullptr, 4), -1);
    EXPECT_EQ(kesh_native_field_checkpoint_until([] { return 1; }, 0), -1);
    // Two entries in all, the met condition and the reached limit; a null condition or a limit of
    // 0 is refused before the field is entered.
    EXPECT_EQ(g_field_run.named("main_enter_field").size(), 2u);
}

TEST_F(FieldCheckpoint, AJumpReleasesTheSoundLockDownToWhereTheRunBegan) {
    kesh_native_tesk_data_lock();  // held by the caller around the run, kept
    int32_t next = 0;
    testing::internal::CaptureStderr();
    // The depth is 1 before the run and 3 at the failure; the jump takes off the entry's two and
    // leaves the caller's one.
    EXPECT_EQ(run_field(0, fails_holding_sound_lock, &next), -2);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kesh_native_tesk_data_lock_depth(), 1u);
    kesh_native_tesk_data_unlock();
}

// With no checkpoint to jump to, the failure exits, so the call runs in a child process whose
// status and error output are matched.
TEST(FieldCheckpointDeath, AFailureOutsideAnyRunEndsTheProcessWithStatus3) {
    EXPECT_EXIT(kesh_native_field_fail("no run"), testing::ExitedWithCode(3), "FIELD stopped: no run");
}

TEST(FieldDiscHooks, MapReadsStopTheMovieAndFailuresStopTheField) {
    struct Case {
        KeshNativeCdCall call;
        int32_t resource;
        bool stops_movie;
    };
    // The range of map resources is tested at both ends: 180 and 669 are inside, 179 and 670
    // outside. A wait leaves the movie running even with a number inside the range.
    const Case cases[] = {
        {KESH_NATIVE_CD_CALL_READ, 180, true},   {KESH_NATIVE_CD_CALL_STREAM, 669, true},
        {KESH_NATIVE_CD_CALL_READ, 179, false},  {KESH_NATIVE_CD_CALL_READ, 670, false},
        {KESH_NATIVE_CD_CALL_WAIT, 180, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resource);
        kesh::test::reset_field_run();
        field_cd_before(c.call, c.resource);
        EXPECT_EQ(g_field_run.named("kesh_native_field_music_drain").size(), 1u);
        EXPECT_EQ(g_field_run.named("kesh_native_field_movie_shutdown").size(), c.stops_movie ? 1u : 0u);
        // A successful call or a wait without an error goes on.
        field_cd_after(c.call, c.resource, 0);
    }
}

TEST(FieldDiscHooks, AFailedWaitNamesTheDiscError) {
    kesh::test::reset_field_run();
    // Static, so that the captureless lambda given to run_field can name it without capturing it.
    static const auto waits = [] {
        g_field_run.cd_error = KESH_NATIVE_CD_ERROR_NOT_FOUND;
        field_cd_after(KESH_NATIVE_CD_CALL_WAIT, 0, 0);
        return 0;
    };
    int32_t next = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_field(0, [] { return waits(); }, &next), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[kesh-native] FIELD stopped: CD wait failed (error 2)\n");
}

}  // namespace
