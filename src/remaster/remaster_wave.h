#pragma once
// The recordings inside the remastered edition's sound archives: a node "archData" with a wave format
// record in its chunk "fmt" and the samples in its chunk "data". Every field is read from inside the
// chunk; a record too short for what is asked reads as absent.
#include <cstdint>

#include "src/remaster/psb.h"

namespace kesh::remaster {

// The wave format record's fields (little-endian), as far as the sound code reads them.
struct WaveFormat {
    static constexpr uint16_t kPcm = 1;
    static constexpr uint16_t kMsAdpcm = 2;
    static constexpr uint64_t kBaseBytes = 16;     // tag, channels, rate, bytes a second, alignment, bits
    static constexpr uint64_t kAdpcmBytes = 22;    // ... extra size, samples a block, coefficient pairs
    static constexpr uint64_t kPairBytes = 4;      // each pair: two signed 16-bit values
    static constexpr uint64_t kTagAt = 0, kChannelsAt = 2, kRateAt = 4, kAlignAt = 12, kBitsAt = 14;
    static constexpr uint64_t kBlockFramesAt = 18, kPairCountAt = 20, kPairsAt = 22;

    const uint8_t *record;
    uint64_t size;

    uint16_t tag() const;
    uint16_t channels() const;
    uint32_t rate() const;
    uint16_t align() const;
    uint16_t bits() const;
    // The MS-ADPCM fields; only for a record of at least kAdpcmBytes.
    uint16_t block_frames() const;
    uint16_t pair_count() const;
    // Coefficient `index` (0 first of pair 0, 1 second of pair 0, ...); the caller checks the record holds it.
    int16_t coefficient(unsigned index) const;
};

// The chunks of one recording.
struct WaveChunks {
    WaveFormat format;
    const uint8_t *data;
    uint64_t data_size;
};

// The "fmt" (at least 16 bytes) and "data" chunks below `arch_data`; false when either is missing.
bool wave_chunks(const KeshPsb &psb, uint64_t arch_data, WaveChunks *out);

}  // namespace kesh::remaster
