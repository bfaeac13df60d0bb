#include "tests/psrt_video/video_fixture.h"
#include "tests/support/log_capture.h"

#include <string>
#include <vector>

using namespace psrt::video;
using psrt_video_test::FakeTime;
using psrt_video_test::kFirstNtscEdgeNs;
using psrt_video_test::kNtscPeriodNs;
using psrt_video_test::VideoTest;

namespace {

struct Blank {
    uint32_t hcount;
    int presented;
};
std::vector<Blank> blanks_seen;

void RecordBlank() { blanks_seen.push_back({Psrt_VideoGetHCount(), Psrt_VideoVBlankWasPresented()}); }

std::vector<uint32_t> HCounts() {
    std::vector<uint32_t> out;
    for (const Blank &b : blanks_seen) {
        out.push_back(b.hcount);
    }
    return out;
}

std::vector<int> PresentedFlags() {
    std::vector<int> out;
    for (const Blank &b : blanks_seen) {
        out.push_back(b.presented);
    }
    return out;
}

class VideoClockTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        blanks_seen.clear();
        Psrt_VideoSetVBlankHook(RecordBlank);
    }
};

// The host hooks' per-poll update stands for time passing between the present and the pacing.
uint64_t present_takes_ns = 0;
void PresentTakesTime() {
    FakeTime::now += present_takes_ns;
    present_takes_ns = 0;
}
constexpr PsrtHostHooks kSlowPresent{.menu_update = PresentTakesTime};

}  // namespace

TEST_F(VideoClockTest, NtscBlanksFallExactlyOnTheirEdges) {
    StartClock();
    struct Case {
        uint64_t since_start_ns;
        uint32_t blanks;
    };
    // The edges lie at k x 1001/60000 s exactly: 60,000 blanks take 1,001 s, not a nanosecond less.
    for (const Case &c : {Case{kFirstNtscEdgeNs - 1, 0}, Case{kFirstNtscEdgeNs, 1},
                          Case{1'000'999'999'999, 59'999}, Case{1'001'000'000'000, 60'000}}) {
        AdvanceTo(c.since_start_ns);
        EXPECT_EQ(c.blanks, Blanks()) << c.since_start_ns;
    }
    EXPECT_EQ(60'000u * 263u, Psrt_VideoGetHCount());
    EXPECT_EQ(60'000u, blanks_seen.size());
    EXPECT_EQ(0, Psrt_VideoClockFailed());
}

TEST_F(VideoClockTest, EachDeliveredBlankCarriesItsOwnHorizontalCount) {
    StartClock();
    AdvanceTo(5 * kFirstNtscEdgeNs);
    EXPECT_EQ(5u, Blanks());
    EXPECT_EQ((std::vector<uint32_t>{263, 526, 789, 1052, 1315}), HCounts());
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), PresentedFlags());
}

TEST_F(VideoClockTest, UndeliveredBlanksMergeAtOneRateAndSplitAtEachChange) {
    StartClock();
    // Reconfiguring observes without delivering. At one rate every observation continues the last run.
    for (int i = 1; i <= 20; ++i) {
        AdvanceTo(i * kFirstNtscEdgeNs);
        Cadence_Configure(59.94, 263);
    }
    EXPECT_EQ(0, Psrt_VideoClockFailed());
    EXPECT_EQ(20u, Blanks());
    EXPECT_EQ(20u * 263u, blanks_seen.back().hcount);

    // Alternating rates start a run at each change; sixteen fit the ring and the seventeenth fails.
    uint64_t t = 20 * kFirstNtscEdgeNs;
    for (int run = 1; run <= 17; ++run) {
        t += 21'000'000;  // past a blank at either rate
        AdvanceTo(t);
        const bool pal = run % 2 == 1;
        Cadence_DisplayMode(pal ? 1 : 0);
        EXPECT_EQ(run == 17 ? 1 : 0, Psrt_VideoClockFailed()) << run;
    }
}

