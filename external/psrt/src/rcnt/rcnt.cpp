// Root counters 2 and 3 on produced audio frames. With the sound driver's setting (target 17640, 96 counts
// a frame, interrupt on target) counter 2 ticks every 183.75 frames: after 184, 184, 184 and 183 frames in
// turn, 240 ticks per 44,100 frames.
#include "psrt/rcnt.h"

#include "psrt/sdk_misc.h"

#include <array>
#include <atomic>

namespace {

constexpr uint32_t kFramesPerSecond = 44'100;
constexpr uint32_t kFullPeriod = 0x10000;  // a target of 0
constexpr uint32_t kSlowTicksPerFrame = 0x60;
constexpr uint32_t kFastTicksPerFrame = 0x300;
constexpr uint32_t kNtscRateHz = 60;
constexpr uint32_t kPalRateHz = 50;
constexpr unsigned kCounterMask = 0xFFFF;
constexpr unsigned kLastInterruptLine = 255;

enum Counter : uint32_t { kNone = 0, kCounter2 = 2, kCounter3 = 3 };

struct Rcnt2 {
    std::atomic<uint32_t> count{0};
    uint32_t period = kFullPeriod;
    uint32_t ticks_per_sample = kSlowTicksPerFrame;
    bool configured = false;
    bool irq_enabled = false;
    bool irq_mode = false;
    bool irq_pending = false;
    // Set while the handler runs, so a handler that itself advances the frames is not entered a
    // second time; a target passed meanwhile waits in irq_pending.
    bool delivering = false;
    void (*handler)() = nullptr;
};

struct Rcnt3 {
    uint32_t rate_hz = 0;
    uint32_t accum = 0;
    void (*handler)() = nullptr;
};

Rcnt2 rcnt2;
Rcnt3 rcnt3;
// The counter named by the last successful SetRCnt, or counter 2 after StopRCnt. InterruptCallback
// gives its handler to this one, since its line argument does not choose.
uint32_t set_counter = kNone;
std::array<long, 4> rcnt_auto_ack{1, 1, 1, 1};

// Only the low 16 bits choose the counter, so 0xF2000002 and 2 both mean counter 2.
uint32_t Select(unsigned long counter) { return static_cast<uint32_t>(counter & kCounterMask); }

void AdvanceCounter2(int frames) {
    Rcnt2 &c = rcnt2;
    for (int i = 0; i < frames; ++i) {
        if (c.configured) {
            const uint32_t sum = c.count.load(std::memory_order_relaxed) + c.ticks_per_sample;
            if (sum >= c.period) {
                // The remainder carries over, which keeps the average rate exact: with period
                // 17,640 a sum of 17,664 leaves 24. When the period is below the step, several
                // targets passed in one frame still make one pending interrupt.
                c.count.store(sum % c.period, std::memory_order_relaxed);
                c.irq_pending = c.irq_pending || c.irq_mode;
            } else {
                c.count.store(sum, std::memory_order_relaxed);
            }
        }
        // A target passed while stopped or without a handler is delivered once, when both are there.
        if (c.irq_pending && c.irq_enabled && c.handler && !c.delivering) {
            c.irq_pending = false;
            c.delivering = true;
            c.handler();
            c.delivering = false;
        }
    }
}

// Adds rate_hz for each frame and takes off 44,100 for each tick: a tick is 735 frames at 60 Hz
// and 882 at 50 Hz. Without a rate or a handler the frames are dropped, not saved up.
void AdvanceCounter3(int frames) {
    Rcnt3 &c = rcnt3;
    if (c.rate_hz == 0 || !c.handler) {
        return;
    }
    uint64_t acc = static_cast<uint64_t>(c.rate_hz) * static_cast<uint64_t>(frames) + c.accum;
    while (acc >= kFramesPerSecond) {
        c.handler();
        acc -= kFramesPerSecond;
    }
    c.accum = static_cast<uint32_t>(acc);
}

}  // namespace

long SetRCnt(unsigned long counter, uint16_t target, long mode) {
    switch (Select(counter)) {
    case kCounter2:
        rcnt2.period = target == 0 ? kFullPeriod : target;
        rcnt2.ticks_per_sample = (mode & RcntMode::kFastTicks) ? kFastTicksPerFrame : kSlowTicksPerFrame;
        rcnt2.configured = true;
        rcnt2.irq_mode = (mode & RcntMode::kIrqOnTarget) != 0;
        // Counting starts over at once, with or without StartRCnt; the handler, the enable flag
        // and a pending interrupt stay as they were.
        rcnt2.count.store(0);
        set_counter = kCounter2;
        return 1;
    case kCounter3:
        rcnt3.rate_hz = GetVideoMode() == PSRT_VIDEO_MODE_PAL ? kPalRateHz : kNtscRateHz;
        rcnt3.accum = 0;
        set_counter = kCounter3;
        return 1;
    default:
        return 0;
    }
}

long GetRCnt(unsigned long counter) { return Select(counter) == kCounter2 ? rcnt2.count.load() : 0; }

long StartRCnt(unsigned long counter) {
    if (Select(counter) != kCounter2) {
        return 0;
    }
    rcnt2.irq_enabled = true;
    return 1;
}

long StopRCnt(unsigned long counter) {
    if (Select(counter) != kCounter2) {
        return 0;
    }
    rcnt2.irq_enabled = false;
    // Counting goes on while stopped. Naming counter 2 here lets the next InterruptCallback
    // replace or clear its handler.
    set_counter = kCounter2;
    return 1;
}

long ResetRCnt(unsigned long counter) {
    switch (Select(counter)) {
    case kCounter2:
        rcnt2.count.store(0);
        return 1;
    case kCounter3:
        rcnt3.accum = 0;
        return 1;
    default:
        return 0;
    }
}

void (*InterruptCallback(int line, void (*handler)()))() {
    if (static_cast<unsigned>(line) > kLastInterruptLine) {
        return nullptr;
    }
    void (*previous)() = nullptr;
    if (set_counter == kCounter2) {
        previous = rcnt2.handler;
        rcnt2.handler = handler;
        set_counter = kNone;
    } else if (set_counter == kCounter3) {
        previous = rcnt3.handler;
        // Null is not stored and leaves set_counter alone. Once set, this handler therefore stays
        // non-null, which AdvanceCounter3 relies on: it checks before its loop, not before each
        // call.
        if (handler) {
            rcnt3.handler = handler;
            set_counter = kNone;
        }
    }
    return previous;
}

long ChangeClearRCnt(unsigned long counter, long flag) {
    const uint32_t index = Select(counter);
    if (index >= rcnt_auto_ack.size()) {
        return 0;
    }
    const long previous = rcnt_auto_ack[index];
    rcnt_auto_ack[index] = flag;
    return previous;
}

void Psrt_RcntAdd(int frames) {
    // A negative count would become huge in AdvanceCounter3's unsigned product.
    if (frames <= 0) {
        return;
    }
    AdvanceCounter2(frames);
    AdvanceCounter3(frames);
}
