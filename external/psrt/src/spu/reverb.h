#pragma once
// The console reverb: one instance runs at half rate per channel over its own work area in sound memory.

#include <cstdint>

#include "spu/spu_state.h"

namespace psrt::spu {

struct ReverbFrame {
    int32_t left;
    int32_t right;
};

// One frame of one instance; `ram` is the instance's own copy of sound memory, `ticks` the frame count.
ReverbFrame reverb_step(NativeReverb &rv, uint8_t *ram, int32_t in_left, int32_t in_right, const tagSpuControl &r,
                        uint32_t ticks);

}  // namespace psrt::spu
