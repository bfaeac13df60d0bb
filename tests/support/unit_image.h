#pragma once
// A unit's console image for fixtures: bytes placed by console address, from the unit's load address on.

#include "tests/support/bytes.h"

#include <cstdint>

namespace kesh::test {

class UnitImage {
public:
    UnitImage(uint32_t vram, uint32_t size);

    UnitImage &u8(uint32_t address, uint8_t v);
    UnitImage &u16(uint32_t address, uint16_t v);
    UnitImage &u32(uint32_t address, uint32_t v);
    UnitImage &bytes(uint32_t address, const void *data, size_t size);
    UnitImage &fill(uint32_t address, size_t count, uint8_t value);
    // Deterministic pseudo-random bytes, for rows whose content only has to come back unchanged.
    UnitImage &noise(uint32_t address, size_t count, uint64_t seed);
    // A primitive's header word: its length in words in the top byte, the low 24 bits of the next
    // primitive's console address (or 0xFFFFFF, the end of a chain) below it.
    UnitImage &tag(uint32_t address, uint8_t words, uint32_t next);

    uint32_t vram() const { return vram_; }
    uint32_t end() const { return vram_ + static_cast<uint32_t>(data_.size()); }
    uint8_t *data() { return data_.data(); }
    const Bytes &image() const { return data_; }
    // The bytes at [address, address + size), zero where they lie past the image end.
    Bytes range(uint32_t address, size_t size) const;

private:
    uint8_t *at(uint32_t address, size_t size);

    uint32_t vram_;
    Bytes data_;
};

}  // namespace kesh::test
