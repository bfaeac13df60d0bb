#pragma once
// SHA-1 digests fed in pieces: the identity hash of a disc image's data file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kesh::launcher {

class Sha1 {
public:
    Sha1();

    // Any number of calls in any piece sizes; only their concatenation matters.
    void update(const void *data, std::size_t size);
    // Pads and finishes the digest: 40 lower-case hex characters. Called once, last.
    std::string hex_digest();

private:
    void transform(const std::uint8_t *block);

    std::array<std::uint32_t, 5> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t total_bytes_ = 0;
};

}  // namespace kesh::launcher
