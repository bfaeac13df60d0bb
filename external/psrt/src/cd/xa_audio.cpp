/*
 * Turns XA sound sectors into samples at the mixer's rate in two stages that share no state.
 * decode_xa_sector runs the sound units through prediction filters and keeps the last two samples
 * of each channel in the caller's XaHistory, because a sector's first samples are predicted from
 * the end of the one before. It does not test the submode, so is_xa_sound_sector has to be asked
 * first. The decoded frames are pushed into an XaResampler, which interpolates them on pull and
 * drops the input it has finished with. At a new position history and resampler must both be
 * cleared.
 */
#include "cd/xa_audio.h"

#include <algorithm>
#include <cmath>

namespace psrt::cd {

namespace {

// Prediction coefficients in 64ths for the sound group's two filter bits.
struct XaFilter {
    int32_t old;
    int32_t older;
};
constexpr XaFilter kFilters[4] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}};

// A unit's parameter byte: shift in bits 0-3, filter in bits 4-5.
struct XaUnitParameter {
    static constexpr uint8_t kShiftMask = 0x0F;
    static constexpr int kFilterShift = 4;
    static constexpr uint8_t kFilterMask = 0x03;
    // Shifts of 13 to 15 are reserved; the console treats them as 9.
    static int shift(uint8_t p) {
        const int s = p & kShiftMask;
        // Besides following the console, this keeps 12 - shift in decode_unit from going negative.
        return s > 12 ? 9 : s;
    }
    static XaFilter filter(uint8_t p) { return kFilters[(p >> kFilterShift) & kFilterMask]; }
};

// Bytes of a sound group: 16 of unit parameters, then 28 words of sample nibbles, one byte a block in each.
constexpr size_t kParametersOffset = 4;
constexpr size_t kSamplesOffset = 16;
constexpr int kBlocks = 4;

// The 28 samples of one unit (block `block`, low or high nibble) through its filter.
void decode_unit(const uint8_t *group, int block, int nibble, int16_t &old, int16_t &older, int16_t *out,
                 size_t stride) {
    const uint8_t parameter = group[kParametersOffset + block * 2 + nibble];
    const int shift = 12 - XaUnitParameter::shift(parameter);
    const XaFilter f = XaUnitParameter::filter(parameter);
    int32_t s1 = old, s2 = older;
    for (size_t j = 0; j < kXaUnitSamples; ++j) {
        // Each 4-byte word holds sample j of all eight units, so one unit's samples lie four bytes
        // apart: sample 5 of block 2 is at 16 + 2 + 20 = 38.
        const uint8_t byte = group[kSamplesOffset + block + j * 4];
        // Moves the nibble to the top of a signed byte and back to extend its sign: 0xF becomes -1
        // and 0x7 stays 7.
        const int32_t t = static_cast<int8_t>(static_cast<uint8_t>((byte >> (nibble * 4)) << 4)) >> 4;
        // The 32 rounds the prediction, which is in 64ths. With filter 2 and previous samples 640
        // and 320 it is (73,600 - 16,640 + 32) >> 6 = 890. Multiplying scales a negative t without
        // shifting it left.
        const int32_t s = t * (1 << shift) + ((s1 * f.old + s2 * f.older + 32) >> 6);
        s2 = s1;
        // Clamped before it enters the history, so the next prediction starts from the sample
        // actually put out.
        s1 = std::clamp(s, -0x8000, 0x7FFF);
        out[j * stride] = static_cast<int16_t>(s1);
    }
    old = static_cast<int16_t>(s1);
    older = static_cast<int16_t>(s2);
}

// The cubic can overshoot the peaks of its input, so the value is limited before the cast.
int16_t round_clamp(double v) {
    return static_cast<int16_t>(std::clamp(std::round(v), -32768.0, 32767.0));
}

}  // namespace

bool is_xa_sound_sector(const uint8_t *raw) {
    const uint8_t submode = raw[XaSubheader::kSubmodeOffset];
    return (submode & XaSubheader::kSubmodeAudio) && (submode & XaSubheader::kSubmodeRealTime);
}

// A stereo sector gives 18 * 4 * 28 = 2016 frames, a mono one 4032.
size_t decode_xa_sector(const uint8_t *raw, XaHistory &history, int16_t *out) {
    const bool stereo = raw[XaSubheader::kCodingOffset] & XaSubheader::kCodingStereo;
    size_t frames = 0;
    for (size_t g = 0; g < kXaGroupCount; ++g) {
        const uint8_t *group = raw + kXaGroupsOffset + g * kXaGroupBytes;
        for (int block = 0; block < kBlocks; ++block) {
            if (stereo) {
                // The low nibbles are the left channel, the high ones the right.
                for (int channel = 0; channel < 2; ++channel) {
                    decode_unit(group, block, channel, history.old[channel], history.older[channel],
                                out + frames * 2 + channel, 2);
                }
                frames += kXaUnitSamples;
            } else {
                // In mono the two nibbles are successive stretches of one channel, so both run
                // through history 0, low nibble first.
                for (int nibble = 0; nibble < 2; ++nibble) {
                    int16_t mono[kXaUnitSamples];
                    decode_unit(group, block, nibble, history.old[0], history.older[0], mono, 1);
                    for (size_t j = 0; j < kXaUnitSamples; ++j) {
                        out[(frames + j) * 2] = out[(frames + j) * 2 + 1] = mono[j];
                    }
                    frames += kXaUnitSamples;
                }
            }
        }
    }
    return frames;
}

void XaResampler::reset() {
    input_.clear();
    base_ = 0;
    position_ = 0;
}

void XaResampler::push(const int16_t *frames, size_t count) { input_.insert(input_.end(), frames, frames + count * 2); }

// Only the frame before the very first falls below base_. The upper end is not checked here; pull
// stays within ready() for that.
int XaResampler::sample(int64_t frame, int channel) const {
    return frame < base_ ? 0 : input_[static_cast<size_t>(frame - base_) * 2 + channel];
}

size_t XaResampler::ready() const {
    const int64_t available = base_ + static_cast<int64_t>(input_.size() / 2);
    // Frame i needs input up to i + 2.
    const int64_t last_start = (available - 3) * 65536 + 65535;
    if (last_start < static_cast<int64_t>(position_)) {
        return 0;
    }
    return static_cast<size_t>((static_cast<uint64_t>(last_start) - position_) / kStep + 1);
}

size_t XaResampler::pull(int16_t *out, size_t n) {
    const size_t count = std::min(n, ready());
    for (size_t k = 0; k < count; ++k) {
        const int64_t i = static_cast<int64_t>(position_ >> 16);
        const double t = static_cast<double>(position_ & 0xFFFF) / 65536.0;
        for (int c = 0; c < 2; ++c) {
            const double p0 = sample(i - 1, c), p1 = sample(i, c), p2 = sample(i + 1, c), p3 = sample(i + 2, c);
            const double v = 0.5 * (2.0 * p1 + (-p0 + p2) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                                    (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
            out[k * 2 + c] = round_clamp(v);
        }
        position_ += kStep;
    }
    // Keep the frame before the next one's first.
    const int64_t keep_from = static_cast<int64_t>(position_ >> 16) - 1;
    if (keep_from > base_) {
        const size_t drop = static_cast<size_t>(std::min<int64_t>(keep_from - base_, input_.size() / 2));
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
        base_ += static_cast<int64_t>(drop);
    }
    return count;
}

}  // namespace psrt::cd
