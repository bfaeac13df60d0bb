#pragma once
// Native records of the world-map-sized benchmark unit that the unit tests do not declare already.

#include <cstdint>

struct BenchQuad {
    void *tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    int16_t x1, y1;
    uint8_t u1, v1;
    uint16_t tpage;
    int16_t x2, y2;
    uint8_t u2, v2;
    uint16_t pad2;
    int16_t x3, y3;
    uint8_t u3, v3;
    uint16_t pad3;
};

struct BenchActor {
    int32_t x;
    uint8_t middle[56];
    int32_t frame_status;
    uintptr_t frame_data;
    int32_t work_x, work_y, work_z, unused_50;
};
