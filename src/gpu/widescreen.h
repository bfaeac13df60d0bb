#pragma once
// Wide-screen fields: the user's switch, and the screens' per-frame decision whether a frame is wide. A
// wide frame asks the platform for a 426 x 240 output resolution, so it is drawn into a display canvas with
// 53 extra console pixels on each side, and the drawing code moves its full-screen primitives into them.
// Main thread only.

#include <cstdint>

inline constexpr int KESH_WIDESCREEN_ORIGINAL_WIDTH = 320;
inline constexpr int KESH_WIDESCREEN_WIDTH = 426;
inline constexpr int KESH_WIDESCREEN_MARGIN = 53;  // 426 = 320 + 2 x 53

// The switch, 0 or 1.
int kesh_native_widescreen_enabled();
// Stores the switch as 1 for any non-zero value, else 0, and returns it. The current frame stays as it is.
int kesh_native_widescreen_set_enabled(int enabled);
// A screen's frame starts: with `wide` the frame is wide when the display is the game's 320 x 240 and the
// layout has room for both margins. Returns this frame's margin, 53 or 0; a frame that is not wide leaves
// no output resolution requested.
int kesh_native_widescreen_begin_frame(int wide);
// 53 while the current frame is wide, else 0.
int kesh_native_widescreen_margin();
// A wide screen ends: the request is cleared.
void kesh_native_widescreen_reset();
// Widens a primitive that spans the console screen to span the wide canvas: of the `points` vertex words
// at index 1, 1 + stride, ..., an x at or left of 0 moves 53 left and one at or right of 320 moves 53
// right. Nothing without a wide frame.
void kesh_native_widescreen_stretch(uint32_t *words, int points, int stride);
