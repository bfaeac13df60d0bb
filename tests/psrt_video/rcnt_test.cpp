// Root counters 2 and 3 on audio frames.
#include "psrt/rcnt.h"
#include "psrt/sdk_misc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the counters by hand: Psrt_RcntAdd passes a number of audio frames, and the handlers
// count how often they were called. Counter 2 gains 96 ticks a frame and calls its handler when it
// reaches its target, while counter 3 follows the video mode's display rate. InterruptCallback
// names no counter and acts on the one last chosen by SetRCnt or StopRCnt, so the order of these
// calls matters throughout. The counters are global, so the fixture disarms counter 2 after each
// test.
int ticks = 0;
void Tick() { ++ticks; }
int other_ticks = 0;
void OtherTick() { ++other_ticks; }

// The sound driver's start: target, handler, start.
void ArmCounter2(uint16_t target, long mode, void (*handler)()) {
    // Besides setting the target, this selects counter 2 for the InterruptCallback that follows,
    // so it has to come first.
    ASSERT_EQ(1, SetRCnt(RCntCNT2, target, mode));
    InterruptCallback(0, handler);
    ASSERT_EQ(1, StartRCnt(RCntCNT2));
}

void DisarmCounter2() {
    // The stop selects counter 2, so the null handler reaches that counter and not one chosen
    // earlier.
    StopRCnt(RCntCNT2);
    InterruptCallback(0, nullptr);
}

class RootCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ticks = 0;
        other_ticks = 0;
    }
    void TearDown() override { DisarmCounter2(); }
};

}  // namespace

