// The SDK's VSync over the video clock, and the legacy replay profile.
#include "psrt/kernel.h"
#include "tests/psrt_video/video_fixture.h"

#include <vector>

using psrt_video_test::kFirstNtscEdgeNs;
using psrt_video_test::VideoTest;

namespace {

// The callbacks below are lambdas without captures, so they count in variables of static storage.
// SetUp zeroes both, since the values outlive a test.
int kernel_blanks = 0;
int blank_callbacks = 0;

class SdkVSyncTest : public VideoTest {
protected:
    // The base fixture clears the blank callback and resets the clock, so it has to run first.
    // Both callbacks are set before the clock starts, so the blank of the first wait reaches both
    // and their counts stay equal.
    void SetUp() override {
        VideoTest::SetUp();
        kernel_blanks = 0;
        blank_callbacks = 0;
        StopCallback();
        ResetCallback();
        VSyncCallback([] { ++kernel_blanks; });
        Psrt_SetVSyncCb([] { ++blank_callbacks; });
        StartClock();
        ASSERT_EQ(0, VSync(0));  // one blocking wait sets the bases
    }
    void TearDown() override {
        VSyncCallback(nullptr);
        VideoTest::TearDown();
    }
};

}  // namespace

TEST_F(SdkVSyncTest, HorizontalCountsAreMeasuredFromTheLastBlockingWait) {
    // AdvanceTo counts from kStartNs, so base - kStartNs turns the present time into its scale.
    // Half an edge time (8,341,667 ns) and three quarters of it (12,512,500 ns) are both less than
    // one blank period.
    const uint64_t base = psrt_video_test::FakeTime::now;
    AdvanceTo(base - psrt_video_test::kStartNs + kFirstNtscEdgeNs / 2);
    const int first = VSync(1);
    EXPECT_GT(first, 0);
    AdvanceTo(base - psrt_video_test::kStartNs + kFirstNtscEdgeNs * 3 / 4);
    const int second = VSync(1);
    EXPECT_GE(second, first);
    // VSync(0) answers what it measured before its wait and starts counting afresh.
    EXPECT_EQ(second, VSync(0));
    EXPECT_EQ(0, VSync(1));
}

TEST_F(SdkVSyncTest, WaitingForNBlanksCountsFromTheLastBlockingWait) {
    const uint32_t start = Blanks();
    EXPECT_EQ(0, VSync(2) < 0);
    EXPECT_EQ(start + 2, Blanks());
    // Three blanks have passed already: one more wait ends it.
    AdvanceTo(psrt_video_test::FakeTime::now - psrt_video_test::kStartNs + 3 * kFirstNtscEdgeNs);
    EXPECT_EQ(start + 5, Blanks());
    // The base is at start + 2, so the target start + 4 has already gone by at start + 5; the wait
    // ends at the next blank, start + 6.
    EXPECT_EQ(0, VSync(2) < 0);
    EXPECT_EQ(start + 6, Blanks());
    // VSync(-1) answers the count and leaves the bases alone.
    EXPECT_EQ(static_cast<int>(start + 6), VSync(-1));
    EXPECT_EQ(0, VSync(1));
}

TEST_F(SdkVSyncTest, EachDeliveredBlankRunsTheBlankCallbackAndTheKernelsBlank) {
    // The edge constant is rounded up, so four of them (66,733,336 ns) get past four periods of
    // 66,733,333.3 ns.
    AdvanceTo(psrt_video_test::FakeTime::now - psrt_video_test::kStartNs + 4 * kFirstNtscEdgeNs);
    const int before = kernel_blanks;
    // Fake time moved without a sleep; asking for the count is what delivers the four blanks due.
    Blanks();
    EXPECT_EQ(4, kernel_blanks - before);
    EXPECT_EQ(kernel_blanks, blank_callbacks);
}

TEST_F(SdkVSyncTest, TheLegacyProfileNeedsTheVirtualAudioClock) {
    EXPECT_EQ(-1, Psrt_SetLegacyVSyncReplayProfile(1));
    EXPECT_EQ(0, Psrt_LegacyVSyncReplayProfileActive());
    Psrt_AudioSetVirtualClock(1);
    EXPECT_EQ(0, Psrt_SetLegacyVSyncReplayProfile(1));
    EXPECT_EQ(1, Psrt_LegacyVSyncReplayProfileActive());
    EXPECT_EQ(0, Psrt_SetLegacyVSyncReplayProfile(0));
    EXPECT_EQ(0, Psrt_LegacyVSyncReplayProfileActive());
}

TEST_F(SdkVSyncTest, TheLegacyProfilePresentsOnceAndRaisesTheKernelsBlankPerBlankAskedFor) {
    Psrt_AudioSetVirtualClock(1);
    ASSERT_EQ(0, VSync(0));  // the video clock follows the audio output onto the virtual clock
    ASSERT_EQ(0, Psrt_SetLegacyVSyncReplayProfile(1));
    const uint32_t blanks = Blanks();
    kernel_blanks = 0;
    blank_callbacks = 0;
    EXPECT_EQ(0, VSync(3));
    EXPECT_EQ(blanks + 1, Blanks());  // one present-and-wait
    EXPECT_EQ(3, kernel_blanks);
    EXPECT_EQ(1, blank_callbacks);
    EXPECT_EQ(0, VSync(1));
}

TEST_F(SdkVSyncTest, AProfileChangeInsideAVSyncWaitsForItsEnd) {
    Psrt_AudioSetVirtualClock(1);
    ASSERT_EQ(0, VSync(0));
    ASSERT_EQ(0, Psrt_SetLegacyVSyncReplayProfile(1));
    static std::vector<int> active_inside;
    active_inside.clear();
    Psrt_SetVSyncCb([] {
        Psrt_SetLegacyVSyncReplayProfile(0);
        active_inside.push_back(Psrt_LegacyVSyncReplayProfileActive());
    });
    EXPECT_EQ(0, VSync(0));
    // The single entry is 1: the callback ran once, and switching off from inside it left the
    // profile active until VSync returned.
    EXPECT_EQ(std::vector<int>{1}, active_inside);
    EXPECT_EQ(0, Psrt_LegacyVSyncReplayProfileActive());
}
