#pragma once
// How many bytes of game data lie at a pointer the game hands the driver: the driver is told where a song,
// bank or effect list starts but rarely how long it is, so what it reads is bounded by the object holding it.

#include <cstddef>

// The bytes from `data` to the end of the unit global, the console's main memory or the scratchpad holding
// it; SIZE_MAX for memory the console's map does not hold (native buffers the host made itself).
size_t tesk_image_bytes_left(const void *data);
