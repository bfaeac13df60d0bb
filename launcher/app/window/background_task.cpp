/*
 * Runs one job at a time on its own thread and reports its progress by polling. The job stores its
 * numbers in atomics, and a timer on the owner's thread samples them, so a job that reports very
 * often cannot flood the event loop with signals. `end` closes each run and makes room for the
 * next.
 */
#include "launcher/app/window/background_task.h"

#include <QThread>
#include <utility>

namespace kesh::launcher {

BackgroundTask::BackgroundTask(QObject *parent) : QObject(parent) {
    timer_.setInterval(sample_interval_ms);
    connect(&timer_, &QTimer::timeout, this, &BackgroundTask::sample);
}

BackgroundTask::~BackgroundTask() {
    // Cancelling only sets a flag, so the wait below lasts until the job returns.
    cancel_ = true;
    if (thread_ != nullptr) {
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
    }
}

bool BackgroundTask::start(Work work) {
    // Cleared only by `end`, from the event loop: right after `wait` a new start is still refused.
    if (thread_ != nullptr) {
        return false;
    }
    cancel_ = false;
    stage_ = 0;
    done_ = 0;
    total_ = 0;
    // The first sample always delivers.
    last_done_ = UINT64_MAX;
    last_stage_ = -1;
    thread_ = QThread::create([this, work = std::move(work)] {
        // The sampler needs no consistent triple, so the three stores take no lock.
        const Progress progress(
            [this](Progress::Stage stage, std::uint64_t done, std::uint64_t total) {
                stage_.store(std::int32_t(stage), std::memory_order_relaxed);
                total_.store(total, std::memory_order_relaxed);
                done_.store(done, std::memory_order_relaxed);
            },
            &cancel_);
        work(progress);
    });
    // This object lives on the GUI thread, so the end handler runs there.
    connect(thread_, &QThread::finished, this, &BackgroundTask::end);
    timer_.start();
    thread_->start();
    return true;
}

void BackgroundTask::cancel() { cancel_ = true; }

void BackgroundTask::wait() {
    if (thread_ != nullptr) {
        thread_->wait();
    }
}

void BackgroundTask::sample() {
    const std::int32_t stage = stage_.load(std::memory_order_relaxed);
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    // A change of the total alone is not reported.
    if (stage == last_stage_ && done == last_done_) {
        return;
    }
    last_stage_ = stage;
    last_done_ = done;
    emit progressed(stage, done, total_.load(std::memory_order_relaxed));
}

void BackgroundTask::end() {
    timer_.stop();
    sample();  // the job's last report
    thread_->deleteLater();
    // Cleared before the signal, so that a slot on `finished` can start the next job.
    thread_ = nullptr;
    emit finished();
}

}  // namespace kesh::launcher
