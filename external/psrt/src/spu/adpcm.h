#pragma once
// The sound processor's ADPCM blocks: 16 bytes (shift and filter, flags, 28 four-bit samples).

#include <cstdint>

namespace psrt::spu {

constexpr unsigned kAdpcmBlockBytes = 16;
constexpr unsigned kAdpcmBlockSamples = 28;

// Decodes one block into 28 samples; hist1 and hist2 (newest first) carry the filter history from block to
// block and are updated.
void adpcm_decode_block(const uint8_t block[kAdpcmBlockBytes], int16_t &hist1, int16_t &hist2,
                        int16_t out[kAdpcmBlockSamples]);

}  // namespace psrt::spu