TEST_F(RootCounterTest, TheSoundDriversTickComesEvery183AndThreeQuarterFrames) {
    ArmCounter2(17640, RcntMode::kIrqOnTarget, Tick);
    std::vector<int> gaps;
    int last = 0;
    for (int frame = 1; gaps.size() < 8; ++frame) {
        const int before = ticks;
        Psrt_RcntAdd(1);
        if (ticks != before) {
            gaps.push_back(frame - last);
            last = frame;
        }
    }
    // The target takes 17640 / 96 = 183.75 frames. Multiples fall at 183.75, 367.5, 551.25 and
    // 735, and are noticed at the whole frames 184, 368, 552 and 735. Dropping the fraction at
    // each call would give 184 every time.
    EXPECT_EQ((std::vector<int>{184, 184, 184, 183, 184, 184, 184, 183}), gaps);

    // 240 ticks a second of audio whatever the size of the mixer's batches.
    for (const int batch : {1, 441, 2048}) {
        ArmCounter2(17640, RcntMode::kIrqOnTarget, Tick);
        ticks = 0;
        for (int done = 0; done < 44'100; done += batch) {
            // The last batch is cut to what is left, so each size adds up to exactly 44,100
            // frames. A batch of 2048 passes about eleven targets, and the handler must run for
            // each of them.
            Psrt_RcntAdd(std::min(batch, 44'100 - done));
        }
        EXPECT_EQ(240, ticks) << batch;
    }
}

TEST_F(RootCounterTest, ATargetOfZeroIsAFullPeriodAndNoInterruptModeNeverCalls) {
    ArmCounter2(0, 0, Tick);
    Psrt_RcntAdd(682);
    // 682 frames make 65,472 ticks, just short of the 16-bit limit. One more makes 65,568, which
    // wraps to 32.
    EXPECT_EQ(682 * 96, GetRCnt(RCntCNT2));
    Psrt_RcntAdd(1);
    EXPECT_EQ(683 * 96 - 65'536, GetRCnt(RCntCNT2));
    Psrt_RcntAdd(10'000);
    EXPECT_EQ(0, ticks);
    // Mode bit 0 counts eight times faster.
    ArmCounter2(17640, RcntMode::kIrqOnTarget | RcntMode::kFastTicks, Tick);
    // At 768 ticks a frame, 22 frames give 16,896 and 23 give 17,664, the first value past the
    // target.
    Psrt_RcntAdd(23);
    EXPECT_EQ(1, ticks);
}

TEST_F(RootCounterTest, TargetsPassedWhileStoppedFireOnceAfterTheStart) {
    ArmCounter2(960, RcntMode::kIrqOnTarget, Tick);  // every 10 frames
    ASSERT_EQ(1, StopRCnt(RCntCNT2));
    // Time runs on while the counter is stopped: five targets pass, at frames 10 to 50. After the
    // start they make a single call, and the next target stays on the old grid at frame 60.
    Psrt_RcntAdd(55);
    EXPECT_EQ(0, ticks);
    ASSERT_EQ(1, StartRCnt(RCntCNT2));
    Psrt_RcntAdd(1);
    EXPECT_EQ(1, ticks);
    Psrt_RcntAdd(3);
    EXPECT_EQ(1, ticks);
    Psrt_RcntAdd(1);  // frame 60
    EXPECT_EQ(2, ticks);
    ResetRCnt(RCntCNT2);
    EXPECT_EQ(0, GetRCnt(RCntCNT2));
}

TEST_F(RootCounterTest, OnlyCountersTwoAndThreeExist) {
    for (const unsigned long counter : {0xF2000000ul, 0xF2000001ul, 0ul, 1ul}) {
        EXPECT_EQ(0, SetRCnt(counter, 100, 0x1000)) << counter;
        EXPECT_EQ(0, GetRCnt(counter)) << counter;
        EXPECT_EQ(0, StartRCnt(counter)) << counter;
        EXPECT_EQ(0, StopRCnt(counter)) << counter;
        EXPECT_EQ(0, ResetRCnt(counter)) << counter;
    }
    EXPECT_EQ(0, GetRCnt(RCntCNT3));
    // Counter 3 does exist, but it answers 0 to a read or a start. It needs no start to fire once
    // SetRCnt has set it.
    EXPECT_EQ(0, StartRCnt(RCntCNT3));
    // The class bits do not matter, only the low 16 bits.
    EXPECT_EQ(1, SetRCnt(2, 100, 0));
}

TEST_F(RootCounterTest, InterruptCallbackActsOnTheCounterLastSetOrStopped) {
    ASSERT_EQ(1, SetRCnt(RCntCNT3, 0, 0));
    InterruptCallback(0, Tick);
    // Installing a handler used up the selection, so the counter has to be chosen again.
    ASSERT_EQ(1, SetRCnt(RCntCNT3, 0, 0));
    // For counter 3 a null changes nothing and leaves the selection, so the next call still reaches it.
    EXPECT_EQ(Tick, InterruptCallback(0, nullptr));
    EXPECT_EQ(Tick, InterruptCallback(5, OtherTick));
    EXPECT_EQ(nullptr, InterruptCallback(5, Tick));  // the selection was used up

    // A StopRCnt of counter 2 hands the next call to counter 2, whatever line it names.
    ArmCounter2(96, RcntMode::kIrqOnTarget, Tick);
    StopRCnt(RCntCNT2);
    EXPECT_EQ(Tick, InterruptCallback(9, OtherTick));
    // The call before used up the selection, so this one returns null and installs nothing. That
    // is why ticks stays at zero below.
    EXPECT_EQ(nullptr, InterruptCallback(256, Tick));
    StartRCnt(RCntCNT2);
    ticks = 0;
    Psrt_RcntAdd(1);
    EXPECT_EQ(0, ticks);
    // Only a lower bound, because counter 3 still holds the same handler and may add a call.
    EXPECT_GE(other_ticks, 1);
}

TEST_F(RootCounterTest, CounterThreeFiresAtTheDisplayRateInAudioFrames) {
    struct Case {
        long video_mode;
        int batch;
        int firings;
    };
    for (const Case &c : {Case{PSRT_VIDEO_MODE_NTSC, 1, 60}, Case{PSRT_VIDEO_MODE_NTSC, 734, 60},
                          Case{PSRT_VIDEO_MODE_NTSC, 44'100, 60}, Case{PSRT_VIDEO_MODE_PAL, 1000, 50}}) {
        SetVideoMode(c.video_mode);
        ASSERT_EQ(1, SetRCnt(RCntCNT3, 0, 0));
        InterruptCallback(0, OtherTick);
        other_ticks = 0;
        // One second of audio in each case. NTSC fires every 44,100 / 60 = 735 frames and PAL
        // every 44,100 / 50 = 882, even when a single call covers the whole second.
        for (int done = 0; done < 44'100; done += c.batch) {
            Psrt_RcntAdd(std::min(c.batch, 44'100 - done));
        }
        EXPECT_EQ(c.firings, other_ticks) << c.video_mode << " " << c.batch;
    }
    // The video mode is global, so it is put back before the NTSC check below and for later tests.
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    // The remainder carries over: 734 frames fire nothing, the 735th fires.
    ASSERT_EQ(1, SetRCnt(RCntCNT3, 0, 0));
    other_ticks = 0;
    Psrt_RcntAdd(734);
    EXPECT_EQ(0, other_ticks);
    Psrt_RcntAdd(1);
    EXPECT_EQ(1, other_ticks);
}

TEST_F(RootCounterTest, ChangeClearRCntKeepsAFlagPerCounter) {
    EXPECT_EQ(0, ChangeClearRCnt(4, 7));
    EXPECT_EQ(1, ChangeClearRCnt(1, 0));
    // Each call returns the flag stored before it, here the 0 from the previous line. Storing 1
    // restores the value that counter 1 had at first.
    EXPECT_EQ(0, ChangeClearRCnt(1, 1));
}
