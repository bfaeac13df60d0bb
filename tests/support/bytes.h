#pragma once
// Byte buffers for fixtures: a writer with little- and big-endian helpers and file helpers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    ByteWriter &u8(uint8_t v);
    ByteWriter &u16le(uint16_t v);
    ByteWriter &u32le(uint32_t v);
    ByteWriter &u64le(uint64_t v);
    ByteWriter &u16be(uint16_t v);
    ByteWriter &u32be(uint32_t v);
    ByteWriter &bytes(const void *data, size_t size);
    ByteWriter &bytes(const Bytes &data) { return bytes(data.data(), data.size()); }
    // The text's bytes, without a terminator.
    ByteWriter &text(std::string_view s) { return bytes(s.data(), s.size()); }
    // The text's bytes padded with zero bytes (or cut) to exactly `width` bytes.
    ByteWriter &fixed_text(std::string_view s, size_t width);
    ByteWriter &fill(size_t count, uint8_t value = 0);
    // Zero bytes up to the next multiple of `alignment`.
    ByteWriter &align(size_t alignment);

    // Overwrites already written bytes at `offset`.
    ByteWriter &put_u16le(size_t offset, uint16_t v);
    ByteWriter &put_u32le(size_t offset, uint32_t v);

    size_t size() const { return data_.size(); }
    const Bytes &data() const { return data_; }
    Bytes take() { return std::move(data_); }

private:
    Bytes data_;
};

uint16_t read_u16le(const uint8_t *p);
uint32_t read_u32le(const uint8_t *p);

// Deterministic pseudo-random bytes for property tests and benchmarks.
Bytes random_bytes(size_t size, uint64_t seed);
// Deterministic text-like bytes: words of a small vocabulary with spaces and line ends, for compressors.
Bytes word_text(size_t size, uint64_t seed);

Bytes read_file(const std::filesystem::path &path);
void write_file(const std::filesystem::path &path, const void *data, size_t size);
inline void write_file(const std::filesystem::path &path, const Bytes &data) {
    write_file(path, data.data(), data.size());
}
inline void write_file(const std::filesystem::path &path, std::string_view text) {
    write_file(path, text.data(), text.size());
}
std::string read_text(const std::filesystem::path &path);

}  // namespace kesh::test
