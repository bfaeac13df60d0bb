// The layer's log line and its host primitives.

#include "external/psrt/src/base/bell_timeout.h"
#include "psrt/fixed_list.h"
#include "psrt/log.h"
#include "psrt/os.h"
#include "tests/support/log_capture.h"

#include <SDL3/SDL_mutex.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/time_limits.h"

using namespace std::chrono_literals;

TEST(PsrtLog, LineCarriesLevelPlaceAndFunction) {
    struct Case {
        int level;
        char letter;
        SDL_LogPriority priority;
    };
    // A debug line gets through: SDL hides them unless the log shows debug priority.
    for (const Case &c :
         {Case{LOG_LEVEL_D, 'D', SDL_LOG_PRIORITY_DEBUG}, Case{LOG_LEVEL_I, 'I', SDL_LOG_PRIORITY_INFO},
          Case{LOG_LEVEL_W, 'W', SDL_LOG_PRIORITY_WARN}, Case{LOG_LEVEL_E, 'E', SDL_LOG_PRIORITY_ERROR}}) {
        kesh::test::SdlLogCapture log;
        // The expected place is the line right below this one, so nothing may be put between the
        // two statements: even a comment line there makes the text at the end differ.
        const int line = __LINE__ + 1;
        PSRT_LOG(c.level, "dropped event %08X/%04X", 0xf2000001u, 0xabu);
        const auto lines = log.lines();
        ASSERT_EQ(1u, lines.size()) << c.letter;
        EXPECT_EQ(SDL_LOG_CATEGORY_APPLICATION, lines[0].category);
        EXPECT_EQ(c.priority, lines[0].priority) << c.letter;
        // Expected text shows zero padding to the given width: 0xab printed with %04X gives 00AB.
        // The function is TestBody because gtest's TEST macro puts the body into a method of that
        // name.
        const std::string expected = std::string("[") + c.letter + "][" + __FILE__ + ":" + std::to_string(line) +
                                     "][TestBody] dropped event F2000001/00AB";
        EXPECT_EQ(expected, lines[0].text);
    }
}

TEST(PsrtLog, OutOfRangeLevelsWriteNothing) {
    kesh::test::SdlLogCapture log;
    psrt_log(4, "file.cpp", 1, "f", "never");
    psrt_log(-1, "file.cpp", 1, "f", "never");
    EXPECT_TRUE(log.lines().empty());
}

TEST(PsrtLog, LongMessagesAreCutTo1023Characters) {
    kesh::test::SdlLogCapture log;
    const std::string message(2000, 'x');
    psrt_log(LOG_LEVEL_I, "file.cpp", 7, "f", "%s", message.c_str());
    const auto lines = log.lines();
    ASSERT_EQ(1u, lines.size());
    // The cut applies to the message alone. The prefix comes on top of the 1023 characters, so the
    // whole line is longer than that.
    EXPECT_EQ("[I][file.cpp:7][f] " + std::string(1023, 'x'), lines[0].text);
}

TEST(PsrtOs, BellWaitsRoundUpToWholeMilliseconds) {
    struct Case {
        uint32_t us;
        int32_t ms;
    };
    // Partial milliseconds round up, so 1001 us gives 2 ms. The value 0xFFFFFFFE guards against
    // overflow: adding 999 in 32 bits would wrap to 997 and give 0 ms instead of 4294968. The
    // forever value becomes -1, which SDL takes as a wait without a limit.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{999, 1}, Case{1000, 1}, Case{1001, 2}, Case{1500, 2},
                          Case{0xFFFFFFFEu, 4294968}, Case{PSRT_OS_WAIT_FOREVER, -1}}) {
        EXPECT_EQ(c.ms, psrt_bell_wait_ms(c.us)) << c.us;
    }
}

