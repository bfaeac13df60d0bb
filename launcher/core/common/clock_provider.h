#pragma once
// The current time, behind an interface so that record builders can be given a fixed clock.

#include <cstdint>

namespace kesh::launcher {

class ClockProvider {
public:
    virtual ~ClockProvider() = default;
    // Seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
    virtual std::int64_t now_unix_seconds() const = 0;

    // The process-wide clock over the system clock; lives for the whole process.
    static const ClockProvider &system();
};

}  // namespace kesh::launcher
