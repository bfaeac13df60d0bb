#pragma once
// Native records of the world-map-sized benchmark unit that the unit tests do not declare already.

#include <cstdint>

struct BenchActor {
    int32_t x;
    uint8_t middle[56];
    int32_t frame_status;
    uintptr_t frame_data;
    int32_t work_x, work_y, work_z, unused_50;
};
