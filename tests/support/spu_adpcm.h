#pragma once
// Sound-processor ADPCM fixtures: 16-byte blocks (shift and filter, flags, 28 four-bit samples), a small
// encoder from PCM, and the 48-byte "VAGp" header that other tools read such streams with.

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

// Block flag bits.
constexpr uint8_t kAdpcmLoopEnd = 0x01;
constexpr uint8_t kAdpcmLoopRepeat = 0x02;
constexpr uint8_t kAdpcmLoopStart = 0x04;

// One block from its fields; nibbles are -8..7, low nibble first in each byte.
Bytes adpcm_block(uint8_t shift, uint8_t filter, uint8_t flags, const std::array<int8_t, 28> &nibbles);

// Encodes PCM (padded with zeros to whole blocks) with the given filter (0..4) in every block, choosing
// each block's shift for the least error against the hardware's decoding. flags[i] (when given) are block
// i's flags.
Bytes adpcm_encode(const std::vector<int16_t> &pcm, uint8_t filter, const std::vector<uint8_t> &flags = {});

// A mono "VAGp" file around headerless ADPCM data.
Bytes vag_file(const Bytes &adpcm, uint32_t sample_rate);

}  // namespace kesh::test
