#pragma once
// The small vectors the field's records and services pass around: positions and displacements in map
// units × 256, and points of 16-bit screen or map coordinates.

#include <cstdint>

struct Vec3i {
    int32_t x;
    int32_t y;
    int32_t z;
};

struct Vec2s {
    int16_t x;
    int16_t y;
};

static_assert(sizeof(Vec3i) == 12 && sizeof(Vec2s) == 4);
