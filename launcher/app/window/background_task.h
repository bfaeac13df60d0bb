#pragma once
// Runs one long job of the launcher core at a time on a worker thread and delivers its progress and its
// end to the GUI thread as signals. Progress is sampled every 50 ms, so a job that reports millions of
// times never floods the event loop; the job's report is three atomic stores.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>

#include "launcher/core/common/progress.h"

class QThread;

namespace kesh::launcher {

class BackgroundTask : public QObject {
    Q_OBJECT

public:
    // Results travel in what the callable captures; nothing may escape it.
    using Work = std::function<void(const Progress &)>;

    static constexpr int sample_interval_ms = 50;

    explicit BackgroundTask(QObject *parent = nullptr);
    // Cancels and waits for a running job; then no `finished` is emitted.
    ~BackgroundTask() override;

    // False, changing nothing, while a job runs.
    bool start(Work work);
    // The job sees it at its next `Progress::cancelled` check and ends on its own.
    void cancel();
    // Stays true until the GUI thread has handled the job's end.
    bool running() const { return thread_ != nullptr; }
    // Blocks until the job's thread has ended. `finished` still needs the event loop afterwards.
    void wait();

signals:
    // The sampled stage or done count changed since the last delivery.
    void progressed(int stage, quint64 done, quint64 total);
    // Once the job's thread ended and its last report was delivered.
    void finished();

private:
    void sample();
    void end();

    QThread *thread_ = nullptr;
    QTimer timer_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int32_t> stage_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::uint64_t last_done_ = UINT64_MAX;
    std::int32_t last_stage_ = -1;
};

}  // namespace kesh::launcher
