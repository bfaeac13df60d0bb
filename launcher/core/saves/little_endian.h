#pragma once
// The little-endian numbers of memory-card images and save files, read in place.

#include <cstdint>

namespace kesh::launcher::saves {

inline std::uint16_t read_u16le(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t read_u32le(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(read_u16le(p)) | static_cast<std::uint32_t>(read_u16le(p + 2)) << 16;
}

}  // namespace kesh::launcher::saves
