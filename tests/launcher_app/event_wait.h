#pragma once
// Lets the event loop run until a condition holds, so queued signals and child processes can be waited for.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "tests/support/time_limits.h"

namespace kesh::test {

// True once `done` holds; false when `timeout_ms` (for the plain build, scaled) passed first.
inline bool run_events_until(const std::function<bool()> &done, int timeout_ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    const int limit = scaled_ms(timeout_ms);
    while (!done()) {
        if (clock.elapsed() > limit) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for a while, whatever happens.
inline void run_events_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace kesh::test
