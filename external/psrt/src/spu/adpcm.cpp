#include "spu/adpcm.h"

#include <algorithm>
#include <array>

#include "spu/registers.h"

namespace psrt::spu {

namespace {

// Prediction coefficients (positive, negative) in 64ths, by the block's three filter bits.
struct FilterPair {
    int32_t positive;
    int32_t negative;
};
constexpr std::array<FilterPair, 8> kFilters = {{{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60},
                                                 {0, 0}, {0, 0}, {0, 0}}};

}  // namespace

namespace {

// The nibbles sit in the top four bits of a word, so one arithmetic shift both sign-extends and scales them.
template <bool kPredict>
void decode_nibbles(const uint8_t *data, uint32_t right_shift, bool sign_only, FilterPair f, int32_t &h1, int32_t &h2,
                    int16_t *out) {
    for (unsigned i = 0; i < kAdpcmBlockSamples / 2; ++i) {
        const uint32_t byte = data[i];
        const uint32_t nibbles[2] = {byte << 28, (byte & 0xF0) << 24};  // low nibble first
        for (uint32_t top : nibbles) {
            int32_t raw = static_cast<int32_t>(top) >> right_shift;
            if (sign_only) {
                // Shifts 13 to 15 are not real scales: the hardware leaves only the sign, as -128 or 0.
                raw = raw < 0 ? -128 : 0;
            }
            int32_t sample = raw;
            if constexpr (kPredict) {
                sample = std::clamp(raw + ((((f.positive * h1) >> 5) + ((f.negative * h2) >> 5)) >> 1), -0x8000, 0x7FFF);
            }
            h2 = h1;
            h1 = sample;
            *out++ = static_cast<int16_t>(sample);
        }
    }
}

}  // namespace

void adpcm_decode_block(const uint8_t block[kAdpcmBlockBytes], int16_t &hist1, int16_t &hist2,
                        int16_t out[kAdpcmBlockSamples]) {
    const AdpcmBlockHeader header{block[0], block[1]};
    const FilterPair f = kFilters[header.filter()];
    const uint32_t shift = header.shift();
    const bool sign_only = shift > 12;
    // sign-extended nibble << (12 - shift) is the nibble at the top of the word >> (16 + shift).
    const uint32_t right_shift = 16 + (sign_only ? 0 : shift);
    int32_t h1 = hist1;
    int32_t h2 = hist2;
    // A filter without prediction needs no history and no clamp: a scaled nibble always fits 16 bits.
    if (f.positive == 0 && f.negative == 0) {
        decode_nibbles<false>(block + 2, right_shift, sign_only, f, h1, h2, out);
    } else {
        decode_nibbles<true>(block + 2, right_shift, sign_only, f, h1, h2, out);
    }
    hist1 = static_cast<int16_t>(h1);
    hist2 = static_cast<int16_t>(h2);
}

}  // namespace psrt::spu
