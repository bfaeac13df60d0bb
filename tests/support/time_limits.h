#pragma once
// Limits on how long a test waits, for a child program or for an event, given for the plain build. A
// sanitizer build does the same work several times slower, so every such limit is multiplied by this
// build's factor: a limit stays far above the time the work takes, and the verdict never rests on the
// machine's speed.

#include <chrono>

namespace kesh::test {

// This build's factor: 1 in the plain build, more in the AddressSanitizer and ThreadSanitizer builds (the
// build sets it), or KESH_TEST_TIME_FACTOR when that names a whole number from 1 on (a program of this build
// that starts a program of a slower one, such as the replay comparison, is told the slower one's).
int time_factor();

// `limit` times this build's factor.
template <typename Rep, typename Period>
std::chrono::milliseconds scaled(std::chrono::duration<Rep, Period> limit) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(limit) * time_factor();
}

// `limit` in milliseconds times the factor, for interfaces that take an int (Qt's waits).
int scaled_ms(int limit_ms);

}  // namespace kesh::test
