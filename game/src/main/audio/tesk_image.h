#pragma once
// How many bytes of game data lie at a pointer the game hands the driver: the driver is told where a song,
// bank or effect list starts but rarely how long it is, so what it reads is bounded by the object holding it.

#include <cstddef>

// The bytes from `data` to the end of the object holding it (tesk_data_holding: a unit row or image, the
// console's main memory or the scratchpad); SIZE_MAX elsewhere (native buffers the host made itself).
size_t tesk_image_bytes_left(const void *data);
