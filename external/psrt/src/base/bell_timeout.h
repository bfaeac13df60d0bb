#pragma once
// How long a bell wait lasts: SDL waits in whole milliseconds, so a time-out in microseconds is rounded
// up (a wait must never end before the caller's time-out).

#include <cstdint>

#include "psrt/os.h"

// -1 for no limit.
constexpr int32_t psrt_bell_wait_ms(uint32_t timeout_us) {
    if (timeout_us == PSRT_OS_WAIT_FOREVER) {
        return -1;
    }
    return static_cast<int32_t>((static_cast<uint64_t>(timeout_us) + 999) / 1000);
}
