// The window's event loop without a window: SDL's event queue alone, fed with synthetic events.
#include "tests/psrt_video/video_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"

#include <SDL3/SDL_init.h>

#include <string>
#include <vector>

using namespace psrt::video;
using psrt_video_test::FakeTime;
using psrt_video_test::kFirstNtscEdgeNs;
using psrt_video_test::VideoTest;

namespace {

std::vector<std::string> journal;
int menu_paused_polls = 0;  // polls for which the menu keeps the game paused
bool menu_consumes = false;
bool menu_blocks = false;

bool MenuEvent(const SDL_Event *event) {
    if (menu_consumes) {
        journal.push_back("menu took " + std::to_string(event->type));
    }
    return menu_consumes;
}
bool MenuBlocks() { return menu_blocks; }
bool MenuPaused() { return menu_paused_polls > 0; }
// Runs the requested pause down by one per call, so a poll that waits for the menu to let go ends
// by itself. At zero it does nothing, which keeps the count from going negative.
void MenuUpdate() {
    if (menu_paused_polls > 0) {
        --menu_paused_polls;
    }
}
void PauseMovie(int paused) { journal.push_back("movie " + std::to_string(paused)); }
void PresentEvent(const SDL_Event *event) { journal.push_back("present saw " + std::to_string(event->type)); }

// Static storage keeps the table valid for as long as the platform may hold the address given to
// Psrt_SetHostHooks.
constexpr PsrtHostHooks kMenu{
    .menu_event = MenuEvent,
    .menu_blocks_input = MenuBlocks,
    .menu_update = MenuUpdate,
    .menu_paused = MenuPaused,
    .menu_pause_movie = PauseMovie,
    .present_event = PresentEvent,
};

int quit_hook_calls = 0;
// Returns instead of ending the process, so a test can go on after a quit and count the calls.
void CountQuit() { ++quit_hook_calls; }

// SDL copies the event into its queue, so the address of a by-value parameter is enough. A failed
// ASSERT leaves only this helper, though it still fails the test.
void Push(SDL_Event event) { ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError(); }

SDL_Event Key(SDL_Scancode scancode, bool repeat) { return kesh::test::KeyDownEvent(scancode, repeat); }

SDL_Event OfType(SDL_EventType type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

class PlatformEventsTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
        journal.clear();
        menu_paused_polls = 0;
        menu_consumes = false;
        menu_blocks = false;
        quit_hook_calls = 0;
        // With no hook a quit ends the process, and the test run with it.
        kesh_native_psrt_set_quit_hook(CountQuit);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        VideoTest::TearDown();
    }
};

}  // namespace

TEST_F(PlatformEventsTest, AQuitIsFinalAndRunsTheQuitHookAtEveryPoll) {
    Push(OfType(SDL_EVENT_QUIT));
    PollEvents();
    EXPECT_EQ(1, Psrt_QuitRequested());
    EXPECT_EQ(1, quit_hook_calls);
    // Nothing new is queued here: the second hook call comes from the quit that is still pending.
    PollEvents();
    EXPECT_EQ(1, Psrt_QuitRequested());
    EXPECT_EQ(2, quit_hook_calls);
}

