#pragma once
// SHA-256 digests fed incrementally, and bytes as lower-case hexadecimal text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kesh::launcher {

class Sha256 {
public:
    Sha256();

    void update(const void *bytes, size_t length);
    // Pads and finishes the digest: 64 lower-case hex characters. The object is used up; it may
    // not be updated or finished again.
    std::string hex_digest();

private:
    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> buffer_;
    size_t buffered_ = 0;
    uint64_t total_bytes_ = 0;
};

// Two characters a byte, high nibble first.
std::string hex_text(const void *bytes, size_t length);

}  // namespace kesh::launcher
