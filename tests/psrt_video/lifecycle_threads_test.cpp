// SDL may raise the lifecycle events on another thread while the game thread reads the clock.
#include "psrt/platform.h"
#include "psrt/video_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<uint64_t> now_ns{1'000'000'000};
// Each read moves the clock on by 1'000 and returns the value before the step, so reads from
// either thread never repeat: 1'000'000'000, then 1'000'001'000.
uint64_t Now() { return now_ns.fetch_add(1'000); }
// Advances the clock instead of waiting, so no real time is spent.
void Sleep(uint64_t ns) { now_ns.fetch_add(ns); }
constexpr PsrtTimeSource kThreadSafeTime{Now, Sleep};

}  // namespace

TEST(LifecycleThreads, BackgroundNoticesFromAnotherThreadKeepActiveTimeMonotonic) {
    Psrt_VideoSetTimeSource(&kThreadSafeTime);
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        SDL_Event away{};
        away.type = SDL_EVENT_WILL_ENTER_BACKGROUND;
        SDL_Event back{};
        back.type = SDL_EVENT_DID_ENTER_FOREGROUND;
        // Each pass ends with the return to the foreground, so the app is left active after the
        // last one.
        for (int i = 0; i < 2'000; ++i) {
            Sdl3Common_AppEventWatch(nullptr, &away);
            Sdl3Common_AppEventWatch(nullptr, &back);
        }
        done = true;
    });
    uint64_t last = 0;
    while (!done.load()) {
        const uint64_t active = Cadence_ActiveTime();
        ASSERT_GE(active, last);
        last = active;
    }
    watcher.join();
    EXPECT_EQ(0, Psrt_VideoClockFailed());
    Psrt_VideoSetTimeSource(nullptr);
}
