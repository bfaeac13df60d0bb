#pragma once
// A fuzz input read from its front, for the records' targets: what it lacks reads as zeros, so a short input
// still fills every table and record it is asked for.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

struct Input {
    const uint8_t *data;
    size_t size;

    void take(void *out, size_t n) {
        const size_t k = std::min(n, size);
        std::memset(out, 0, n);
        std::memcpy(out, data, k);
        data += k;
        size -= k;
    }
    uint8_t byte() {
        uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    uint16_t half() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

}  // namespace fuzz
