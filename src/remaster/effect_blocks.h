#pragma once
// The samples of an effect recording, a block at a time: MS-ADPCM blocks decoded into 16-bit samples.
#include <cstdint>

#include "src/remaster/effect_recordings.h"

namespace kesh::remaster {

// Samples one decoded block can hold: up to 4,096 frames of two channels.
inline constexpr int kBlockSamples = 8192;

// Decodes block `block` of the MS-ADPCM recording into `out` (block_frames × channels samples, channels
// interleaved). A block whose header lies outside the data is silence; a short block decodes as far as its
// bytes go and the rest is silence.
void decode_adpcm_block(const Effect &effect, int64_t block, int16_t out[kBlockSamples]);

}  // namespace kesh::remaster
