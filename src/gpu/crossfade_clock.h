#pragma once
// The room crossfade's clock, apart so that tests set the time.

#include <cstdint>

// Milliseconds since start.
uint64_t kesh_crossfade_now_ms();
