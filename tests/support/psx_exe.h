#pragma once
// A PS-X EXE file for fixtures: the console executable's 2,048-byte header followed by its program image.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/bytes.h"

namespace kesh::test {

struct PsxExe {
    static constexpr size_t kHeaderBytes = 2048;

    std::string magic = "PS-X EXE";  // written into the first 8 bytes, padded with zeros
    uint32_t entry = 0x80010000;     // initial program counter (0x10)
    uint32_t global_pointer = 0;     // (0x14)
    uint32_t load_address = 0x80010000;  // where the image goes (0x18)
    std::optional<uint32_t> declared_size;  // image size in the header (0x1C); default: the image's
    uint32_t stack = 0x801FFFF0;     // stack base (0x30)
    std::string region = "Sony Computer Entertainment Inc. for Japan area";  // the region line (0x4C)
    Bytes image;

    // The header and the image.
    Bytes bytes() const;
    void write(const std::filesystem::path &path) const { write_file(path, bytes()); }
};

}  // namespace kesh::test
