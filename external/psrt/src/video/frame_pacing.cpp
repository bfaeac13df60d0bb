// Frame pacing between the present and the blank wait: the driver's vertical sync, the internal frame
// limiter or neither, the present mode that goes with it, and the statistics of the last frame.
#include "psrt/log.h"
#include "psrt/video_clock.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_video.h>

#include <cmath>
#include <cstring>

using namespace psrt::video;

namespace psrt::video {

// Decides how each frame waits and measures it. ConfigureVSync chooses the swapchain's present
// mode from vsync_mode and the monitor, and notes in use_driver_vsync whether the driver does the
// waiting. PaceFrame reads that flag, sleeps by the stamps in frame_pacing where needed, then
// fills the statistics that Psrt_VideoStats copies out. A new VSync mode or a timing reset
// configures again, but only with a window and a finished platform start; before that the mode is
// just stored.
FramePacing frame_pacing;
double target_frame_rate = kNtscRate;
double target_frame_time_us = 1'000'000.0 / kNtscRate;

}  // namespace psrt::video

namespace {

// The pacing's stamps are nanoseconds.
constexpr double kPerfFrequency = 1'000'000'000.0;
constexpr float kUnreportedRefreshHz = 60.0f;

PsrtVsyncMode vsync_mode = PSRT_VSYNC_AUTO;
bool use_driver_vsync = false;
PsrtVideoStats gpu_stats{};

uint64_t Ticks(double microseconds) { return static_cast<uint64_t>(kPerfFrequency * microseconds / 1'000'000.0); }

double Microseconds(int64_t ticks) { return static_cast<double>(ticks) * 1'000'000.0 / kPerfFrequency; }

// The result matters for VSYNC only: if it is refused, use_driver_vsync stays false and
// PaceFrame's limiter does the waiting.
bool SetPresentMode(SDL_GPUPresentMode mode) {
    return SDL_SetGPUSwapchainParameters(psrt_platform.device, psrt_platform.sdl3_window,
                                         SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode);
}

// IMMEDIATE where the window offers it, else MAILBOX, else VSYNC.
void SetNonVsyncPresentMode() {
    for (const SDL_GPUPresentMode mode : {SDL_GPU_PRESENTMODE_IMMEDIATE, SDL_GPU_PRESENTMODE_MAILBOX}) {
        if (SDL_WindowSupportsGPUPresentMode(psrt_platform.device, psrt_platform.sdl3_window, mode)) {
            SetPresentMode(mode);
            return;
        }
    }
    SetPresentMode(SDL_GPU_PRESENTMODE_VSYNC);
}

float WindowRefreshHz() {
    SDL_DisplayID display = SDL_GetDisplayForWindow(psrt_platform.sdl3_window);
    if (display == 0) {
        display = SDL_GetPrimaryDisplay();
    }
    const SDL_DisplayMode *mode = SDL_GetCurrentDisplayMode(display);
    return mode ? mode->refresh_rate : 0.0f;
}

}  // namespace

namespace psrt::video {

bool MonitorSuitsTarget(float refresh_hz, double target_fps) {
    const double refresh = refresh_hz > 0.0f ? refresh_hz : kUnreportedRefreshHz;
    // Compares frame times with a tolerance of 5 %. For a 59.94 Hz target of 16.68 ms a 60 Hz
    // monitor is 0.02 ms off and suits, while 120 Hz at 8.33 ms does not; for a 50 Hz target 60 Hz
    // is 3.33 ms off where 1 ms is allowed.
    return std::fabs(1.0 / refresh - 1.0 / target_fps) < 0.05 * (1.0 / target_fps);
}

uint64_t LimiterStep(uint64_t &deadline, uint64_t step, uint64_t now) {
    // Adds to the old deadline and not to now, so small delays do not build up. With deadline 100
    // and step 10, now 105 sleeps 5; now 115 sleeps 0 but keeps 110, which shortens the next wait;
    // now 121 restarts at 121.
    deadline += step;
    // More than a frame late: start again from now rather than run the next frames fast to catch up.
    if (now > deadline + step) {
        deadline = now;
        return 0;
    }
    return deadline > now ? deadline - now : 0;
}

}  // namespace psrt::video

