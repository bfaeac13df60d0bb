// The kernel across threads: posted work on the interrupt thread, waits woken from other threads, and the
// lock under contention. These also run under ThreadSanitizer.

#include "tests/psrt_kernel/kernel_fixture.h"
#include "tests/support/log_capture.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/time_limits.h"

using psrt_test::journal;
using psrt_test::KernelTest;
using psrt_test::OpenEnabled;
using Entries = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kDesc = 0xF0000021;
constexpr uint32_t kSpec = 0x0040;

std::string ThreadName() {
    // Linux caps a thread name at 16 bytes with its terminator, so this buffer fits whatever name
    // was set. Because it starts zeroed, a failed lookup gives an empty name.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// The mark is a template argument because posted work is a plain function without parameters.
// NamedWork<1> and NamedWork<2> are therefore distinct functions, and on the interrupt thread the
// first journals "p1@psrt_irq".
template <int Mark>
void NamedWork() {
    journal.add("p" + std::to_string(Mark) + "@" + ThreadName());
}

// Waits (bounded) until the journal holds `count` entries.
Entries AwaitEntries(size_t count) {
    // At the deadline the entries gathered so far are returned, so the caller's comparison fails
    // and prints them instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + kesh::test::scaled(10s);
    Entries entries = journal.entries();
    while (entries.size() < count && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(1ms);
        entries = journal.entries();
    }
    return entries;
}

void RaiseTheEvent() { Psrt_KernelRaise(kDesc, kSpec); }

}  // namespace

TEST_F(KernelTest, PostedWorkRunsOnTheInterruptThreadInPostingOrder) {
    std::thread poster([] {
        Psrt_KernelPost(NamedWork<1>);
        Psrt_KernelPost(NamedWork<2>);
    });
    // Both posts are complete before the wait starts. Work run directly inside Psrt_KernelPost
    // would carry the poster's thread name and fail the comparison.
    poster.join();
    EXPECT_EQ((Entries{"p1@psrt_irq", "p2@psrt_irq"}), AwaitEntries(2));
}

TEST_F(KernelTest, WaitEventIsWokenFromAnotherThread) {
    struct Case {
        const char *name;
        bool in_critical_section;
        void (*fire)();
    };
    const Case cases[] = {
        {"delivered by another thread", false, [] { DeliverEvent(kDesc, kSpec); }},
        {"delivered while the waiter's critical section is left", true, [] { DeliverEvent(kDesc, kSpec); }},
        {"raised by posted work", false, [] { Psrt_KernelPost(RaiseTheEvent); }},
        {"raised by posted work, waiter in a critical section", true, [] { Psrt_KernelPost(RaiseTheEvent); }},
    };
    for (const Case &c : cases) {
        // Every case reopens the same descriptor and spec, so the reset keeps an earlier case's
        // event from answering for this one.
        psrt_test::ResetKernel();
        const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
        if (c.in_critical_section) {
            // Entering returns 1 when the section was free for this thread and 0 when the thread
            // is already inside.
            ASSERT_EQ(1, PS1_EnterCriticalSection()) << c.name;
        }
        std::thread firer([&c] {
            // The delay makes it likely, though not certain, that the main thread is already
            // blocked in WaitEvent.
            std::this_thread::sleep_for(20ms);
            c.fire();
        });
        EXPECT_EQ(1, WaitEvent(flag)) << c.name;
        firer.join();
        if (c.in_critical_section) {
            // Back inside the section after the wait.
            EXPECT_EQ(0, PS1_EnterCriticalSection()) << c.name;
            // One exit balances both enters, because the nested one returned 0 and added no level.
            PS1_ExitCriticalSection();
        }
        // The successful wait has used up the delivery, so the flag reads as not delivered.
        EXPECT_EQ(0, TestEvent(flag)) << c.name;
    }
}

TEST_F(KernelTest, WaitEventEndsWhenTheEventIsDisabledMeanwhile) {
    const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
    std::thread disabler([flag] {
        std::this_thread::sleep_for(20ms);
        DisableEvent(flag);
    });
    // The 0 tells a wait ended by disabling from one ended by a delivery, which gives 1.
    EXPECT_EQ(0, WaitEvent(flag));
    disabler.join();
}

TEST_F(KernelTest, AnotherThreadsUnlockLeavesTheHolderInPossession) {
    kesh::test::SdlLogCapture log;
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    std::thread intruder([] { KernelUnlock(); });
    intruder.join();
    EXPECT_EQ(1u, log.lines_with("][KernelUnlock] the kernel lock is not held by this thread").size());

    std::atomic<bool> entered{false};
    std::thread contender([&entered] {
        EXPECT_EQ(1, PS1_EnterCriticalSection());
        entered = true;
        PS1_ExitCriticalSection();
    });
    std::this_thread::sleep_for(30ms);
    // This can't fail through slow scheduling: the contender gets in only after the exit below,
    // however late it starts.
    EXPECT_FALSE(entered.load());
    EXPECT_EQ(0, PS1_EnterCriticalSection());
    PS1_ExitCriticalSection();
    contender.join();
    EXPECT_TRUE(entered.load());
}

namespace {

// Handlers are plain functions with no captures, so the counts live at namespace scope. They are
// atomic because several threads touch them.
std::atomic<int> g_raised{0};
std::atomic<int> g_counted{0};
long CountingHandler() {
    ++g_raised;
    return 0;
}
void CountedWork() { ++g_counted; }

}  // namespace

TEST_F(KernelTest, ContendedLockKeepsEveryDelivery) {
    OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, CountingHandler);
    const long flag = OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_FLAG);
    VSyncCallbacks(1, CountedWork);
    g_raised = 0;
    g_counted = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::atomic<bool> stop{false};
    std::thread blanks([&stop] {
        // The body runs before the stop flag is tested, so at least one blank happens even if the
        // workers finish first.
        do {
            Psrt_KernelVBlank();
            std::this_thread::yield();
        } while (!stop);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([flag] {
            for (int i = 0; i < kRounds; ++i) {
                ASSERT_EQ(1, PS1_EnterCriticalSection());
                Psrt_KernelRaise(kDesc, kSpec);
                PS1_ExitCriticalSection();
                // This goes to the flag event on kDesc + 1, so it adds nothing to g_raised.
                DeliverEvent(kDesc + 1, kSpec);
                TestEvent(flag);
                EXPECT_EQ(0, CheckCallback());
            }
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }
    stop = true;
    blanks.join();
    // 4 threads times 500 rounds gives 2000. Equality catches a handler run twice as well as one
    // that was lost.
    EXPECT_EQ(kThreads * kRounds, g_raised.load());
    EXPECT_GT(g_counted.load(), 0);

    // Posting from many threads at once never needs the kernel lock; nothing is lost below the list's size.
    g_counted = 0;
    VSyncCallbacks(1, nullptr);
    // The main thread holds the lock until the posters are joined, so a post that needed it would
    // deadlock here. 4 posters times 4 posts gives the 16 awaited below.
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([] {
            for (int i = 0; i < 4; ++i) {
                Psrt_KernelPost(CountedWork);
            }
        });
    }
    for (std::thread &poster : posters) {
        poster.join();
    }
    PS1_ExitCriticalSection();
    const auto give_up = std::chrono::steady_clock::now() + kesh::test::scaled(10s);
    while (g_counted.load() < 16 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(16, g_counted.load());
}
