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

void adpcm_decode_block(const uint8_t block[kAdpcmBlockBytes], int16_t &hist1, int16_t &hist2,
                        int16_t out[kAdpcmBlockSamples]) {
    const AdpcmBlockHeader header{block[0], block[1]};
    const FilterPair f = kFilters[header.filter()];
    const uint32_t shift = header.shift();
    int32_t h1 = hist1;
    int32_t h2 = hist2;
    for (unsigned n = 0; n < kAdpcmBlockSamples; ++n) {
        const uint32_t nibble = (block[2 + n / 2] >> ((n & 1) * 4)) & 0xF;
        int32_t raw;
        if (shift <= 12) {
            raw = (static_cast<int32_t>(nibble << 28) >> 28) * (1 << (12 - shift));
        } else {
            // Shifts 13 to 15 are not real scales: the hardware leaves only the sign, as -128 or 0.
            raw = nibble >= 8 ? -128 : 0;
        }
        const int32_t predicted = (((f.positive * h1) >> 5) + ((f.negative * h2) >> 5)) >> 1;
        const int32_t sample = std::clamp(raw + predicted, -0x8000, 0x7FFF);
        h2 = h1;
        h1 = sample;
        out[n] = static_cast<int16_t>(sample);
    }
    hist1 = static_cast<int16_t>(h1);
    hist2 = static_cast<int16_t>(h2);
}

}  // namespace psrt::spu
