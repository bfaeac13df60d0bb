#pragma once
// XA-ADPCM sound sectors: Form 2 sectors of 18 sound groups, decoded into 37,800 Hz stereo frames, and the
// resampling of those frames to the mixer's 44,100 Hz.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace psrt::cd {

// The raw sector's subheader.
struct XaSubheader {
    static constexpr size_t kFileOffset = 16;
    static constexpr size_t kChannelOffset = 17;
    static constexpr size_t kSubmodeOffset = 18;
    static constexpr size_t kCodingOffset = 19;
    // Submode bits that make a sector a real-time sound sector.
    static constexpr uint8_t kSubmodeAudio = 0x04;
    static constexpr uint8_t kSubmodeRealTime = 0x40;
    // Coding information bits.
    static constexpr uint8_t kCodingStereo = 0x01;
    static constexpr uint8_t kCodingHalfRate = 0x04;
    static constexpr uint8_t kCodingEightBit = 0x10;
    static constexpr uint8_t kCodingEmphasis = 0x40;
};

inline constexpr size_t kXaGroupsOffset = 24;
inline constexpr size_t kXaGroupCount = 18;
inline constexpr size_t kXaGroupBytes = 128;
inline constexpr size_t kXaUnitSamples = 28;
// Mono sectors give the most frames: 18 groups of 8 units of 28 samples.
inline constexpr size_t kXaMaxSectorFrames = kXaGroupCount * 8 * kXaUnitSamples;

// The filter history of the two channels.
struct XaHistory {
    int16_t older[2] = {};
    int16_t old[2] = {};
};

bool is_xa_sound_sector(const uint8_t *raw);

// The sector's sound groups as interleaved stereo frames at 37,800 Hz (mono is duplicated); returns the
// frames written to out (room for kXaMaxSectorFrames frames).
size_t decode_xa_sector(const uint8_t *raw, XaHistory &history, int16_t *out);

// 4-point cubic (Catmull-Rom) interpolation from 37,800 to 44,100 Hz with a 16.16 step of 56,173 an output
// frame. Frames before the first pushed one are silence.
class XaResampler {
public:
    static constexpr uint32_t kStep = 56173;

    void reset();
    void push(const int16_t *frames, size_t count);
    // Output frames while the input reaches far enough; returns the frames written.
    size_t pull(int16_t *out, size_t n);
    // Output frames that the input pushed so far can still give.
    size_t ready() const;

private:
    int sample(int64_t frame, int channel) const;

    std::vector<int16_t> input_;  // interleaved, input_[0] is frame base_
    int64_t base_ = 0;
    uint64_t position_ = 0;       // 16.16, in input frames
};

}  // namespace psrt::cd
