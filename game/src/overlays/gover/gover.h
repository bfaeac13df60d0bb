#pragma once
// The game-over screen, a sub-screen on top of the field.

#include <cstdint>

struct Tim;

void gover_show_screen(Tim *image_buffer, int32_t image_index, int32_t music_index, int32_t sfx_bank_index);
