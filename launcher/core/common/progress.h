#pragma once
// The progress and cancellation channel of a long job, handed to it by const reference.

#include <atomic>
#include <cstdint>
#include <functional>

namespace kesh::launcher {

class Progress {
public:
    enum class Stage { CheckingImage = 0, Extracting = 1, VerifyingFiles = 2, CheckingFolder = 3, ImportingSaves = 4 };
    // `done` and `total` are counts in the unit the operation chooses.
    using Callback = std::function<void(Stage stage, std::uint64_t done, std::uint64_t total)>;

    Progress() = default;
    // Either may be empty; the flag belongs to whoever runs the job and is set from another thread.
    Progress(Callback callback, const std::atomic<bool> *cancel)
        : callback_(std::move(callback)), cancel_(cancel) {}

    void report(Stage stage, std::uint64_t done, std::uint64_t total) const {
        if (callback_) {
            callback_(stage, done, total);
        }
    }
    bool cancelled() const { return cancel_ != nullptr && cancel_->load(); }

private:
    Callback callback_;
    const std::atomic<bool> *cancel_ = nullptr;
};

}  // namespace kesh::launcher
