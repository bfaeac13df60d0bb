#pragma once
// Shared pieces of the video tests: a hand-driven nanosecond clock whose sleeps advance it at once, and a
// fixture that puts the clock, the VSync layer and the platform's flags back to their start state. The
// platform counts as having failed to start, so presents draw nothing and no window is ever opened.

#include "psrt/audio.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace psrt_video_test {

using namespace psrt::video;

// One NTSC blank is 1001/60000 s; the first blank edge after a start lies at this many ns.
inline constexpr uint64_t kFirstNtscEdgeNs = 16'683'334;
inline constexpr uint64_t kNtscPeriodNs = 16'683'333;  // rounded down
inline constexpr uint64_t kStartNs = 5'000'000'000;

struct FakeTime {
    static inline uint64_t now = kStartNs;
    static inline std::vector<uint64_t> sleeps;
    static uint64_t Now() { return now; }
    static void Sleep(uint64_t ns) {
        sleeps.push_back(ns);
        now += ns;
    }
};
inline constexpr PsrtTimeSource kFakeTime{FakeTime::Now, FakeTime::Sleep};

inline void ResetPlatformFlags() {
    quit_requested = 0;
    app_in_background = 0;
    timing_reset_requested = 0;
    resume_audio_on_foreground = 0;
    menu_pause_active = 0;
    menu_resume_audio = 0;
    psrt_platform.debug_show_vram = false;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTime::now = kStartNs;
        FakeTime::sleeps.clear();
        Psrt_VideoSetTimeSource(&kFakeTime);
        Psrt_VideoClockResetForTests();
        ResetPlatformFlags();
        psrt_platform.is_platform_initialized = true;
        psrt_platform.is_platform_init_successful = false;
        Psrt_SetHostHooks(nullptr);
        kesh_native_psrt_set_quit_hook(nullptr);
        Psrt_AudioSetVirtualClock(0);
        Psrt_SetLegacyVSyncReplayProfile(0);
        Psrt_SetVSyncCb(nullptr);
    }
    void TearDown() override {
        Psrt_SetVSyncCb(nullptr);
        Psrt_SetHostHooks(nullptr);
        kesh_native_psrt_set_quit_hook(nullptr);
        Psrt_SetLegacyVSyncReplayProfile(0);
        Psrt_AudioSetVirtualClock(0);
        Psrt_VideoClockResetForTests();
        ResetPlatformFlags();
        psrt_platform.is_platform_initialized = false;
        Psrt_VideoSetTimeSource(nullptr);
    }

    // The clock starts now at NTSC.
    static void StartClock() { Cadence_Configure(59.94, 263); }
    static void AdvanceTo(uint64_t since_start_ns) { FakeTime::now = kStartNs + since_start_ns; }
    static uint32_t Blanks() { return static_cast<uint32_t>(Psrt_VideoVSync(-1)); }
};

}  // namespace psrt_video_test
