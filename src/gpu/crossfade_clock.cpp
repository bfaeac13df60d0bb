/*
 * Reads the time from SDL, counted from SDL's own initialization.
 */
#include "src/gpu/crossfade_clock.h"

#include <SDL3/SDL_timer.h>

uint64_t kesh_crossfade_now_ms() { return SDL_GetTicks(); }
