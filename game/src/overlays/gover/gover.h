#pragma once
// The game-over screen, a sub-screen on top of the field.

#include <cstddef>
#include <cstdint>

struct Tim;

// The room the caller gives for the picture resource: a 320 x 224 picture of 8-bit texels with its palette
// fills about 72 KiB of it.
inline constexpr size_t kGoverImageBufferBytes = 0x20000;

// The screen's fade: the picture's brightness, 0 to 128, and what is added to it each frame (4 while fading
// in, 0 while waiting for a press, -4 while fading out).
extern int32_t g_fade_level;
extern int32_t g_fade_step;

// Shows the screen and returns once it has faded out, with the world map as the field's next game state.
// `image_buffer` holds kGoverImageBufferBytes; a music index of -1 plays no song; an effect set index of -1
// loads and plays nothing, -2 plays effect 0 of the set already loaded, any other loads set 81 + index.
void gover_show_screen(Tim *image_buffer, int32_t image_index, int32_t music_index, int32_t sfx_bank_index);
