// The video clock. Blanks are positions on the axis of active nanoseconds scaled by the rate's numerator,
// so every blank edge is an exact integer and the clock never drifts: after k blanks at 60000/1001 exactly
// k x 1001/60000 s of active time have passed. Blanks that came due are kept as runs of equally spaced
// blanks until they are delivered, one by one and in order.
#include "psrt/audio.h"
#include "psrt/fatal_stop.h"
#include "psrt/log.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"
#include "video/presentation.h"

#include <SDL3/SDL_timer.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unistd.h>

using namespace psrt::video;

namespace {

using u128 = unsigned __int128;

// Active time is turned into counted blanks and scanlines, and the blanks are handed to the
// callbacks. Cadence_Sync is the centre: it reads the active time, lets lvc_observe queue what
// came due and has Cadence_Deliver run the callbacks. Psrt_VideoVSync adds the present and the
// wait for a fresh blank. While the audio runs on a virtual clock, blanks come one at a time from
// lvc_queue_virtual instead of from passing time. Errors set a sticky flag, on which
// Psrt_VideoVSync and Psrt_VideoGetHCount call Psrt_VideoClockFailure to end the process.
constexpr uint64_t kNsPerSecond = 1'000'000'000;
constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
// Blanks at a steady rate merge into one run, so a new slot is used mainly when the rate or line
// count changes. A full ring makes lvc_observe fail.
constexpr uint32_t kRunRing = 16;
constexpr uint32_t kNtscLines = 263;
constexpr uint32_t kPalLines = 314;
// The fresh-blank wait sleeps to just past the computed edge.
constexpr uint64_t kPastEdgeNs = 1'000;
constexpr uint64_t kBackgroundPollNs = 1'000'000;
constexpr const char *kFailureReason = "native video clock failed";
// The present-and-wait's name in its log lines.
constexpr const char *kVSyncLogName = "Cadence_VideoVSync";

// One run of equally spaced blanks that have come due and wait for delivery. Edges are in units of
// 1/numerator ns of active time.
struct KeshVSyncSpan {
    u128 first_edge = 0;
    uint64_t period = 0;  // rate_den x 10^9
    // Counts down as blanks are delivered, while first_edge and first_hcount move on to the next
    // blank in the run.
    uint64_t remaining = 0;
    uint64_t first_hcount = 0;
    uint32_t numerator = 0;
    uint32_t lines = 0;
};

// hcount and phase describe the moment of the last observation, while count describes the last
// delivery; queued is the distance between the two. On the real clock queued equals the sum of
// remaining over the runs.
struct KeshVSyncClock {
    std::array<KeshVSyncSpan, kRunRing> history{};
    uint32_t history_head = 0;
    uint32_t history_size = 0;
    uint64_t count = 0;   // blanks delivered
    uint64_t queued = 0;  // blanks due, not yet delivered
    // Time this clock has counted, starting from 0. stamp_ns is the active time of the last
    // observation, so the two differ by where the clock started and by what was skipped.
    uint64_t elapsed_ns = 0;
    uint64_t stamp_ns = 0;
    uint64_t phase = 0;  // position inside the current period, 0 <= phase < period
    // The part of a nanosecond, in units of 1/rate_num, that the last virtual blank could not
    // hold.
    uint64_t virtual_carry = 0;
    uint64_t virtual_step_ns = 0;
    uint64_t virtual_lines = 0;
    uint64_t hcount = 0;
    // Position inside the current scanline, measured against the same period as phase: each
    // nanosecond adds rate_num x lines to it.
    uint64_t hphase = 0;
    uint32_t rate_num = 0;
    uint32_t rate_den = 0;
    uint32_t lines = 0;
    int initialized = 0;
    int virtual_clock = 0;
};

// paused_ns sums the finished pauses; one still running counts from pause_start_ns.
struct KeshVSyncLifecycle {
    uint64_t paused_ns = 0;
    uint64_t pause_start_ns = 0;
    bool paused = false;
};

KeshVSyncClock cadence_clock;

// The lifecycle is changed from SDL's event watch too, so it sits under a spin lock.
std::atomic_flag cadence_lifecycle_lock = ATOMIC_FLAG_INIT;
KeshVSyncLifecycle cadence_lifecycle;
// Two separate reasons to pause: active time runs only while both flags are clear.
bool cadence_menu_paused = false;
bool cadence_app_paused = false;

// Guards against re-entry: while it is set, Cadence_Sync does nothing and a blocking VSync is
// refused.
bool cadence_delivering = false;
int cadence_presented = 0;
// The scanline count at the blank being delivered. When several blanks are late, the clock's own
// hcount is already past all of them, so callbacks are given this one.
uint32_t cadence_callback_hcount = 0;
uint32_t cadence_video_last_hcount = 0;
// Atomic because Cadence_SetPause can fail on another thread. Once set, only the reset for tests
// clears it.
std::atomic<int> cadence_failed{0};

void (*vblank_hook)() = nullptr;
int (*cadence_replay_elapsed)() = nullptr;
uint32_t (*cadence_hcount_hook)(uint32_t) = nullptr;
void (*cadence_count_hook)(uint32_t) = nullptr;
void (*cadence_failure_control)(const char *) = nullptr;

uint64_t SdlNowNs() { return SDL_GetTicksNS(); }
void SdlSleepNs(uint64_t ns) { SDL_DelayPrecise(ns); }
constexpr PsrtTimeSource kSdlTime = {SdlNowNs, SdlSleepNs};
const PsrtTimeSource *time_source = &kSdlTime;

// The lock is not recursive: taking it twice on one thread would spin forever. That is why
// Cadence_SetPause reads the time source directly and does not call Cadence_ActiveTime.
class LifecycleLock {
public:
    LifecycleLock() {
        while (cadence_lifecycle_lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~LifecycleLock() { cadence_lifecycle_lock.clear(std::memory_order_release); }
    LifecycleLock(const LifecycleLock &) = delete;
    LifecycleLock &operator=(const LifecycleLock &) = delete;
};

// Only records the failure, so it can be called under the lifecycle lock or from another thread;
// the process is ended elsewhere.
void Fail() { cadence_failed.store(1); }
bool Failed() { return cadence_failed.load() != 0; }

// The length of a blank in units of 1/rate_num ns. For 60000/1001 it is 1,001,000,000,000, and
// every nanosecond adds 60000 towards it.
uint64_t Period(uint32_t rate_den) { return static_cast<uint64_t>(rate_den) * kNsPerSecond; }

// The active time: the time source less every pause. Under the lifecycle lock.
uint64_t ActiveTimeLocked() {
    const uint64_t t = time_source->now_ns();
    uint64_t total = cadence_lifecycle.paused_ns;
    // During a pause the result stands still. With 10 ns paused before and a pause since 80, time
    // 100 gives 100 - (10 + 20) = 70, and time 150 gives 150 - (10 + 70) = 70.
    if (cadence_lifecycle.paused) {
        if (t < cadence_lifecycle.pause_start_ns) {
            Fail();
            return 0;
        }
        const uint64_t running = t - cadence_lifecycle.pause_start_ns;
        if (total > kU64Max - running) {
            Fail();
            return 0;
        }
        total += running;
    }
    if (t < total) {
        Fail();
        return 0;
    }
    return t - total;
}

uint64_t lvc_active_time() {
    LifecycleLock hold;
    return ActiveTimeLocked();
}

// Adds a run at the end of the ring, or lengthens the newest run if the new one continues it
// exactly. False means that the ring is full.
bool lvc_append_span(const KeshVSyncSpan &run) {
    KeshVSyncClock &c = cadence_clock;
    if (run.remaining == 0) {
        return true;
    }
    if (c.history_size > 0) {
        KeshVSyncSpan &newest = c.history[(c.history_head + c.history_size - 1) % kRunRing];
        if (newest.period == run.period && newest.numerator == run.numerator && newest.lines == run.lines) {
            // Where the newest run would go on: with three blanks left, the new run must start
            // three periods and three times the lines after it. Both the edge and the scanline
            // count must match, or the merged run would give later blanks wrong values.
            const u128 hcount_next = static_cast<u128>(newest.first_hcount) +
                                     static_cast<u128>(newest.lines) * newest.remaining;
            const u128 edge_step = static_cast<u128>(newest.period) * newest.remaining;
            const bool edge_fits = newest.first_edge <= std::numeric_limits<u128>::max() - edge_step;
            if (hcount_next == run.first_hcount && edge_fits && newest.first_edge + edge_step == run.first_edge &&
                newest.remaining <= kU64Max - run.remaining) {
                newest.remaining += run.remaining;
                return true;
            }
        }
    }
    if (c.history_size == kRunRing) {
        return false;
    }
    c.history[(c.history_head + c.history_size) % kRunRing] = run;
    ++c.history_size;
    return true;
}

// Brings the clock up to `now` (active time): the blanks that came due are queued as a run.
int lvc_observe(uint64_t now) {
    KeshVSyncClock &c = cadence_clock;
    // Time running backwards is refused here, since the unsigned difference below would become
    // huge.
    if (!c.initialized || now < c.stamp_ns) {
        return -1;
    }
    // On the virtual clock passing time makes no blanks; only the stamp follows, so that time is
    // not counted later as due.
    if (c.virtual_clock) {
        c.stamp_ns = now;
        return 0;
    }
    const uint64_t d = now - c.stamp_ns;
    const uint64_t period = Period(c.rate_den);
    // Whole periods become blanks and the rest stays as phase. At 50/1 the period is 10^9: 45 ms
    // from phase 0 gives 2,250,000,000, so two blanks are due and the phase is 250,000,000, or 5
    // ms.
    const u128 e = static_cast<u128>(d) * c.rate_num + c.phase;
    const u128 n = e / period;
    const uint64_t new_phase = static_cast<uint64_t>(e - n * period);
    // The same division for scanlines. With 314 lines those 45 ms give 706 whole lines, and half a
    // line stays in hphase.
    const u128 v = static_cast<u128>(d) * c.rate_num * c.lines + c.hphase;
    const u128 h = v / period;
    const uint64_t new_hphase = static_cast<uint64_t>(v - h * period);
    // Computed from the old elapsed_ns and phase, so it has to come before they are updated. It is
    // the edge that ends the current period.
    const u128 first_edge = static_cast<u128>(c.elapsed_ns) * c.rate_num + (period - c.phase);
    // The scanline count when that first edge is reached, not at `now`. From a fresh clock with
    // 314 lines it is 314.
    const u128 first_hcount =
        static_cast<u128>(c.hcount) + (static_cast<u128>(c.hphase) + static_cast<u128>(c.lines) * (period - c.phase)) / period;

    // Every sum is checked before any counter changes, which also makes the narrowing casts below
    // exact. Appending the run is the last step that can fail.
    if (c.elapsed_ns > kU64Max - d || n > kU64Max || c.queued > kU64Max - n ||
        static_cast<u128>(c.count) + c.queued + n > kU64Max || static_cast<u128>(c.hcount) + h > kU64Max ||
        first_hcount > kU64Max) {
        return -1;
    }
    KeshVSyncSpan run;
    run.first_edge = first_edge;
    run.period = period;
    run.remaining = static_cast<uint64_t>(n);
    run.first_hcount = static_cast<uint64_t>(first_hcount);
    run.numerator = c.rate_num;
    run.lines = c.lines;
    if (!lvc_append_span(run)) {
        return -1;
    }
    c.elapsed_ns += d;
    c.stamp_ns = now;
    c.phase = new_phase;
    c.queued += static_cast<uint64_t>(n);
    c.hcount += static_cast<uint64_t>(h);
    c.hphase = new_hphase;
    return 0;
}

// One virtual blank: its length carries the remainder so that 60,000 blanks at 60000/1001 take 1,001 s.
int lvc_queue_virtual() {
    KeshVSyncClock &c = cadence_clock;
    // Only one virtual blank may wait at a time, because its step and lines sit in single fields
    // until Cadence_Deliver applies them.
    if (!c.initialized || !c.virtual_clock || c.queued != 0 || c.count == kU64Max || c.hcount > kU64Max - c.lines) {
        Fail();
        return -1;
    }
    // At 60000/1001 the first blank takes 16,683,333 ns and carries 20,000, the second the same
    // and carries 40,000, and the third takes 16,683,334 ns and carries 0.
    const uint64_t total = Period(c.rate_den) + c.virtual_carry;
    const uint64_t step = total / c.rate_num;
    if (c.elapsed_ns > kU64Max - step) {
        Fail();
        return -1;
    }
    c.virtual_carry = total % c.rate_num;
    c.virtual_step_ns = step;
    c.virtual_lines = c.lines;
    c.queued = 1;
    return 0;
}

// Runs the callbacks for the blanks that were queued on entry, oldest first, and stops early on a
// failure. Each blank is counted between the two callbacks: vblank_hook still sees the old count,
// Psrt_DeliverVBlank the new one.
int Cadence_Deliver(int presented) {
    KeshVSyncClock &c = cadence_clock;
    cadence_delivering = true;
    // Fixed on entry. A hook that changes the rate makes Cadence_Configure observe the time and
    // perhaps queue more; those blanks wait for the next delivery.
    const uint64_t due = c.queued;
    for (uint64_t i = 0; i < due && !Failed(); ++i) {
        // Only the last blank of the batch is marked as presented: with three due, the first two
        // are catch-up.
        cadence_presented = presented && i + 1 == due;
        if (!c.virtual_clock && c.history_size > 0) {
            cadence_callback_hcount = static_cast<uint32_t>(c.history[c.history_head].first_hcount);
        } else {
            cadence_callback_hcount = static_cast<uint32_t>(c.hcount);
        }
        if (vblank_hook) {
            vblank_hook();
        }
        // Tested after the hook, because the hook may have changed the clock.
        if (c.queued == 0 || c.count == kU64Max) {
            Fail();
            break;
        }
        if (c.virtual_clock) {
            // Virtual time and scanlines move here, after the hook, while on the real clock
            // lvc_observe has already moved them.
            c.elapsed_ns += c.virtual_step_ns;
            c.virtual_step_ns = 0;
            c.phase = 0;
            c.hcount += c.virtual_lines;
            c.virtual_lines = 0;
            ++c.count;
            --c.queued;
            // Refreshed so that the callbacks under Psrt_DeliverVBlank see the scanline count at
            // the end of this blank.
            cadence_callback_hcount = static_cast<uint32_t>(c.hcount);
            Psrt_AudioAdvanceVirtualBlank();
        } else {
            if (c.history_size == 0 || c.history[c.history_head].remaining == 0) {
                Fail();
                break;
            }
            KeshVSyncSpan &oldest = c.history[c.history_head];
            // A used-up run gives its slot back; otherwise the run's start moves on by one blank,
            // ready for the next turn.
            if (--oldest.remaining == 0) {
                c.history_head = (c.history_head + 1) % kRunRing;
                --c.history_size;
            } else {
                oldest.first_edge += oldest.period;
                oldest.first_hcount += oldest.lines;
            }
            ++c.count;
            --c.queued;
        }
        // The legacy replay profile raises the kernel's blanks itself.
        if (!Psrt_LegacyVSyncReplayProfileActive()) {
            Psrt_DeliverVBlank();
        }
    }
    cadence_presented = 0;
    cadence_delivering = false;
    return Failed() ? -1 : 0;
}

// Brings the clock up to date and delivers what is due; `presented` marks the last of those
// blanks. A call from inside a callback returns 0 at once, so asking for the time there cannot
// start a second delivery.
int Cadence_Sync(int presented) {
    KeshVSyncClock &c = cadence_clock;
    if (cadence_delivering) {
        return 0;
    }
    if (Failed()) {
        return -1;
    }
    if (!c.initialized) {
        Cadence_Configure(target_frame_rate, kNtscLines);
    }
    const uint64_t now = Cadence_ActiveTime();
    if (Failed() || lvc_observe(now) < 0) {
        Fail();
        return -1;
    }
    const int audio_virtual = Psrt_AudioIsVirtualClock() ? 1 : 0;
    // Blanks that came due under the old kind of clock are delivered first. The switch needs an
    // empty queue, since lvc_queue_virtual refuses to add to one.
    if (audio_virtual != c.virtual_clock) {
        if (Cadence_Deliver(0) < 0) {
            return -1;
        }
        const uint64_t switched = Cadence_ActiveTime();
        if (Failed() || c.queued != 0 || switched < c.stamp_ns) {
            Fail();
            return -1;
        }
        // Restarting from a fresh reading keeps the time spent in those callbacks from being
        // counted as blanks.
        c.stamp_ns = switched;
        c.virtual_clock = audio_virtual;
    }
    if (Cadence_Deliver(presented) < 0) {
        return -1;
    }
    // On the virtual clock a replay can ask for more blanks: 0 ends the loop, a positive answer
    // adds one blank and asks again, and a negative one is a failure.
    while (c.virtual_clock && cadence_replay_elapsed) {
        const int answer = cadence_replay_elapsed();
        if (answer == 0) {
            return 0;
        }
        if (answer < 0 || lvc_queue_virtual() < 0) {
            Fail();
            return -1;
        }
        if (Cadence_Deliver(0) < 0) {
            return -1;
        }
    }
    return 0;
}

uint32_t HCountSinceLastWait() {
    // Unsigned subtraction survives a wrap, and the mask keeps 16 bits: from 0xFFF0 to 0x10010 the
    // result is 0x20, or 32 lines.
    return (static_cast<uint32_t>(cadence_clock.hcount) - cadence_video_last_hcount) & 0xFFFF;
}

// Waits out a background period. False when a quit was requested meanwhile.
bool WaitWhileInBackground() {
    while (app_in_background.load()) {
        // Events are polled here too, so a quit can be noticed while nothing is presented.
        PollEvents();
        if (Psrt_QuitRequested()) {
            return false;
        }
        VideoSleepNs(kBackgroundPollNs);
    }
    return true;
}

// Each return from Psrt_VideoVSync goes through here, so that the owner begin at its top gets its
// matching end.
int EndVSync(int result) {
    Psrt_VSyncReplayOwnerEnd();
    return result;
}

// Until a blank fresher than `entry_count` has been delivered. False when a quit is requested meanwhile.
bool WaitForFreshBlank(uint64_t entry_count) {
    KeshVSyncClock &c = cadence_clock;
    while (c.count == entry_count) {
        if (Psrt_QuitRequested() || !WaitWhileInBackground()) {
            return false;
        }
        const uint64_t before = Cadence_ActiveTime();
        const uint64_t period = Period(c.rate_den);
        // Rounded up so that the sleep does not end before the edge. At 50/1 with phase
        // 250,000,000 the rest is 750,000,000 / 50 = 15,000,000 ns, and kPastEdgeNs is added to
        // it.
        const uint64_t to_edge = static_cast<uint64_t>((static_cast<u128>(period - c.phase) + c.rate_num - 1) / c.rate_num);
        VideoSleepNs(to_edge + kPastEdgeNs);
        // A move to the background during the sleep may have paused active time, so that round is
        // repeated and not judged as a failure.
        if (app_in_background.load()) {
            continue;
        }
        const uint64_t after = Cadence_ActiveTime();
        // After sleeping past the edge, active time must have advanced and a blank must have been
        // delivered. Anything else means the time source or the clock is broken, and waiting on
        // could last forever.
        if (Failed() || after <= before || Cadence_Sync(1) < 0 || c.count == entry_count) {
            Fail();
            psrt_log(LOG_LEVEL_E, __FILE__, __LINE__, kVSyncLogName, "video clock failed to advance a fresh blank");
            Psrt_VideoClockFailure();
        }
    }
    return true;
}

// Writes straight to the descriptor without buffers. A partial write goes on with the rest; an
// error or a write of 0 bytes gives up.
void WriteErrorLine(const char *text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

}  // namespace

// The raw time, pauses included; Cadence_ActiveTime is the one that leaves them out.
uint64_t psrt::video::VideoNowNs() { return time_source->now_ns(); }

void psrt::video::VideoSleepNs(uint64_t ns) { time_source->sleep_ns(ns); }

// Null brings SDL's timer back. The pointer itself is kept, so the table must live as long as it
// is in use.
void Psrt_VideoSetTimeSource(const PsrtTimeSource *source) { time_source = source ? source : &kSdlTime; }

bool psrt::video::Cadence_IsDelivering() { return cadence_delivering; }

uint32_t psrt::video::Cadence_CurrentLines() { return cadence_clock.initialized ? cadence_clock.lines : kNtscLines; }

uint64_t Cadence_ActiveTime() { return lvc_active_time(); }

// Overlapping pauses count once. With the menu paused at 100, the app at 150, the menu released at
// 200 and the app at 300, one pause of 200 is added at the last release.
void Cadence_SetPause(int paused, PsrtPauseReason reason) {
    LifecycleLock hold;
    const uint64_t now = time_source->now_ns();
    bool &flag = reason == PSRT_PAUSE_MENU ? cadence_menu_paused : cadence_app_paused;
    const bool other = reason == PSRT_PAUSE_MENU ? cadence_app_paused : cadence_menu_paused;
    KeshVSyncLifecycle &life = cadence_lifecycle;
    flag = paused != 0;
    if (paused || other) {
        // Only the first reason sets the start; a second one, or a repeated call, must not move
        // it.
        if (!life.paused) {
            life.pause_start_ns = now;
            life.paused = true;
        }
        return;
    }
    if (life.paused) {
        const uint64_t length = now - life.pause_start_ns;
        if (now < life.pause_start_ns || life.paused_ns > kU64Max - length) {
            Fail();
            return;
        }
        life.paused_ns += length;
        life.paused = false;
    }
}

// Sets the rate and line count, starting the clock on first use. A later call keeps the counters
// and the blanks already queued, which hold their own rate in their runs.
void Cadence_Configure(double fps, uint32_t lines) {
    KeshVSyncClock &c = cadence_clock;
    uint32_t rate_num = 0;
    uint32_t rate_den = 0;
    if (std::fabs(fps - kNtscRate) < 0.001) {
        rate_num = 60000;
        rate_den = 1001;
    } else if (std::fabs(fps - kPalRate) < 0.001) {
        rate_num = 50;
        rate_den = 1;
    } else {
        // Other rates are held in millionths: 75.0 becomes 75,000,000 over 1,000,000. Zero,
        // negative, NaN or too large values become 0, which fails below.
        const double micro = std::round(fps * 1'000'000.0);
        rate_num = micro >= 1.0 && micro <= 4294967295.0 ? static_cast<uint32_t>(micro) : 0;
        rate_den = 1'000'000;
    }
    const uint64_t now = Cadence_ActiveTime();
    if (Failed()) {
        return;
    }
    if (!c.initialized) {
        if (rate_num == 0) {
            Fail();
            return;
        }
        c = KeshVSyncClock{};
        // Counting starts at this moment with phase 0, so the first blank comes one full period
        // later.
        c.stamp_ns = now;
        c.rate_num = rate_num;
        c.rate_den = rate_den;
        c.lines = lines;
        c.virtual_clock = Psrt_AudioIsVirtualClock() ? 1 : 0;
        c.initialized = 1;
        return;
    }
    // The observation comes first, so the time up to now is still counted at the old rate.
    if (lvc_observe(now) < 0 || rate_num == 0 || (lines != kNtscLines && lines != kPalLines)) {
        Fail();
        return;
    }
    // The position inside the current blank is kept across the change.
    const uint64_t old_period = Period(c.rate_den);
    const uint64_t new_period = Period(rate_den);
    // The fraction stays the same: a quarter of the 50/1 period, 250,000,000, becomes
    // 250,250,000,000 at 60000/1001, again a quarter. Without scaling, the phase could exceed a
    // shorter new period.
    c.phase = static_cast<uint64_t>(static_cast<u128>(c.phase) * new_period / old_period);
    c.hphase = static_cast<uint64_t>(static_cast<u128>(c.hphase) * new_period / old_period);
    c.rate_num = rate_num;
    c.rate_den = rate_den;
    c.lines = lines;
    // The carry is a remainder of the old numerator and means nothing under the new one.
    c.virtual_carry = 0;
}

void UpdateTargetFramerate(double fps) {
    if (fps != target_frame_rate) {
        RetargetFrameRate(fps);
    }
}

// Keeps the line count and changes only the rate. The frame pacing restarts from now, so no
// deadline computed at the old rate stays behind.
void psrt::video::RetargetFrameRate(double fps) {
    Cadence_Configure(fps, Cadence_CurrentLines());
    target_frame_rate = fps;
    target_frame_time_us = 1'000'000.0 / fps;
    const uint64_t now = VideoNowNs();
    frame_pacing.last_frame_time = now;
    frame_pacing.frame_deadline = now;
    ConfigureVSync(fps);
}

// Changes the blank clock alone, with rate and lines together; target_frame_rate and the frame
// pacing stay as they are.
void Cadence_DisplayMode(int pal) {
    Cadence_Configure(pal ? kPalRate : kNtscRate, pal ? kPalLines : kNtscLines);
}

// A negative mode returns the blank count, a positive one the scanlines since the last completed
// wait. Zero presents a frame, waits for a fresh blank and returns those scanlines as they stood
// before the present; -1 means that the wait was refused or a quit came.
int Psrt_VideoVSync(int mode) {
    KeshVSyncClock &c = cadence_clock;
    Psrt_VSyncReplayOwnerBegin();
    const bool legacy = Psrt_LegacyVSyncReplayProfileActive() != 0;
    if (Failed()) {
        Psrt_VideoClockFailure();
    }
    if (cadence_delivering) {
        if (mode < 0) {
            return EndVSync(static_cast<int>(static_cast<uint32_t>(c.count)));
        }
        if (mode > 0) {
            return EndVSync(legacy ? 0 : static_cast<int>((cadence_callback_hcount - cadence_video_last_hcount) & 0xFFFF));
        }
        // Waiting here could not end, since the blank it waits for can only follow once the
        // current delivery is over.
        psrt_log(LOG_LEVEL_E, __FILE__, __LINE__, kVSyncLogName, "blocking video VSync from a VBlank callback");
        return EndVSync(-1);
    }
    Sdl3Common_ApplyPendingTimingReset();
    if (Cadence_Sync(0) < 0) {
        Psrt_VideoClockFailure();
    }
    if (mode < 0) {
        const uint32_t count = static_cast<uint32_t>(c.count);
        if (cadence_count_hook) {
            cadence_count_hook(count);
        }
        return EndVSync(static_cast<int>(count));
    }
    // Taken before the present, so the result measures the caller's own work and not the present
    // or the wait.
    const uint32_t h = HCountSinceLastWait();
    if (mode > 0) {
        return EndVSync(legacy ? 0 : static_cast<int>(h));
    }

    if (!WaitWhileInBackground()) {
        return EndVSync(-1);
    }
    // Read before the present: a blank that comes due while presenting already counts as fresh, so
    // a late frame does not wait for another one.
    const uint64_t entry_count = c.count;
    PlatformBackend_Present();
    PollEvents();
    PaceFrame();
    if (!c.virtual_clock) {
        if (Cadence_Sync(1) < 0) {
            Psrt_VideoClockFailure();
        }
        if (!WaitForFreshBlank(entry_count)) {
            return EndVSync(-1);
        }
    } else if (lvc_queue_virtual() < 0 || Cadence_Sync(1) < 0) {
        // The synchronisation delivers the one queued blank as presented and then lets a replay add the
        // blanks its recording holds after it.
        Psrt_VideoClockFailure();
    }
    // The next measurement starts here. A wait cut short by a quit returns earlier and leaves the
    // old mark.
    cadence_video_last_hcount = static_cast<uint32_t>(c.hcount);
    return EndVSync(static_cast<int>(h));
}

uint32_t Psrt_VideoGetHCount() {
    Psrt_VSyncReplayOwnerBegin();
    if (Cadence_Sync(0) < 0) {
        Psrt_VideoClockFailure();
    }
    // Inside a callback the count belongs to the blank being delivered, not to the later moment of
    // the last observation.
    uint32_t hcount = cadence_delivering ? cadence_callback_hcount : static_cast<uint32_t>(cadence_clock.hcount);
    if (cadence_hcount_hook) {
        hcount = cadence_hcount_hook(hcount);
    }
    Psrt_VSyncReplayOwnerEnd();
    return hcount;
}

// Reads the counters as the last synchronisation left them: no blank is delivered and no hook
// runs. Either pointer may be null.
void Psrt_VideoGetRawTiming(uint32_t *count, uint32_t *hcount) {
    if (!cadence_clock.initialized) {
        Cadence_Configure(target_frame_rate, kNtscLines);
    }
    if (count) {
        *count = static_cast<uint32_t>(cadence_clock.count);
    }
    if (hcount) {
        *hcount = static_cast<uint32_t>(cadence_clock.hcount);
    }
}

int Psrt_VideoClockFailed() { return Failed() ? 1 : 0; }

void Psrt_VideoClockFailure() {
    // A clock that stops during a quit ends with the quit exit code, and the failure control is
    // not called.
    if (Psrt_QuitRequested()) {
        static constexpr char kQuitting[] = "[kesh-native] The video clock stopped while quitting; quitting.\n";
        WriteErrorLine(kQuitting, sizeof kQuitting - 1);
        std::exit(PSRT_EXIT_QUIT);
    }
    cadence_presented = 0;
    cadence_delivering = false;
    Psrt_VSyncReplayOwnerAbort();
    static constexpr char kFailed[] = "[kesh-native] native video clock failed\n";
    WriteErrorLine(kFailed, sizeof kFailed - 1);
    // The delivery state and the replay owner are cleared by now, so the control does not run as
    // if inside a callback. If it returns, the process exits.
    if (cadence_failure_control) {
        cadence_failure_control(kFailureReason);
    }
    std::exit(PSRT_EXIT_STOPPED);
}

// For leaving a callback without returning through Cadence_Deliver. If the flag stayed set,
// Cadence_Sync would do nothing from then on. Blanks not yet counted stay queued.
void Psrt_VideoAbortVBlankDelivery() {
    cadence_presented = 0;
    cadence_delivering = false;
    Psrt_VSyncReplayOwnerAbort();
}

int Psrt_VideoVBlankWasPresented() { return cadence_presented; }

// These setters replace the single hook of each kind, and null removes it.
void Psrt_VideoSetVBlankHook(void (*hook)()) { vblank_hook = hook; }
void Psrt_VideoSetElapsedReplayHook(int (*hook)()) { cadence_replay_elapsed = hook; }
void Psrt_VideoSetHCountHook(uint32_t (*hook)(uint32_t)) { cadence_hcount_hook = hook; }
void Psrt_VideoSetCountHook(void (*hook)(uint32_t)) { cadence_count_hook = hook; }
void Psrt_VideoSetClockFailureHook(void (*hook)(const char *)) { cadence_failure_control = hook; }

// Brings clock, pauses, hooks and the failure flag back to their starting values. The time source
// stays as it was set.
void psrt::video::Psrt_VideoClockResetForTests() {
    cadence_clock = KeshVSyncClock{};
    {
        LifecycleLock hold;
        cadence_lifecycle = KeshVSyncLifecycle{};
        cadence_menu_paused = false;
        cadence_app_paused = false;
    }
    cadence_delivering = false;
    cadence_presented = 0;
    cadence_callback_hcount = 0;
    cadence_video_last_hcount = 0;
    cadence_failed.store(0);
    vblank_hook = nullptr;
    cadence_replay_elapsed = nullptr;
    cadence_hcount_hook = nullptr;
    cadence_count_hook = nullptr;
    cadence_failure_control = nullptr;
    FramePacingResetForTests();
}
