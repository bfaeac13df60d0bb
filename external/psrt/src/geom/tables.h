#pragma once
// The geometry library's constant tables and the lookups that other parts of the library share.

#include <array>
#include <cstdint>

namespace psrt::geom {

struct SineCosine {
    int16_t sine;
    int16_t cosine;
};

// Entry i: 4096 * sin and cos of i / 4096 of a turn, to the nearest integer.
extern const std::array<SineCosine, 4096> rcossin_tbl;
// Entries 0..1024: the arctangent of i / 1024 in 1/4096 of a turn; 1025..1027 are 0.
extern const std::array<int16_t, 1028> ratan_tbl;
// Entry i: floor(4096 * sqrt((i + 64) / 64)).
extern const std::array<int16_t, 192> SQRT;
// Entries 0..191: floor(4096 * sqrt(64 / (i + 64))); 192..197 are 0.
extern const std::array<int16_t, 198> s_rsqrt_table;
// The words the reciprocal square root finds below its table for negative values.
extern const std::array<int16_t, 12> inv_sqrt_angle_words;

// Sine and cosine of an angle held in 16 bits: bit 15 makes it negative, whatever the higher bits say.
SineCosine rcossin(int32_t angle);

}  // namespace psrt::geom
