#pragma once
// GPU command words as the library encodes them and the decoder reads them back.

#include <array>
#include <cstdint>

namespace psrt::gpu {

// Command codes: the top byte of a command word.
enum GpuCode : uint32_t {
    GPU_NOP = 0x00,
    GPU_CACHE_FLUSH = 0x01,
    GPU_FILL = 0x02,
    GPU_PRIMITIVE_FIRST = 0x20,
    GPU_PRIMITIVE_LAST = 0x7F,
    GPU_COPY = 0x80,
    GPU_LOAD = 0xA0,
    GPU_STORE = 0xC0,
    GPU_TEXPAGE = 0xE1,
    GPU_TEXTURE_WINDOW = 0xE2,
    GPU_AREA_START = 0xE3,
    GPU_AREA_END = 0xE4,
    GPU_OFFSET = 0xE5,
    GPU_MASK = 0xE6,
};

constexpr uint32_t command_code(uint32_t word) { return word >> 24; }
constexpr uint32_t command_word(uint32_t code) { return code << 24; }

// Display commands (the library's `ctl`): a selector in bits 24-29.
enum GpuDisplaySelector : uint32_t {
    DISPLAY_RESET = 0x00,
    DISPLAY_ENABLE = 0x03,
    DISPLAY_AREA = 0x05,
    DISPLAY_HORIZONTAL_RANGE = 0x06,
    DISPLAY_VERTICAL_RANGE = 0x07,
    DISPLAY_MODE = 0x08,
};

constexpr uint32_t display_selector(uint32_t cmd) { return (cmd >> 24) & 0x3F; }

// The fields of a primitive's first word.
struct PrimitiveWord {
    uint32_t raw = 0;

    static constexpr uint32_t kRawTextureBit = 0x0100'0000;
    static constexpr uint32_t kSemiTransparentBit = 0x0200'0000;
    static constexpr uint32_t kTexturedBit = 0x0400'0000;
    static constexpr uint32_t kQuadBit = 0x0800'0000;        // polygons: four points
    static constexpr uint32_t kGouraudBit = 0x1000'0000;
    static constexpr uint32_t kLinePointsMask = 0x0C00'0000;  // lines: 2, 2, 3 or 4 points
    static constexpr uint32_t kRectSizeMask = 0x1800'0000;    // rectangles: free, 1, 8 or 16
    static constexpr uint32_t kKindMask = 0xE000'0000;        // polygon, line or rectangle
    static constexpr uint32_t kPolygonKind = 0x2000'0000;
    static constexpr uint32_t kLineKind = 0x4000'0000;
    static constexpr uint32_t kRectangleKind = 0x6000'0000;

    // Points of a line by its point bits, as the library's records give them; the last two add a closing word.
    static constexpr std::array<int, 4> kLinePoints = {2, 2, 3, 4};
    // Rectangle sides by the size bits; 0 takes the size from the record.
    static constexpr std::array<int, 4> kRectSizes = {0, 1, 8, 16};

    uint32_t kind() const { return raw & kKindMask; }
    bool raw_texture() const { return raw & kRawTextureBit; }
    bool semi_transparent() const { return raw & kSemiTransparentBit; }
    bool textured() const { return raw & kTexturedBit; }
    bool quad() const { return raw & kQuadBit; }
    bool gouraud() const { return raw & kGouraudBit; }
    uint32_t line_point_bits() const { return (raw & kLinePointsMask) >> 26; }
    int line_points() const { return kLinePoints[line_point_bits()]; }
    bool free_size() const { return (raw & kRectSizeMask) == 0; }
    int rect_size() const { return kRectSizes[(raw & kRectSizeMask) >> 27]; }
};

// A rectangle's two words: x (or w) in the low half, y (or h) in the high half.
constexpr uint32_t pack_xy(int x, int y) {
    return (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF);
}

}  // namespace psrt::gpu
