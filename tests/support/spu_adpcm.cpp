/*
 * Encodes PCM to ADPCM by trying the possible shifts and samples and decoding each one as it goes.
 * adpcm_encode searches with decode_step, packs the winner through adpcm_block and carries the
 * decoded history into the next block. vag_file can then wrap the result in a header.
 */
#include "tests/support/spu_adpcm.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kesh::test {

namespace {

// Weights of the last two decoded samples, in 64ths: filter 1 predicts 60/64 of the previous one.
constexpr int kFilters[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

// The decoder's one step for shifts 0..12, which is all the encoder uses.
int decode_step(int nibble, int shift, int filter, int h1, int h2) {
    // A nibble of 7 gives 28672 at shift 0 and 7 at shift 12. Past 12 the shift count would be
    // negative.
    const int raw = nibble * (1 << (12 - shift));
    const int predicted = (((kFilters[filter][0] * h1) >> 5) + ((kFilters[filter][1] * h2) >> 5)) >> 1;
    return std::clamp(raw + predicted, -0x8000, 0x7FFF);
}

}  // namespace

Bytes adpcm_block(uint8_t shift, uint8_t filter, uint8_t flags, const std::array<int8_t, 28> &nibbles) {
    Bytes b(16, 0);
    b[0] = static_cast<uint8_t>((shift & 0xF) | ((filter & 7) << 4));
    b[1] = flags;
    for (size_t n = 0; n < 28; ++n) {
        // Masking keeps the two's complement bits, so -1 is stored as 0xF. Odd samples go to the
        // high half.
        b[2 + n / 2] |= static_cast<uint8_t>((nibbles[n] & 0xF) << ((n & 1) * 4));
    }
    return b;
}

Bytes adpcm_encode(const std::vector<int16_t> &pcm, uint8_t filter, const std::vector<uint8_t> &flags) {
    // Rounds up: 29 samples make two blocks, and empty input makes none.
    const size_t blocks = (pcm.size() + 27) / 28;
    ByteWriter out;
    int h1 = 0, h2 = 0;
    for (size_t b = 0; b < blocks; ++b) {
        long best_error = std::numeric_limits<long>::max();
        std::array<int8_t, 28> best{};
        int best_shift = 0, best_h1 = 0, best_h2 = 0;
        for (int shift = 0; shift <= 12; ++shift) {
            std::array<int8_t, 28> nib{};
            // Each trial restarts from the history the previous block really decoded to, not from
            // the source PCM, so encoder and decoder stay in step.
            int s1 = h1, s2 = h2;
            long error = 0;
            for (size_t n = 0; n < 28; ++n) {
                const size_t i = b * 28 + n;
                const int target = i < pcm.size() ? pcm[i] : 0;
                int chosen = 0, chosen_out = 0, chosen_err = std::numeric_limits<int>::max();
                for (int q = -8; q <= 7; ++q) {
                    const int o = decode_step(q, shift, filter, s1, s2);
                    // The strict comparison keeps the lowest nibble on a tie, and the one on the
                    // block's error keeps the lowest shift, so output is repeatable.
                    if (std::abs(o - target) < chosen_err) {
                        chosen_err = std::abs(o - target);
                        chosen = q;
                        chosen_out = o;
                    }
                }
                nib[n] = static_cast<int8_t>(chosen);
                error += chosen_err;
                s2 = s1;
                s1 = chosen_out;
            }
            if (error < best_error) {
                best_error = error;
                best = nib;
                best_shift = shift;
                best_h1 = s1;
                best_h2 = s2;
            }
        }
        // The next block's prediction must start from the winning shift's last two outputs, not
        // those of the last shift tried.
        h1 = best_h1;
        h2 = best_h2;
        out.bytes(adpcm_block(static_cast<uint8_t>(best_shift), filter, b < flags.size() ? flags[b] : 0, best));
    }
    return out.take();
}

Bytes vag_file(const Bytes &adpcm, uint32_t sample_rate) {
    ByteWriter w;
    // Header numbers are big-endian. These five fields take 20 bytes, and the 12 filler and 16
    // name bytes bring the header to 48.
    w.text("VAGp").u32be(0x20).u32be(0).u32be(static_cast<uint32_t>(adpcm.size())).u32be(sample_rate);
    w.fill(12).fixed_text("fixture", 16);
    w.bytes(adpcm);
    return w.take();
}

}  // namespace kesh::test
