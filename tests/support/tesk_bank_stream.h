#pragma once
// A TESK instrument bank as the disc streams it: the 64-byte bank header, the articulations (16 bytes each)
// and then the samples; whole, or cut into the pieces the game feeds the driver.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct TeskBankStream {
    static constexpr size_t kHeaderBytes = 64;
    static constexpr size_t kArticulationBytes = 16;

    std::string magic = "TESK";  // the first 4 bytes, padded with zeros
    uint16_t id = 7;
    uint32_t spu_dest_addr = 0x20000;  // where the samples go in sound memory
    uint32_t bank_id = 16;             // the first articulation slot
    std::optional<uint32_t> declared_articulations;  // the header's count; default: the articulations'
    std::optional<uint32_t> declared_sample_size;    // the header's size; default: the samples'
    // Sample address and loop address (relative to the bank's samples), envelope word, pitch word.
    std::vector<std::array<uint32_t, 4>> articulations = {{0x00, 0x10, 0x80FF1F00, 0x1000},
                                                          {0x20, 0x30, 0x80FF1F00, 0x0800}};
    Bytes samples = random_bytes(96, 11);

    // The header, the articulations and the samples.
    Bytes bytes() const;
    // The stream cut into pieces of `size` bytes, the last one holding the rest.
    std::vector<Bytes> pieces(size_t size) const;
};

}  // namespace kesh::test
