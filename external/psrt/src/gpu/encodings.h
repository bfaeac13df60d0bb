#pragma once
// The library's encodings of rectangles, environments and drawing state into GPU command words.

#include <cstdint>

#include "psrt/gpu_types.h"

namespace psrt::gpu {

// Every encoding is the 10-bit-coordinate form of a GPU of type 0 with 1024 x 512 of video memory.
inline constexpr int kVramWidth = 1024;
inline constexpr int kVramHeight = 512;

uint32_t area_start_word(int16_t x, int16_t y);
uint32_t area_end_word(int16_t x, int16_t y);  // (x, y) is the last pixel of the area
uint32_t offset_word(int16_t x, int16_t y);
uint32_t mode_word(int dfe, int dtd, int tpage);
uint32_t texture_window_word(const RECT &tw);
inline constexpr uint32_t kMaskWord = 0xE600'0000;

// How a DRAWENV's background clear is encoded: as a flat rectangle drawn relative to the offset
// (SetDrawEnv) or as a video-memory fill at the clip position (PutDrawEnv, DrawOTagEnv).
enum class BackgroundClear { Rectangle, Fill };
void encode_draw_env(DR_ENV *dr, const DRAWENV &env, BackgroundClear clear);

}  // namespace psrt::gpu
