#pragma once
// Console pixels in the GPU's textures: a 16-bit word is three 5-bit channels (red in bits 0-4, green 5-9,
// blue 10-14) and the mask bit 15; on the GPU each channel takes 8 bits and the mask bit the whole alpha.

#include <cstdint>

namespace psrt::renderer {

struct ConsolePixel {
    uint16_t raw = 0;

    static constexpr uint16_t kChannelMask = 0x1F;
    static constexpr int kGreenShift = 5;
    static constexpr int kBlueShift = 10;
    static constexpr uint16_t kMaskBit = 0x8000;

    constexpr uint32_t red() const { return raw & kChannelMask; }
    constexpr uint32_t green() const { return (raw >> kGreenShift) & kChannelMask; }
    constexpr uint32_t blue() const { return (raw >> kBlueShift) & kChannelMask; }
    constexpr bool mask() const { return raw & kMaskBit; }
};

// 5 bits to 8 and back, rounded so that every 5-bit value survives the round trip.
constexpr uint8_t ExpandChannel(uint32_t v5) { return static_cast<uint8_t>((255 * v5 + 15) / 31); }
constexpr uint32_t ReduceChannel(uint32_t c8) { return (31 * c8 + 127) / 255; }
// The alpha byte that reads back as a set mask bit.
inline constexpr uint32_t kMaskAlphaThreshold = 128;

// One texel of an R8G8B8A8 texture as its four bytes in memory order, packed little-endian.
constexpr uint32_t EncodeRgba(uint16_t word) {
    const ConsolePixel p{word};
    return uint32_t{ExpandChannel(p.red())} | uint32_t{ExpandChannel(p.green())} << 8 |
           uint32_t{ExpandChannel(p.blue())} << 16 | (p.mask() ? 0xFF00'0000u : 0u);
}

constexpr uint16_t DecodeRgba(uint32_t rgba) {
    const uint32_t r = ReduceChannel(rgba & 0xFF);
    const uint32_t g = ReduceChannel((rgba >> 8) & 0xFF);
    const uint32_t b = ReduceChannel((rgba >> 16) & 0xFF);
    const bool mask = (rgba >> 24) >= kMaskAlphaThreshold;
    return static_cast<uint16_t>(r | g << ConsolePixel::kGreenShift | b << ConsolePixel::kBlueShift |
                                 (mask ? ConsolePixel::kMaskBit : 0));
}

}  // namespace psrt::renderer
