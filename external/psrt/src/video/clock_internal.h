#pragma once
// The video clock's entries for the platform's own files: the time source, the frame pacing between the
// present and the blank wait, and the timing reset after a pause.

#include "psrt/video_clock.h"

#include <cstdint>

namespace psrt::video {

// The console's two display rates; the clock takes both exactly.
inline constexpr double kNtscRate = 59.94;
inline constexpr double kPalRate = 50.0;

// Nanoseconds of the time source; the pacing's stamps are on this axis too.
uint64_t VideoNowNs();
void VideoSleepNs(uint64_t ns);

// The pacing's stamps: end of the last present-and-wait, the frame limiter's deadline, end of the last
// present.
struct FramePacing {
    uint64_t last_frame_time = 0;
    uint64_t frame_deadline = 0;
    uint64_t finish_time = 0;
};
extern FramePacing frame_pacing;
extern double target_frame_rate;
extern double target_frame_time_us;

// The clock and the pacing to that rate, keeping the lines; the pacing restarts from now.
void RetargetFrameRate(double fps);

// Sleeps as the present mode and VSync mode ask, then updates the statistics.
void PaceFrame();
// Clears a requested timing reset and restarts the pacing from now.
void Sdl3Common_ApplyPendingTimingReset();
// The stats and pacing start state for a fresh platform start.
void ResetFramePacing(uint64_t now);

// Whether the driver's vertical sync suits a monitor of that refresh rate for the target rate (a rate of
// 0 or less counts as 60 Hz).
bool MonitorSuitsTarget(float refresh_hz, double target_fps);

// The frame limiter's rule for one frame: moves the deadline one step on, or to now when more than a step
// late. Returns how long to sleep.
uint64_t LimiterStep(uint64_t &deadline, uint64_t step, uint64_t now);

// Lines per blank in force, 263 before the clock is configured.
uint32_t Cadence_CurrentLines();

// Whether a blank delivery is running (blank callbacks are on the stack).
bool Cadence_IsDelivering();

// The pacing's start state: stamps at 0, 59.94 Hz, VSync mode AUTO, no statistics.
void FramePacingResetForTests();

// Back to the never-configured, never-failed clock with no hooks; the pacing and VSync mode to their start.
// For tests, which need a fresh clock in one process.
void Psrt_VideoClockResetForTests();

}  // namespace psrt::video
