#pragma once
// PCG32 (64-bit state, 32-bit output, XSH RR output) as the PCG family's reference implementation has
// it: the generator behind "kesh.random", whose whole sequence follows from its seed.

#include <cstdint>

namespace kesh::mods {

struct Pcg32 {
    static constexpr uint64_t kMultiplier = 0x5851F42D4C957F2DULL;
    // "kesh-nat", the first eight characters of "kesh-native" read big-endian: every script generator
    // runs on this one stream and differs only by its seed.
    static constexpr uint64_t kStream = 0x6B6573682D6E6174ULL;

    uint64_t state = 0;
    uint64_t increment = 1;  // always odd

    // The reference seeding with the seed as initial state and `stream` as stream selector.
    static constexpr Pcg32 seeded(uint64_t seed, uint64_t stream = kStream) {
        Pcg32 generator{0, (stream << 1) | 1};
        generator.next();
        generator.state += seed;
        generator.next();
        return generator;
    }

    constexpr uint32_t next() {
        const uint64_t old = state;
        state = old * kMultiplier + increment;
        const auto x = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const auto r = static_cast<uint32_t>(old >> 59);
        return (x >> r) | (x << ((32 - r) & 31));
    }
};

static_assert(Pcg32::seeded(0).increment == 0xD6CAE6D05ADCC2E9ULL);

}  // namespace kesh::mods
