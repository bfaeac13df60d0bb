// The background task: sampled progress, the last report before the end, the end seen on the GUI thread,
// cancelling, one job at a time, and a task destroyed while its job runs.

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "launcher/app/window/background_task.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"

#if defined(KESH_TSAN)
// Qt is not instrumented: its mutexes are futexes that ThreadSanitizer cannot see, so whatever Qt hands from
// one thread to another looks unordered. A finished QThread wakes its waiters through its own condition
// variable, and the GUI thread learns of the end through Qt's event queue; the events a worker posts and
// the thread's own data, made on the worker and freed on the GUI thread, then look like races. The reports
// of this test's own memory have no Qt frame and stay on.
extern "C" const char *__tsan_default_suppressions() {
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:libQt6Core.so\n";
}
#endif

using kesh::launcher::BackgroundTask;
using kesh::launcher::Progress;
using kesh::test::run_events_until;

namespace {

using Report = std::tuple<int, std::uint64_t, std::uint64_t>;
const Report kEnd{-1, 0, 0};  // stands for `finished` among the reports

// What the task delivered, in order.
struct Delivered {
    explicit Delivered(BackgroundTask &task) {
        QObject::connect(&task, &BackgroundTask::progressed, [this](int stage, quint64 done, quint64 total) {
            reports.emplace_back(stage, done, total);
        });
        QObject::connect(&task, &BackgroundTask::finished, [this] { reports.push_back(kEnd); });
    }
    bool finished() const { return !reports.empty() && reports.back() == kEnd; }

    std::vector<Report> reports;
};

// Blocks a job until the test lets it go on; bounded so that a broken task cannot hang the test.
void wait_for(const std::atomic<bool> &flag) {
    for (int i = 0; i < 20000 && !flag; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(BackgroundTask, ProgressIsSampledAndTheLastReportComesBeforeTheEnd) {
    kesh::test::test_application();
    BackgroundTask task;
    Delivered delivered(task);
    constexpr std::uint64_t kReports = 10'000'000;
    std::atomic<bool> cancelled_seen{true};
    QElapsedTimer clock;
    clock.start();
    // In ten bursts with pauses between, so the job spans many ticks.
    ASSERT_TRUE(task.start([&](const Progress &progress) {
        for (std::uint64_t i = 1; i <= kReports; ++i) {
            progress.report(Progress::Stage::VerifyingFiles, i, kReports);
            if (i % (kReports / 10) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(BackgroundTask::sample_interval_ms));
            }
        }
        cancelled_seen = progress.cancelled();
    }));
    EXPECT_TRUE(task.running());
    ASSERT_TRUE(run_events_until([&] { return delivered.finished(); }, 120000));
    const qint64 elapsed_ms = clock.elapsed();

    EXPECT_FALSE(task.running());
    EXPECT_FALSE(cancelled_seen);
    const std::vector<Report> &r = delivered.reports;
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(Report(2, kReports, kReports), r[r.size() - 2]);
    // One sample a tick, and the end handler's own.
    EXPECT_LE(r.size() - 1, std::size_t(elapsed_ms / BackgroundTask::sample_interval_ms + 2)) << elapsed_ms << " ms";
    for (std::size_t i = 1; i + 1 < r.size(); ++i) {
        EXPECT_NE(r[i - 1], r[i]);
    }
}

TEST(BackgroundTask, TheFirstTickDeliversAndATotalAloneDoesNot) {
    kesh::test::test_application();
    BackgroundTask task;
    Delivered delivered(task);
    std::atomic<bool> go{false};
    std::atomic<bool> seen{false};
    ASSERT_TRUE(task.start([&](const Progress &progress) {
        wait_for(go);
        progress.report(Progress::Stage::Extracting, 5, 10);
        wait_for(seen);
        progress.report(Progress::Stage::Extracting, 5, 11);
        progress.report(Progress::Stage::Extracting, 5, 12);
        // Several ticks pass with only the total changed.
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * BackgroundTask::sample_interval_ms));
        progress.report(Progress::Stage::Extracting, 6, 12);
    }));
    // Nothing reported yet, and still the first tick says so.
    ASSERT_TRUE(run_events_until([&] { return !delivered.reports.empty(); }));
    EXPECT_EQ(Report(0, 0, 0), delivered.reports.front());
    go = true;
    ASSERT_TRUE(run_events_until([&] { return delivered.reports.back() == Report(1, 5, 10); }));
    seen = true;
    ASSERT_TRUE(run_events_until([&] { return delivered.finished(); }));
    EXPECT_EQ((std::vector<Report>{{0, 0, 0}, {1, 5, 10}, {1, 6, 12}, kEnd}), delivered.reports);
}

TEST(BackgroundTask, OneJobAtATimeAndTheEndIsHandledOnTheGuiThread) {
    kesh::test::test_application();
    BackgroundTask task;
    Delivered delivered(task);
    std::atomic<bool> go{false};
    int result = 0;
    ASSERT_TRUE(task.start([&](const Progress &) {
        wait_for(go);
        result = 1;
    }));
    EXPECT_FALSE(task.start([&](const Progress &) { result = 2; }));
    go = true;
    task.wait();
    // The thread has ended, but only the event loop hands its end over.
    EXPECT_TRUE(task.running());
    EXPECT_FALSE(delivered.finished());
    ASSERT_TRUE(run_events_until([&] { return delivered.finished(); }));
    EXPECT_FALSE(task.running());
    EXPECT_EQ(1, result);
    // A job that ends within one tick still delivers its report first.
    ASSERT_TRUE(task.start([&](const Progress &progress) {
        progress.report(Progress::Stage::ImportingSaves, 1, 1);
        result = 3;
    }));
    delivered.reports.clear();
    ASSERT_TRUE(run_events_until([&] { return delivered.finished(); }));
    EXPECT_EQ(3, result);
    EXPECT_EQ(Report(4, 1, 1), delivered.reports[delivered.reports.size() - 2]);
}

TEST(BackgroundTask, ACancelledJobEndsOnItsOwn) {
    kesh::test::test_application();
    BackgroundTask task;
    Delivered delivered(task);
    std::atomic<bool> started{false};
    ASSERT_TRUE(task.start([&](const Progress &progress) {
        started = true;
        for (int i = 0; i < 20000 && !progress.cancelled(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }));
    ASSERT_TRUE(run_events_until([&] { return bool(started); }));
    task.cancel();
    ASSERT_TRUE(run_events_until([&] { return delivered.finished(); }, 5000));
    // The flag is cleared for the next job.
    bool cancelled = true;
    ASSERT_TRUE(task.start([&](const Progress &progress) { cancelled = progress.cancelled(); }));
    ASSERT_TRUE(run_events_until([&] { return task.running() == false; }));
    EXPECT_FALSE(cancelled);
}

TEST(BackgroundTask, DestroyingTheTaskCancelsWaitsAndSaysNothing) {
    kesh::test::test_application();
    auto task = std::make_unique<BackgroundTask>();
    Delivered delivered(*task);
    std::atomic<bool> started{false};
    bool ended_by_cancel = false;
    ASSERT_TRUE(task->start([&](const Progress &progress) {
        started = true;
        for (int i = 0; i < 20000 && !progress.cancelled(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended_by_cancel = progress.cancelled();
    }));
    ASSERT_TRUE(run_events_until([&] { return bool(started); }));
    task.reset();
    EXPECT_TRUE(ended_by_cancel);
    kesh::test::run_events_for(3 * BackgroundTask::sample_interval_ms);
    EXPECT_FALSE(delivered.finished());
}
