#pragma once
// The video clock: vertical blanks made from the process's active wall time at the console's exact rates
// (59.94 Hz as 60000/1001, 50 Hz as 50/1), the horizontal count kept in step, and their in-order delivery
// to the session recorder's hook, the console layer and the kernel. Psrt_VideoVSync is the present-and-wait
// of a frame on top of it. A second, virtual clock makes one blank per present (plus those a replay asks
// for) so that recorded sessions replay exactly. Main thread only, except Cadence_SetPause.
//
// Once the clock has failed it stays failed, and every entry that needs it ends the program through
// Psrt_VideoClockFailure.

#include <cstdint>

enum PsrtVsyncMode : int {
    PSRT_VSYNC_AUTO = 0,       // driver vertical sync when the monitor runs within 5 % of the target rate
    PSRT_VSYNC_ON = 1,         // driver vertical sync
    PSRT_VSYNC_OFF = 2,        // the internal frame limiter
    PSRT_VSYNC_LIMITLESS = 3,  // neither
};

enum PsrtPauseReason : int {
    PSRT_PAUSE_MENU = 0,         // the settings menu holds the game
    PSRT_PAUSE_APPLICATION = 1,  // the application is in the background, or the platform is down
};

struct PsrtVideoStats {
    double last_frame_time_us;    // previous present-and-wait end to this one's end
    double last_draw_time_us;     // previous end to the end of this present
    double target_frame_time_us;
    uint64_t total_frames;        // present-and-waits so far
    int using_driver_vsync;
};

// mode < 0: the blank count (low 32 bits). mode > 0: the horizontal count since the last present-and-wait
// (16 bits). mode 0: present the frame and wait until at least one fresh blank has been delivered; returns
// that horizontal count measured before the wait, or -1 when a quit is requested meanwhile. From inside a
// blank's delivery mode 0 is refused (-1) and mode > 0 is relative to the blank being delivered.
int Psrt_VideoVSync(int mode);
uint32_t Psrt_VideoGetHCount();
// The raw counts without hooks or synchronisation.
void Psrt_VideoGetRawTiming(uint32_t *count, uint32_t *hcount);
int Psrt_VideoClockFailed();
[[noreturn]] void Psrt_VideoClockFailure();
// For code that unwinds out of a frame, possibly from inside a delivery.
void Psrt_VideoAbortVBlankDelivery();
// Whether the blank being delivered is the one that presented a frame.
int Psrt_VideoVBlankWasPresented();

// Hooks for session recording and replay; each replaces the previous one (null removes it).
void Psrt_VideoSetVBlankHook(void (*hook)());  // once per delivered blank, before the kernel's blank
// Virtual clock only, after the due blanks: > 0 asks for one more (not presented) blank now, 0 ends,
// < 0 fails the clock.
void Psrt_VideoSetElapsedReplayHook(int (*hook)());
void Psrt_VideoSetHCountHook(uint32_t (*hook)(uint32_t hcount));  // filters every Psrt_VideoGetHCount
void Psrt_VideoSetCountHook(void (*hook)(uint32_t count));       // every Psrt_VideoVSync(-1) outside a delivery
void Psrt_VideoSetClockFailureHook(void (*hook)(const char *reason));  // just before the failure exit

// -1 for a mode above 3.
int Psrt_VideoSetVsyncMode(int mode);
int Psrt_VideoGetVsyncMode();
// -1 for a null pointer or before a successful platform start.
int Psrt_VideoStats(PsrtVideoStats *out);

// The clock's rate: 59.94 and 50 are taken exactly, any other rate to the microhertz.
void Cadence_Configure(double fps, uint32_t lines);
// The display mode set through the GPU: the clock runs at its field rate, 50 Hz for PAL, else 59.94 Hz.
// Interlaced modes too: their pictures are shown whole, one a field.
void Cadence_DisplayMode(int pal);
// The pacing target after a display mode change (50.0 or 59.94).
void UpdateTargetFramerate(double fps);
uint64_t Cadence_ActiveTime();
// Safe from any thread.
void Cadence_SetPause(int paused, PsrtPauseReason reason);
// Chooses the swapchain's present mode and whether the driver's vertical sync paces frames.
void ConfigureVSync(double target_fps);

// The clock's source of nanoseconds and of precise sleeps: SDL's nanosecond ticks and precise delay unless
// replaced. Tests drive time by hand with it; null restores SDL's.
struct PsrtTimeSource {
    uint64_t (*now_ns)();
    void (*sleep_ns)(uint64_t ns);
};
void Psrt_VideoSetTimeSource(const PsrtTimeSource *source);
