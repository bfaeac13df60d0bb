#pragma once
// Save files as the game writes them: 16,384 bytes beginning with the card-save mark "SC", a body,
// the checksum of the first 13,280 bytes at 13,280 and the magic number at 13,284. Each part can be
// spoiled on its own; the checksum is worked out last, over the bytes as they end up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/support/bytes.h"

namespace kesh::test {

class SaveFile {
public:
    static constexpr size_t file_bytes = 16'384;
    static constexpr size_t checksum_offset = 13'280;
    static constexpr size_t magic_offset = 13'284;
    static constexpr uint32_t save_magic = 0x004B5345;

    // A valid save whose body is pseudo-random bytes from `seed`.
    explicit SaveFile(uint64_t seed = 1);

    SaveFile &header(std::string_view two_bytes);
    SaveFile &byte(size_t offset, uint8_t value);
    // Stores this number instead of the right checksum.
    SaveFile &checksum(uint32_t value);
    SaveFile &magic(uint32_t value);
    // Cut or padded with zero bytes at the end, after the checksum is made.
    SaveFile &size(size_t bytes);

    Bytes bytes() const;

private:
    Bytes body_;
    std::optional<uint32_t> checksum_;
    uint32_t magic_ = save_magic;
    size_t size_ = file_bytes;
};

}  // namespace kesh::test
