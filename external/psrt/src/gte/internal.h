#pragma once
// What the coprocessor's parts share inside this area, and the two projection paths that a test holds
// against each other.

#include <array>
#include <cstdint>

#include "psrt/gte.h"

namespace psrt::gte {

// FLAG with bit 31 set when any of the bits that count towards it is set.
uint32_t flag_with_summary(uint32_t flag);

// The reciprocal table of the projection's division, indexed by the top bits of the normalised depth.
extern const std::array<uint8_t, 257> unr_table;

// H / Z in 16.16 fixed point, limited to 0x1FFFF, by the console's table-driven reciprocal; sets the
// division-overflow bit when H is not below twice Z.
uint32_t unr_divide(uint32_t h, uint32_t z);

// RTPS and RTPT for any sf and lm, step by step, and the path specialised for sf = 1, lm = 0, which
// the command words take when they can. Both must leave every register identical.
void rtps_general(uint32_t cmd);
void rtpt_general(uint32_t cmd);
void rtps_fast();
void rtpt_fast();

}  // namespace psrt::gte
