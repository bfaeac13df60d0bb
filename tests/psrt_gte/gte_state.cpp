/*
 * Captures, restores and generates coprocessor states through the public register calls, so a
 * state taken with read_all can be put back with load_state and a command run again from the same
 * start.
 */
#include "tests/psrt_gte/gte_state.h"

#include "psrt/gte.h"

namespace psrt_gte_test {

Registers read_all() {
    Registers r{};
    for (uint32_t i = 0; i < 32; ++i) {
        r[i] = Psrt_GteDataRead(i);
        r[32 + i] = Psrt_GteCtrlRead(i);
    }
    return r;
}

void load_state(const Registers &regs) {
    for (uint32_t i = 0; i < 32; ++i) {
        const auto reg = static_cast<GteData>(i);
        // Writing SXYP here would push the FIFO just loaded from registers 12 to 14, leaving
        // SXY1's value in SXY0.
        if (reg != GteData::SXYP && reg != GteData::IRGB && reg != GteData::ORGB && reg != GteData::LZCR) {
            Psrt_GteDataWrite(i, regs[i]);
        }
        Psrt_GteCtrlWrite(i, regs[32 + i]);
    }
}

void clear_state() { load_state(Registers{}); }

Registers random_state(std::mt19937_64 &rng) {
    Registers r{};
    for (uint32_t &w : r) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        switch (rng() % 6) {
        case 0: w = bits; break;
        // The remainder is 0 to 0x2000, so the word is a signed value from -0x1000 to 0x1000, both
        // ends included.
        case 1: w = static_cast<uint32_t>(static_cast<int32_t>(bits % 0x2001) - 0x1000); break;
        case 2: w = (bits & 0x7FFF) | ((bits >> 16) & 0x7FFF) << 16; break;
        case 3: w = static_cast<uint32_t>(static_cast<int16_t>(bits)); break;
        case 4: w = bits & 0xFFFF; break;
        default: {
            static constexpr uint32_t kEdges[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x1000, 0x7FFFFFFF, 0x80000000,
                                                  0xFFFFFFFF, 0x00010000, 0x7FFF7FFF, 0x80008000};
            w = kEdges[bits % std::size(kEdges)];
            break;
        }
        }
    }
    return r;
}

}  // namespace psrt_gte_test