TEST_F(PlatformEventsTest, AQuitWithoutAHookShutsDownAndEndsTheProcessWithStatusZero) {
    // This style starts the test binary afresh for the child instead of carrying on in a fork of
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 9 would mean that the poll returned, so only an exit from inside PollEventsOnce can
    // give the expected 0.
    EXPECT_EXIT(
        {
            kesh_native_psrt_set_quit_hook(nullptr);
            Push(OfType(SDL_EVENT_QUIT));
            PollEventsOnce();
            std::fprintf(stderr, "still running\n");
            std::exit(9);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PlatformEventsTest, EscapeQuitsUnlessTheSettingsMenuTakesIt) {
    Psrt_SetHostHooks(&kMenu);
    menu_consumes = true;
    Push(Key(SDL_SCANCODE_ESCAPE, false));
    PollEvents();
    EXPECT_EQ(0, Psrt_QuitRequested());
    // The menu sees the key before the pause state is handled. PollEvents reports "movie 0" even
    // when no pause took place.
    EXPECT_EQ((std::vector<std::string>{"menu took " + std::to_string(SDL_EVENT_KEY_DOWN), "movie 0"}), journal);

    menu_consumes = false;
    Push(Key(SDL_SCANCODE_ESCAPE, false));
    PollEvents();
    EXPECT_EQ(1, Psrt_QuitRequested());
    EXPECT_EQ(1, quit_hook_calls);
}

TEST_F(PlatformEventsTest, ThePresentationSeesKeysOnlyWhileTheMenuLetsGameInputThrough) {
    Psrt_SetHostHooks(&kMenu);
    menu_blocks = true;
    Push(Key(SDL_SCANCODE_F5, false));
    // A single PollEventsOnce adds no movie entry, so the journal can be compared with the
    // presentation's entries alone.
    PollEventsOnce();
    EXPECT_TRUE(journal.empty());
    menu_blocks = false;
    Push(Key(SDL_SCANCODE_F5, false));
    PollEventsOnce();
    EXPECT_EQ((std::vector<std::string>{"present saw " + std::to_string(SDL_EVENT_KEY_DOWN)}), journal);
}

TEST_F(PlatformEventsTest, F6TogglesTheVideoMemoryViewOncePerPressNotPerRepeat) {
    struct Case {
        bool repeat;
        bool shown_after;
    };
    // The cases share one running state: a press shows the view, two repeats leave it shown, the
    // second press hides it and a last repeat leaves it hidden.
    for (const Case &c : {Case{false, true}, Case{true, true}, Case{true, true}, Case{false, false},
                          Case{true, false}}) {
        Push(Key(SDL_SCANCODE_F6, c.repeat));
        PollEventsOnce();
        EXPECT_EQ(c.shown_after, psrt_platform.debug_show_vram) << c.repeat;
    }
}

TEST_F(PlatformEventsTest, TheMenuPauseStopsTheClockAndRestartsThePacingFromNow) {
    Psrt_SetHostHooks(&kMenu);
    StartClock();
    AdvanceTo(100'000'000);
    // The sixth blank is due at 6 x 1001/60 = 100.1 ms, so 100 ms hold only five.
    ASSERT_EQ(5u, Blanks());
    // The menu stays open for about ten seconds of 16 ms frames.
    menu_paused_polls = 625;
    PollEvents();
    EXPECT_GE(FakeTime::now, psrt_video_test::kStartNs + 10'000'000'000);
    EXPECT_EQ(5u, Blanks());
    EXPECT_EQ(0, menu_pause_active.load());
    // Both pacing values must move to the present. Left as they were before the pause, they would
    // lie some ten seconds in the past when the next frame is paced.
    EXPECT_EQ(FakeTime::now, frame_pacing.last_frame_time);
    EXPECT_EQ(FakeTime::now, frame_pacing.frame_deadline);
    EXPECT_EQ((std::vector<std::string>{"movie 1", "movie 0"}), journal);
    // The clock goes on from where it stood: 20 ms later, 120 ms of active time.
    FakeTime::now += 20'000'000;
    EXPECT_EQ(7u, Blanks());
}

TEST_F(PlatformEventsTest, TheMenuPauseResumesOnlyAudioThatWasPlaying) {
    Psrt_SetHostHooks(&kMenu);
    Psrt_AudioSetVirtualClock(1);  // the stand-in output keeps a pause flag only on the virtual clock
    struct Case {
        bool playing_before;
        bool playing_after;
    };
    for (const Case &c : {Case{true, true}, Case{false, false}}) {
        c.playing_before ? Psrt_AudioUnpause() : Psrt_AudioPause();
        // The previous case has run the count down to zero, so each case has to ask for its pause
        // again.
        menu_paused_polls = 3;
        PollEvents();
        // Psrt_AudioIsPaused answers the opposite of playing, hence the swapped 0 and 1.
        EXPECT_EQ(c.playing_after ? 0 : 1, Psrt_AudioIsPaused()) << c.playing_before;
    }
}

TEST_F(PlatformEventsTest, ThePauseWaitsForTheFrameBoundaryWhenPolledFromInsideABlank) {
    Psrt_SetHostHooks(&kMenu);
    StartClock();
    // Pad sampling polls from a blank callback; the menu asks for its pause meanwhile.
    Psrt_SetVSyncCb([] {
        journal.push_back("blank");
        menu_paused_polls = 3;
        PollEvents();
        journal.push_back(menu_pause_active.load() ? "paused inside" : "not paused inside");
    });
    // The leading "movie 0" comes from this call's own poll, before the blank is delivered. The
    // nested poll in the callback returns without adding a movie entry, and the menu's request is
    // still open afterwards.
    ASSERT_EQ(0, Psrt_VideoVSync(0));
    // Left installed, the callback would ask for another pause at the next blank and add its own
    // journal entries.
    Psrt_SetVSyncCb(nullptr);
    EXPECT_EQ((std::vector<std::string>{"movie 0", "blank", "not paused inside"}), journal);
    // The next present-and-wait takes the pause right after its present.
    journal.clear();
    ASSERT_EQ(0, Psrt_VideoVSync(0));
    EXPECT_EQ((std::vector<std::string>{"movie 1", "movie 0"}), journal);
}

TEST_F(PlatformEventsTest, TheBackgroundStopsTheClockAndTheForegroundResumesWhatPlayed) {
    Psrt_AudioSetVirtualClock(1);
    Psrt_AudioUnpause();
    const uint64_t active_before = Cadence_ActiveTime();
    SDL_Event will = OfType(SDL_EVENT_WILL_ENTER_BACKGROUND);
    SDL_Event did = OfType(SDL_EVENT_DID_ENTER_BACKGROUND);
    SDL_Event back = OfType(SDL_EVENT_DID_ENTER_FOREGROUND);
    // Both background notices arrive in a row. The first pauses the audio, so the second finds it
    // paused already and must not record that as the state to return to.
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &will));
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &did));
    EXPECT_EQ(1, app_in_background.load());
    EXPECT_EQ(1, Psrt_AudioIsPaused());
    // Five seconds pass on the time source, yet the active time below stays at its old value.
    FakeTime::now += 5'000'000'000;
    EXPECT_EQ(active_before, Cadence_ActiveTime());
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &back));
    EXPECT_EQ(0, app_in_background.load());
    EXPECT_EQ(0, Psrt_AudioIsPaused());  // the second notice did not forget that audio played
    EXPECT_EQ(1, timing_reset_requested.load());
    FakeTime::now += 1'000;
    EXPECT_EQ(active_before + 1'000, Cadence_ActiveTime());

    // Back in the foreground while the menu holds the game: the menu's pause resumes audio when it ends.
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &will));
    // Set directly to stand for a menu pause in progress. The foreground notice then leaves the
    // audio paused and hands the resume over through menu_resume_audio.
    menu_pause_active = 1;
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &back));
    EXPECT_EQ(1, Psrt_AudioIsPaused());
    EXPECT_EQ(1, menu_resume_audio.load());

    SDL_Event ending = OfType(SDL_EVENT_TERMINATING);
    // Termination sets the quit request from within the watch, with no poll in between.
    EXPECT_TRUE(Sdl3Common_AppEventWatch(nullptr, &ending));
    EXPECT_EQ(1, Psrt_QuitRequested());
}

