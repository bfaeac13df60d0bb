#pragma once
// The sound processor's Gaussian interpolation weights.

#include <array>
#include <cstdint>

namespace psrt::spu {

// Row i (the pitch counter's fraction, in 256ths) holds the four weights for the window's samples, oldest
// to newest, in 32768ths.
extern const std::array<std::array<int16_t, 4>, 256> spu_gauss_tbl;

}  // namespace psrt::spu
