#pragma once
// Little-endian words of console bytes: the one reader (and writer) of game data on the host side. The
// pointer forms read bytes the caller has already bounded; the span forms check that the word lies wholly
// inside the bytes and give nothing when it does not.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kesh::le {

constexpr uint16_t read_u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t read_u32(const uint8_t *p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr int16_t read_s16(const uint8_t *p) { return static_cast<int16_t>(read_u16(p)); }
constexpr int32_t read_s32(const uint8_t *p) { return static_cast<int32_t>(read_u32(p)); }

constexpr void write_u16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr void write_u32(uint8_t *p, uint32_t v) {
    write_u16(p, static_cast<uint16_t>(v));
    write_u16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Whether `size` bytes at `offset` lie inside `bytes`, without overflowing on a huge offset.
constexpr bool fits(std::span<const uint8_t> bytes, size_t offset, size_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

constexpr std::optional<uint16_t> read_u16(std::span<const uint8_t> bytes, size_t offset) {
    return fits(bytes, offset, 2) ? std::optional<uint16_t>(read_u16(bytes.data() + offset)) : std::nullopt;
}

constexpr std::optional<uint32_t> read_u32(std::span<const uint8_t> bytes, size_t offset) {
    return fits(bytes, offset, 4) ? std::optional<uint32_t>(read_u32(bytes.data() + offset)) : std::nullopt;
}

}  // namespace kesh::le
