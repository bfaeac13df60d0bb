#pragma once
// What the queue needs of the decoder inside this area.

#include <cstdint>

#include "psrt/gpu_hooks.h"
#include "psrt/gpu_renderer.h"

namespace psrt::gpu {

// The installed renderer, or one that draws nothing.
PsrtRenderer &renderer();
// The remaster's hooks as installed (any may be null).
const KeshGpuHooks &hooks();

// Whether a packet whose first command code is `code` carries 32-bit words (else 64-bit entries).
bool packet_carries_words(uint8_t code);

}  // namespace psrt::gpu
