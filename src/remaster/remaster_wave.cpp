/*
 * Reads recordings out of a PSB sound archive: wave_chunks finds the format record and the
 * samples, and the WaveFormat accessors then decode single fields from the record on demand. The
 * accessors check no lengths, so wave_chunks insists on the 16 base bytes first.
 */
#include "src/remaster/remaster_wave.h"

#include "src/core/little_endian.h"

namespace kesh::remaster {

uint16_t WaveFormat::tag() const { return le::read_u16(record + kTagAt); }
uint16_t WaveFormat::channels() const { return le::read_u16(record + kChannelsAt); }
uint32_t WaveFormat::rate() const { return le::read_u32(record + kRateAt); }
uint16_t WaveFormat::align() const { return le::read_u16(record + kAlignAt); }
uint16_t WaveFormat::bits() const { return le::read_u16(record + kBitsAt); }
uint16_t WaveFormat::block_frames() const { return le::read_u16(record + kBlockFramesAt); }
uint16_t WaveFormat::pair_count() const { return le::read_u16(record + kPairCountAt); }
// Index 3, the second value of pair 1, is read at byte 22 + 2 * 3 = 28.
int16_t WaveFormat::coefficient(unsigned index) const { return le::read_s16(record + kPairsAt + 2 * index); }

bool wave_chunks(const KeshPsb &psb, uint64_t arch_data, WaveChunks *out) {
    uint64_t fmt = 0, data = 0;
    const uint8_t *record = nullptr, *samples = nullptr;
    uint64_t record_size = 0, samples_size = 0;
    // Each step needs the one before it, and `out` is written only after all have succeeded.
    if (kesh_psb_member(&psb, arch_data, "fmt", &fmt) != 0 ||
        kesh_psb_chunk(&psb, fmt, &record, &record_size) != 0 || record_size < WaveFormat::kBaseBytes ||
        kesh_psb_member(&psb, arch_data, "data", &data) != 0 ||
        kesh_psb_chunk(&psb, data, &samples, &samples_size) != 0) {
        return false;
    }
    *out = WaveChunks{{record, record_size}, samples, samples_size};
    return true;
}

}  // namespace kesh::remaster