TEST_F(VideoClockTest, SwitchingToPalHalfwayThroughABlankKeepsTheHalf) {
    StartClock();
    // 1.5 NTSC blanks: the clock stands halfway through the second one.
    AdvanceTo(25'025'000);
    EXPECT_EQ(1u, Blanks());
    Cadence_DisplayMode(1);
    // Half a PAL blank (10 ms) remains; the horizontal count keeps its half line too.
    AdvanceTo(25'025'000 + 9'999'999);
    EXPECT_EQ(1u, Blanks());
    AdvanceTo(25'025'000 + 10'000'000);
    EXPECT_EQ(2u, Blanks());
    EXPECT_EQ(394u + 157u, blanks_seen.back().hcount);
    AdvanceTo(25'025'000 + 30'000'000);
    EXPECT_EQ(3u, Blanks());
    EXPECT_EQ(394u + 157u + 314u, blanks_seen.back().hcount);
}

TEST_F(VideoClockTest, PausedTimeMakesNoBlanks) {
    StartClock();
    struct Step {
        uint64_t at_ns;
        int paused;
        PsrtPauseReason reason;
        uint64_t active_ns;  // active time right after the step
    };
    // The menu pauses for 10 s; the application goes to the background inside it and stays there past it.
    for (const Step &s : {Step{100'000'000, 1, PSRT_PAUSE_MENU, 100'000'000},
                          Step{5'000'000'000, 1, PSRT_PAUSE_APPLICATION, 100'000'000},
                          Step{10'100'000'000, 0, PSRT_PAUSE_MENU, 100'000'000},
                          Step{12'000'000'000, 0, PSRT_PAUSE_APPLICATION, 100'000'000}}) {
        AdvanceTo(s.at_ns);
        Cadence_SetPause(s.paused, s.reason);
        // Active time counts from the time source's zero, less the pauses.
        EXPECT_EQ(psrt_video_test::kStartNs + s.active_ns, Cadence_ActiveTime()) << s.at_ns;
    }
    EXPECT_EQ(5u, Blanks());  // 100 ms of active time
    AdvanceTo(12'000'000'000 + 20'000'000);
    EXPECT_EQ(7u, Blanks());  // 120 ms
}

TEST_F(VideoClockTest, EachPresentAndWaitEndsJustPastAFreshBlank) {
    StartClock();
    for (uint64_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(0, Psrt_VideoVSync(0));
        EXPECT_EQ(k, Blanks());
        // The blank edge k x 1001/60000 s, rounded up to the ns, plus the microsecond of the wait.
        const uint64_t edge = (k * 1'001'000'000'000 + 59'999) / 60'000;
        EXPECT_EQ(psrt_video_test::kStartNs + edge + 1'000, FakeTime::now) << k;
    }
    EXPECT_EQ((std::vector<int>{1, 1, 1}), PresentedFlags());
}

TEST_F(VideoClockTest, BlanksThatCameDueDuringThePresentAreDeliveredAfterItWithoutAWait) {
    StartClock();
    Psrt_SetHostHooks(&kSlowPresent);
    present_takes_ns = 3 * kFirstNtscEdgeNs;
    EXPECT_EQ(0, Psrt_VideoVSync(0));
    EXPECT_EQ(3u, Blanks());
    EXPECT_EQ((std::vector<int>{0, 0, 1}), PresentedFlags());
    EXPECT_TRUE(FakeTime::sleeps.empty());
}

TEST_F(VideoClockTest, BlankCallbacksMayReadCountsButNotWait) {
    StartClock();
    ASSERT_EQ(0, Psrt_VideoVSync(0));  // the last present-and-wait ends at horizontal count 263
    static std::vector<int> answers;
    answers.clear();
    Psrt_SetVSyncCb([] {
        answers.push_back(Psrt_VideoVSync(1));
        answers.push_back(Psrt_VideoVSync(-1));
        answers.push_back(Psrt_VideoVSync(0));
    });
    kesh::test::SdlLogCapture log;
    AdvanceTo(3 * kFirstNtscEdgeNs);
    EXPECT_EQ(3u, Blanks());
    // Inside a delivery the horizontal count is the blank's own and the count is the one before it.
    EXPECT_EQ((std::vector<int>{263, 2, -1, 526, 3, -1}), answers);
    const auto refused = log.lines_with("blocking video VSync from a VBlank callback");
    ASSERT_EQ(2u, refused.size());
    EXPECT_NE(std::string::npos, refused[0].text.find("[E]["));
    EXPECT_NE(std::string::npos, refused[0].text.find("][Cadence_VideoVSync] "));
}

TEST_F(VideoClockTest, TheVirtualClockMakesOneBlankPerPresentPlusThoseAReplayAsksFor) {
    Psrt_AudioSetVirtualClock(1);
    StartClock();
    // Time makes no blanks on the virtual clock.
    AdvanceTo(10 * kFirstNtscEdgeNs);
    EXPECT_EQ(0u, Blanks());
    EXPECT_EQ(0, Psrt_VideoVSync(0));
    EXPECT_EQ(1u, Blanks());

    // The synchronisation before the present finds no extra blank; the one after it finds two.
    static std::vector<int> script;
    script = {0, 1, 1, 0};
    Psrt_VideoSetElapsedReplayHook([] {
        const int answer = script.empty() ? 0 : script.front();
        if (!script.empty()) {
            script.erase(script.begin());
        }
        return answer;
    });
    blanks_seen.clear();
    EXPECT_EQ(0, Psrt_VideoVSync(0));
    EXPECT_EQ(4u, Blanks());
    EXPECT_EQ((std::vector<int>{1, 0, 0}), PresentedFlags());
    EXPECT_EQ((std::vector<uint32_t>{263, 526, 789}), HCounts());
}

TEST_F(VideoClockTest, TheFrameLimiterNeverCatchesUpALateFrame) {
    constexpr uint64_t kStep = 16'683'350;
    struct Frame {
        uint64_t pacing_at;  // when the frame reaches the limiter
        uint64_t sleep;      // what it sleeps
        uint64_t deadline;   // the deadline afterwards
    };
    // On time, on time, then a frame that arrives 40 ms late: the deadline jumps to it and the next frame
    // gets a whole step again instead of running at once to make up the lost time.
    const Frame frames[] = {
        {10'000'000, kStep - 10'000'000, kStep},
        {kStep + 1'000'000, kStep - 1'000'000, 2 * kStep},
        {2 * kStep + 40'000'000, 0, 2 * kStep + 40'000'000},
        {2 * kStep + 40'000'000, kStep, 3 * kStep + 40'000'000},
    };
    uint64_t deadline = 0;
    for (const Frame &f : frames) {
        EXPECT_EQ(f.sleep, LimiterStep(deadline, kStep, f.pacing_at)) << f.pacing_at;
        EXPECT_EQ(f.deadline, deadline) << f.pacing_at;
    }
}

TEST_F(VideoClockTest, DriverVSyncIsUsedForMonitorsWithinFivePercentOfTheTarget) {
    struct Case {
        float refresh_hz;
        double target;
        bool driver_vsync;
    };
    for (const Case &c : {Case{60.0f, 59.94, true}, Case{59.94f, 59.94, true}, Case{0.0f, 59.94, true},
                          Case{144.0f, 59.94, false}, Case{50.0f, 59.94, false}, Case{50.0f, 50.0, true},
                          Case{62.0f, 59.94, true}, Case{63.5f, 59.94, false}}) {
        EXPECT_EQ(c.driver_vsync, MonitorSuitsTarget(c.refresh_hz, c.target)) << c.refresh_hz << " " << c.target;
    }
}

TEST_F(VideoClockTest, AFailedClockEndsTheProgramWithStatusThreeOrZeroWhenQuitting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartClock();
    EXPECT_EXIT(
        {
            Cadence_Configure(59.94, 100);  // neither 263 nor 314 lines
            Blanks();
        },
        testing::ExitedWithCode(3), "\\[kesh-native\\] native video clock failed");
    EXPECT_EXIT(
        {
            quit_requested = 1;
            Cadence_Configure(59.94, 100);
            Blanks();
        },
        testing::ExitedWithCode(0), "\\[kesh-native\\] The video clock stopped while quitting; quitting.");
    EXPECT_EXIT(
        {
            Psrt_VideoSetClockFailureHook([](const char *reason) {
                std::fprintf(stderr, "hook saw: %s\n", reason);
            });
            Cadence_Configure(59.94, 100);
            Psrt_VideoGetHCount();
        },
        testing::ExitedWithCode(3), "hook saw: native video clock failed");
}
