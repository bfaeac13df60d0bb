/*
 * Supplies the process-wide clock: one stateless object, built on first use, that reads the system
 * clock on each call.
 */
#include "launcher/core/common/clock_provider.h"

#include <chrono>

namespace kesh::launcher {

namespace {

class SystemClockProvider final : public ClockProvider {
public:
    std::int64_t now_unix_seconds() const override {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        // The cast drops the fraction: 12.9 s gives 12.
        return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    }
};

}  // namespace

const ClockProvider &ClockProvider::system() {
    static const SystemClockProvider clock;
    return clock;
}

}  // namespace kesh::launcher
