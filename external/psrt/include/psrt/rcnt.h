#pragma once
// The SDK's root counters. Only counters 2 and 3 exist, and both run on produced audio frames rather than
// wall time: counter 2 counts output frames, counter 3 fires at the display rate measured in frames. The
// audio output advances them with Psrt_RcntAdd right after each frame is mixed, and their handlers run
// there, on the audio thread, without the kernel lock. Counters 0 and 1 answer 0 and change nothing.

#include <cstdint>

// The SDK's counter names: a class in the high bits, the counter in the low 16.
inline constexpr unsigned long RCntCNT2 = 0xF2000002;
inline constexpr unsigned long RCntCNT3 = 0xF2000003;

// Counter modes.
struct RcntMode {
    static constexpr long kFastTicks = 0x0001;  // 768 counts a frame instead of 96
    static constexpr long kIrqOnTarget = 0x1000;
};

long SetRCnt(unsigned long counter, uint16_t target, long mode);
long GetRCnt(unsigned long counter);
long StartRCnt(unsigned long counter);
long StopRCnt(unsigned long counter);
long ResetRCnt(unsigned long counter);
// Acts on the counter of the latest SetRCnt or StopRCnt; the line only matters above 255 (then null).
void (*InterruptCallback(int line, void (*handler)()))();
long ChangeClearRCnt(unsigned long counter, long flag);

// Advances both counters by that many output frames.
void Psrt_RcntAdd(int frames);
