#include "tests/support/unit_image.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace kesh::test {

UnitImage::UnitImage(uint32_t vram, uint32_t size) : vram_(vram), data_(size, 0) {}

uint8_t *UnitImage::at(uint32_t address, size_t size) {
    if (address < vram_ || address - vram_ > data_.size() || data_.size() - (address - vram_) < size) {
        throw std::out_of_range("unit image: " + std::to_string(size) + " bytes at " + std::to_string(address) +
                                " lie outside the image");
    }
    return data_.data() + (address - vram_);
}

UnitImage &UnitImage::u8(uint32_t address, uint8_t v) { return bytes(address, &v, 1); }

UnitImage &UnitImage::u16(uint32_t address, uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return bytes(address, b, sizeof b);
}

UnitImage &UnitImage::u32(uint32_t address, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return bytes(address, b, sizeof b);
}

UnitImage &UnitImage::bytes(uint32_t address, const void *data, size_t size) {
    std::memcpy(at(address, size), data, size);
    return *this;
}

UnitImage &UnitImage::fill(uint32_t address, size_t count, uint8_t value) {
    std::memset(at(address, count), value, count);
    return *this;
}

UnitImage &UnitImage::noise(uint32_t address, size_t count, uint64_t seed) {
    const Bytes b = random_bytes(count, seed);
    return bytes(address, b.data(), b.size());
}

UnitImage &UnitImage::tag(uint32_t address, uint8_t words, uint32_t next) {
    return u32(address, static_cast<uint32_t>(words) << 24 | (next & 0xFFFFFF));
}

Bytes UnitImage::range(uint32_t address, size_t size) const {
    Bytes out(size, 0);
    for (size_t i = 0; i < size; ++i) {
        const uint64_t a = uint64_t{address} + i;
        if (a >= vram_ && a - vram_ < data_.size()) {
            out[i] = data_[a - vram_];
        }
    }
    return out;
}

}  // namespace kesh::test
