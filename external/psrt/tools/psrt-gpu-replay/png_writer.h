#pragma once
// A PNG file of 8-bit RGB pixels: one IDAT chunk, every row with filter type 0.

#include <cstdint>
#include <string>

namespace replay {

// The whole file; empty when compression fails.
std::string encode_png_rgb(const uint8_t *rgb, uint32_t width, uint32_t height);

}  // namespace replay