void ConfigureVSync(double target_fps) {
    // Cleared first, so that a return which does not set it leaves the waiting to PaceFrame's
    // limiter, or to nobody in LIMITLESS mode.
    use_driver_vsync = false;
    if (!psrt_platform.device || !psrt_platform.swapchain_ok) {
        return;
    }
    switch (vsync_mode) {
    case PSRT_VSYNC_LIMITLESS:
        SetNonVsyncPresentMode();
        PSRT_LOG(LOG_LEVEL_I, "vsync forced OFF, internal frame limiter disabled");
        return;
    case PSRT_VSYNC_OFF:
        SetNonVsyncPresentMode();
        PSRT_LOG(LOG_LEVEL_I, "vsync forced OFF (frame limiter)");
        return;
    case PSRT_VSYNC_ON:
        use_driver_vsync = SetPresentMode(SDL_GPU_PRESENTMODE_VSYNC);
        PSRT_LOG(LOG_LEVEL_I, "vsync forced ON (driver VSync)");
        return;
    case PSRT_VSYNC_AUTO:
        break;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) {
        SetNonVsyncPresentMode();
        PSRT_LOG(LOG_LEVEL_I, "offscreen video, use frame limiter");
        return;
    }
    float refresh = WindowRefreshHz();
    if (refresh <= 0.0f) {
        refresh = kUnreportedRefreshHz;
    }
    // The present mode is switched to VSYNC only if the monitor suits; a refusal falls through to
    // the limiter.
    if (MonitorSuitsTarget(refresh, target_fps) && SetPresentMode(SDL_GPU_PRESENTMODE_VSYNC)) {
        use_driver_vsync = true;
        PSRT_LOG(LOG_LEVEL_I, "detected %.2f Hz monitor, use driver VSync", refresh);
        return;
    }
    SetNonVsyncPresentMode();
    PSRT_LOG(LOG_LEVEL_I, "detected %.2f Hz monitor but targeting %.2f, use frame limiter", refresh, target_fps);
}

namespace psrt::video {

void PaceFrame() {
    FramePacing &p = frame_pacing;
    const double target_us = target_frame_time_us;
    const uint64_t start = VideoNowNs();
    if (use_driver_vsync) {
        // The driver paces; a frame still never ends sooner than half a target frame after the previous one.
        const uint64_t earliest = p.last_frame_time + Ticks(target_us / 2.0);
        if (earliest > start) {
            VideoSleepNs(earliest - start);
        }
    } else if (vsync_mode != PSRT_VSYNC_LIMITLESS) {
        const uint64_t sleep = LimiterStep(p.frame_deadline, Ticks(target_us), start);
        if (sleep > 0) {
            VideoSleepNs(sleep);
        }
    }
    const uint64_t now = VideoNowNs();
    gpu_stats.last_frame_time_us = Microseconds(static_cast<int64_t>(now - p.last_frame_time));
    // Has to be worked out before last_frame_time moves to now: the draw time runs from the end of
    // the previous pacing to the end of the last present. The signed cast makes a finish_time
    // before last_frame_time come out negative instead of huge.
    gpu_stats.last_draw_time_us = Microseconds(static_cast<int64_t>(p.finish_time - p.last_frame_time));
    gpu_stats.target_frame_time_us = target_us;
    ++gpu_stats.total_frames;
    gpu_stats.using_driver_vsync = use_driver_vsync ? 1 : 0;
    p.last_frame_time = now;
}

void ResetFramePacing(uint64_t now) {
    frame_pacing.last_frame_time = now;
    frame_pacing.frame_deadline = now;
    frame_pacing.finish_time = now;
}

void Sdl3Common_ApplyPendingTimingReset() {
    // The exchange takes the request and clears it in one step, so one request restarts the pacing
    // once.
    if (!timing_reset_requested.exchange(0)) {
        return;
    }
    ResetFramePacing(VideoNowNs());
    if (psrt_platform.sdl3_window && psrt_platform.is_platform_init_successful) {
        ConfigureVSync(target_frame_rate);
    }
}

}  // namespace psrt::video

int Psrt_VideoSetVsyncMode(int mode) {
    // As unsigned, a negative mode becomes a huge number, so one comparison rejects both ends.
    if (static_cast<unsigned>(mode) > PSRT_VSYNC_LIMITLESS) {
        return -1;
    }
    vsync_mode = static_cast<PsrtVsyncMode>(mode);
    if (psrt_platform.sdl3_window && psrt_platform.is_platform_init_successful) {
        ConfigureVSync(target_frame_rate);
    }
    return 0;
}

int Psrt_VideoGetVsyncMode() { return vsync_mode; }

int Psrt_VideoStats(PsrtVideoStats *out) {
    if (!out || !psrt_platform.is_platform_init_successful) {
        return -1;
    }
    *out = gpu_stats;
    return 0;
}

void psrt::video::FramePacingResetForTests() {
    frame_pacing = FramePacing{};
    target_frame_rate = kNtscRate;
    target_frame_time_us = 1'000'000.0 / kNtscRate;
    vsync_mode = PSRT_VSYNC_AUTO;
    use_driver_vsync = false;
    gpu_stats = PsrtVideoStats{};
}
