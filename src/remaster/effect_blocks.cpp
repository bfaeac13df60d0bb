/*
 * Decodes one MS-ADPCM block into interleaved 16-bit samples. Nothing is kept between calls: each
 * block's header supplies the starting state of its channels, so blocks can be decoded in any
 * order. That state goes into one Channel per channel, and every 4-bit code then passes through
 * expand, which yields a sample and advances the state for the next code.
 */
#include "src/remaster/effect_blocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "src/core/little_endian.h"

namespace kesh::remaster {

namespace {

// In 256ths, indexed by the raw code: 230 shrinks the delta to about 0.9 of itself, 768 triples
// it.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int32_t kMinDelta = 16;
// Keeps the delta's next adaptation (at most × 768) inside 32 bits on any run of codes.
constexpr int32_t kMaxDelta = INT_MAX / 768;
constexpr int kPredictors = 7;
constexpr int kHeaderBytesPerChannel = 7;  // predictor index, delta, first and second sample

struct Channel {
    int32_t coef1;
    int32_t coef2;
    int32_t delta;
    int32_t sample1;  // the newer
    int32_t sample2;
};

// With coefficients 256 and 0, sample1 100 and delta 16, code 0xF counts as -1 and gives 100 - 16
// = 84; the delta would fall to 14 and is held at 16.
int16_t expand(Channel &c, unsigned code) {
    const int32_t signed_code = (code & 0x8) != 0 ? static_cast<int32_t>(code) - 16 : static_cast<int32_t>(code);
    // Divided, not shifted: the prediction rounds toward zero.
    int64_t value = (int64_t{c.sample1} * c.coef1 + int64_t{c.sample2} * c.coef2) / 256;
    value += int64_t{signed_code} * c.delta;
    const auto sample = static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
    c.sample2 = c.sample1;
    c.sample1 = sample;
    c.delta = std::clamp((kAdaptation[code] * c.delta) >> 8, kMinDelta, kMaxDelta);
    return sample;
}

}  // namespace

void decode_adpcm_block(const Effect &effect, int64_t block, int16_t out[kBlockSamples]) {
    const int channels = effect.channels;
    const int64_t samples = int64_t{effect.block_frames} * channels;
    // Cleared before the bounds check, so the early return and a short block both leave silence.
    std::memset(out, 0, sizeof(int16_t) * static_cast<size_t>(std::min<int64_t>(samples, kBlockSamples)));
    const int64_t start = block * effect.align;
    const int64_t header = int64_t{kHeaderBytesPerChannel} * channels;
    if (block < 0 || start > int64_t{effect.size} || header > int64_t{effect.size} - start) {
        return;
    }
    const int64_t end = start + std::min<int64_t>(effect.align, int64_t{effect.size} - start);
    const uint8_t *p = effect.data + start;
    Channel ch[2] = {};
    for (int c = 0; c < channels; ++c) {
        // An index above 6 falls back to pair 0, keeping the coefficient lookup within seven
        // pairs.
        const int predictor = p[c] < kPredictors ? p[c] : 0;
        ch[c].coef1 = effect.coefs[2 * predictor];
        ch[c].coef2 = effect.coefs[2 * predictor + 1];
        ch[c].delta = le::read_s16(p + channels + 2 * c);
        ch[c].sample1 = le::read_s16(p + 3 * channels + 2 * c);
        ch[c].sample2 = le::read_s16(p + 5 * channels + 2 * c);
    }
    int64_t n = 0;
    // The older sample is played first, though the header stores it last.
    for (int c = 0; c < channels && n < samples; ++c) out[n++] = static_cast<int16_t>(ch[c].sample2);
    for (int c = 0; c < channels && n < samples; ++c) out[n++] = static_cast<int16_t>(ch[c].sample1);
    // Codes, high nibble first; with two channels the high nibble is the left one.
    for (int64_t at = start + header; at < end && n < samples; ++at) {
        const uint8_t byte = effect.data[at];
        out[n] = expand(ch[n % channels], byte >> 4);
        ++n;
        if (n < samples) {
            out[n] = expand(ch[n % channels], byte & 0xF);
            ++n;
        }
    }
}

}  // namespace kesh::remaster
