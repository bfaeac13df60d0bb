#pragma once
// The whole coprocessor state as its 64 register words, for setting up and comparing cases.

#include <array>
#include <cstdint>
#include <random>

namespace psrt_gte_test {

using Registers = std::array<uint32_t, 64>;  // data 0-31, then control 0-31

// Every register through the register-read path.
Registers read_all();

// Puts the state back exactly: every register through the register-write path except those whose
// writes have side effects or none (SXYP, IRGB, ORGB, LZCR; LZCS rebuilds LZCR).
void load_state(const Registers &regs);

// All registers zero, LZCR 32: the state at start.
void clear_state();

// A state with random words, biased to values that reach the limits: small magnitudes, 16-bit
// bounds and full 32-bit words.
Registers random_state(std::mt19937_64 &rng);

inline constexpr uint32_t data(uint32_t idx) { return idx; }
inline constexpr uint32_t ctrl(uint32_t idx) { return 32 + idx; }

}  // namespace psrt_gte_test