TEST(PsrtOs, BellHoldsOneRing) {
    SDL_Semaphore *bell = Psrt_OsBellCreate();
    ASSERT_NE(nullptr, bell);
    EXPECT_FALSE(Psrt_OsBellWait(bell, 0));
    Psrt_OsBellRing(bell);
    // Rings do not add up. Three before a wait leave one to take, so the first wait succeeds and
    // the second has to run into its time limit.
    Psrt_OsBellRing(bell);
    Psrt_OsBellRing(bell);
    EXPECT_TRUE(Psrt_OsBellWait(bell, 1500));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(Psrt_OsBellWait(bell, 1500));
    // Holds only because 1500 us is rounded up to 2 ms; rounded down to 1 ms, the wait could end
    // too early.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 1500us);
    EXPECT_FALSE(Psrt_OsBellWait(bell, 0));
    SDL_DestroySemaphore(bell);
}

TEST(PsrtOs, BellWakesAWaiterOnAnotherThread) {
    SDL_Semaphore *bell = Psrt_OsBellCreate();
    std::thread ringer([bell] {
        // The pause makes it likely that the main thread is already waiting. If the ring comes
        // first, the bell keeps it and the wait still succeeds.
        std::this_thread::sleep_for(10ms);
        Psrt_OsBellRing(bell);
    });
    EXPECT_TRUE(Psrt_OsBellWait(bell, PSRT_OS_WAIT_FOREVER));
    ringer.join();
    SDL_DestroySemaphore(bell);
}

namespace {

std::atomic<bool> g_started{false};
char g_started_name[16];
std::atomic<uintptr_t> g_started_id{0};

// Never ends, like the layer's own threads: SDL cannot detach a thread that has already ended, and a
// detached thread that ends while the program exits is reported as a leak.
void StartedBody() {
    pthread_getname_np(pthread_self(), g_started_name, sizeof g_started_name);
    g_started_id = Psrt_OsThreadSelf();
    // Set last, after the name and the id. The name is a plain array, and the test may read it
    // only because it has first seen this atomic store.
    g_started = true;
    for (;;) {
        std::this_thread::sleep_for(1s);
    }
}

}  // namespace

TEST(PsrtOs, ThreadsStartDetachedUnderTheirName) {
    g_started = false;
    ASSERT_EQ(0, Psrt_OsThreadStart(StartedBody, "psrt_test"));
    const auto give_up = std::chrono::steady_clock::now() + kesh::test::scaled(10s);
    while (!g_started && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(g_started.load());
    EXPECT_STREQ("psrt_test", g_started_name);
    EXPECT_NE(0u, g_started_id.load());
    EXPECT_NE(0u, Psrt_OsThreadSelf());
    EXPECT_NE(Psrt_OsThreadSelf(), g_started_id.load());
}

TEST(PsrtOs, ClockCountsMicroseconds) {
    const uint32_t start = Psrt_OsNowUs();
    std::this_thread::sleep_for(3ms);
    // Subtracting unsigned values stays right when the 32-bit clock wraps: from 0xFFFFFF00 to
    // 0x00000B00 gives 0xC00, or 3072 us.
    const int32_t passed = static_cast<int32_t>(Psrt_OsNowUs() - start);
    EXPECT_GE(passed, 3000);
    EXPECT_LT(passed, 10'000'000);
}

TEST(PsrtFixedList, FullListRefusesAndTakingMovesTheRestDown) {
    PsrtFixedList<int, 3> list;
    EXPECT_FALSE(list.take_oldest().has_value());
    EXPECT_TRUE(list.append(1));
    EXPECT_TRUE(list.append(2));
    EXPECT_TRUE(list.append(3));
    EXPECT_FALSE(list.append(4));
    EXPECT_EQ(1, list.take_oldest());
    // The list now holds 2 and 3, and 5 goes behind them. The refused 4 left no trace, so the
    // takes below give 2, 3 and 5.
    EXPECT_TRUE(list.append(5));
    EXPECT_EQ(3u, list.size());
    EXPECT_EQ(2, list.take_oldest());
    EXPECT_EQ(3, list.take_oldest());
    EXPECT_EQ(5, list.take_oldest());
    EXPECT_TRUE(list.empty());
}
