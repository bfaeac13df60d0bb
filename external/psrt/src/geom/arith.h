#pragma once
// The 32-bit integer steps of the geometry library, with the console's wrap-around and without the
// host compiler's undefined cases, and the copy of a matrix's elements.

#include <algorithm>
#include <cstdint>

namespace psrt::geom {

// v << n on the 32-bit word, for negative v as well.
inline int32_t shift_left(int32_t v, int n) { return static_cast<int32_t>(static_cast<uint32_t>(v) << n); }

// |v| as an unsigned value, so the most negative word has a magnitude too.
inline uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// The low 16 bits, signed.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// The low 32 bits of an exact value.
inline int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// a * b, wrapping.
inline int32_t multiply32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// a / b truncating towards zero, with the quotient's low 32 bits (the most negative word over -1 too).
inline int32_t divide32(int32_t a, int32_t b) { return wrap32(int64_t{a} / b); }

inline void copy_rotation(int16_t (&to)[3][3], const int16_t (&from)[3][3]) {
    std::copy(&from[0][0], &from[0][0] + 9, &to[0][0]);
}

}  // namespace psrt::geom
