#pragma once
// A launcher files provider that holds the first opening of a chosen file, on whatever thread it comes,
// until the test lets it go, so that a test can act while a background job is known to stand there
// (cancel it, say). The hold gives up after a while, so a test that never lets go cannot hang.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/support/forwarding_files_provider.h"

namespace kesh::test {

class GatedFiles final : public ForwardingFilesProvider {
public:
    using Rule = std::function<bool(const path &)>;

    // Set before the job starts; read on the job's thread.
    Rule hold_read = [](const path &) { return false; };
    Rule hold_write = [](const path &) { return false; };

    ~GatedFiles() override { release(); }

    // The opening is being held.
    bool held() const { return held_; }
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

    std::unique_ptr<std::istream> open_read(const path &p, std::ios_base::openmode mode) override {
        hold_if(hold_read, p);
        return next().open_read(p, mode);
    }
    std::unique_ptr<std::ostream> open_write(const path &p, std::ios_base::openmode mode) override {
        hold_if(hold_write, p);
        return next().open_write(p, mode);
    }

private:
    void hold_if(const Rule &rule, const path &p) {
        if (used_ || !rule(p) || used_.exchange(true)) {
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        wake_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }

    std::atomic<bool> used_{false};
    std::atomic<bool> held_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};

}  // namespace kesh::test
