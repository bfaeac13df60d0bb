#pragma once
// A fuzz target's input read front to back: past its end every byte reads 0, so a short input still runs
// the whole target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kesh::test {

struct FuzzReader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    // Copies up to `count` bytes into `to`; the rest of `to` keeps what it holds.
    void fill(void *to, size_t count) {
        const size_t n = std::min(count, size - std::min(at, size));
        std::memcpy(to, data + at, n);
        at += n;
    }
};

}  // namespace kesh::test
