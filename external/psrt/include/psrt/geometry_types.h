#pragma once
// The console's geometry records, shared by the coprocessor, the geometry library and game code.
// Fixed point 4.12: 4096 stands for 1.0. Angles: 4096 to the turn.

#include <cstddef>
#include <cstdint>

// Short vector: positions, normals (4.12) and angles.
struct SVECTOR {
    int16_t vx;
    int16_t vy;
    int16_t vz;
    int16_t pad;
};

// Long vector: translations and 32-bit results.
struct VECTOR {
    int32_t vx;
    int32_t vy;
    int32_t vz;
    int32_t pad;
};

// A 4.12 3x3 matrix, row-major (m[row][column]), with a translation. The light and colour matrices
// carry the background and far colours in `t`.
struct MATRIX {
    int16_t m[3][3];
    int32_t t[3];
};

// A colour; `cd` carries a primitive's code byte.
struct CVECTOR {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t cd;
};

// The console's layouts, which game data and packed copies rely on.
static_assert(sizeof(SVECTOR) == 8 && sizeof(VECTOR) == 16 && sizeof(CVECTOR) == 4);
static_assert(sizeof(MATRIX) == 32 && offsetof(MATRIX, t) == 20);
