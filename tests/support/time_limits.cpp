/*
 * Works out the factor once per process, from the environment if it holds a usable number and
 * otherwise from the build, and applies it to millisecond limits.
 */
#include "tests/support/time_limits.h"

#include <cstdlib>
#include <limits>

#ifndef KESH_TEST_TIME_FACTOR
#define KESH_TEST_TIME_FACTOR 1
#endif

namespace kesh::test {

int time_factor() {
    static const int factor = [] {
        const char *text = std::getenv("KESH_TEST_TIME_FACTOR");
        if (text != nullptr && *text != '\0') {
            char *end = nullptr;
            const long value = std::strtol(text, &end, 10);
            // The whole text must be a number from 1 to 100; "5x", "0" and "101" all leave the
            // build's factor in force.
            if (*end == '\0' && value >= 1 && value <= 100) {
                return static_cast<int>(value);
            }
        }
        return KESH_TEST_TIME_FACTOR;
    }();
    return factor;
}

int scaled_ms(int limit_ms) {
    // Multiplied in the wider type, so that a large limit is capped at the int maximum instead of
    // overflowing.
    const long long ms = static_cast<long long>(limit_ms) * time_factor();
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

}  // namespace kesh::test