TEST_F(PlatformEventsTest, APresentAndWaitInTheBackgroundEndsWhenAQuitArrives) {
    StartClock();
    // Set without the event watch, so the clock itself is not paused. The quit is queued before
    // the call because nothing else here would end the wait.
    app_in_background = 1;
    Push(OfType(SDL_EVENT_QUIT));
    EXPECT_EQ(-1, Psrt_VideoVSync(0));
    EXPECT_EQ(1, quit_hook_calls);
    EXPECT_EQ(0u, Blanks());
}

TEST_F(PlatformEventsTest, TheSimulatedDisplayNeedsTwoSidesOrNone) {
    struct Case {
        PsrtSize size;
        int result;
        PsrtSize shown;  // without a window
    };
    // The order matters: the refused sizes must leave the 1920x1080 of the first case in place,
    // and only 0x0 clears it. With no window to fall back on, the size is then 0x0.
    for (const Case &c : {Case{{1920, 1080}, 0, {1920, 1080}}, Case{{0, 5}, -1, {1920, 1080}},
                          Case{{5, 0}, -1, {1920, 1080}}, Case{{-1, 5}, -1, {1920, 1080}},
                          Case{{0, 0}, 0, {0, 0}}}) {
        EXPECT_EQ(c.result, Psrt_VideoSimulateDisplay(c.size)) << c.size.w << "x" << c.size.h;
        const PsrtSize shown = Psrt_VideoGetDisplaySize();
        EXPECT_EQ(c.shown.w, shown.w) << c.size.w << "x" << c.size.h;
        EXPECT_EQ(c.shown.h, shown.h) << c.size.w << "x" << c.size.h;
    }
}

TEST_F(PlatformEventsTest, TheTitleKeepsAtMost255Characters) {
    const std::string long_title(300, 'k');
    Psrt_SetTitle(long_title.c_str());
    EXPECT_EQ(std::string(255, 'k'), psrt_platform.window_title);
    // A shorter title after the long one shows that the string is terminated anew and nothing of
    // the 255 old characters remains.
    Psrt_SetTitle("Selvane Native");
    EXPECT_STREQ("Selvane Native", psrt_platform.window_title);
}
