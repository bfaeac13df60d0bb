/*
 * Resamples a recording to the output rate and carries its loop and starting point over to output
 * frames. converted_frames gives the length, which bounds the frames that convert_music may be
 * asked for and the `count` that cuts the loop. music_start then reads the converted samples
 * together with the finished loop, so it comes last. Nothing is kept between calls, and the caller
 * owns the buffers.
 */
#include "src/remaster/music_conversion.h"

#include <algorithm>

#include "src/core/little_endian.h"

namespace kesh::remaster {

namespace {

constexpr uint64_t kStartSearch = 2 * kOutputRate;
constexpr int kAudible = 16;

int32_t sample_at(const MusicSamples &s, uint64_t frame, int side) {
    // Frame 10, right side, at 3 bytes a sample starts at byte 63; the 16-bit read then begins at
    // 64, past the lowest byte.
    const uint8_t *p = s.data + (frame * 2 + static_cast<uint64_t>(side)) * static_cast<uint64_t>(s.bytes);
    return s.bytes == 3 ? le::read_s16(p + 1) : le::read_s16(p);
}

}  // namespace

uint64_t converted_frames(const MusicSamples &samples) {
    if (samples.rate == 0) {
        return 0;
    }
    // Source frames are bounded by the archive's size, so the product stays far inside 64 bits.
    return samples.frames * kOutputRate / samples.rate;
}

void convert_music(const MusicSamples &s, uint64_t first, uint64_t count, int16_t *out) {
    for (uint64_t j = first; j < first + count; ++j) {
        // At 48,000 Hz, output frame 1 gives p = 48000, so i = 1 and r = 3900: the result lies
        // 3900/44100 of the way from source frame 1 to 2. The last source frame has no successor
        // and is blended with itself.
        const uint64_t p = j * s.rate;
        const uint64_t i = p / kOutputRate;
        const auto r = static_cast<int32_t>(p % kOutputRate);
        const uint64_t i2 = i + 1 < s.frames ? i + 1 : i;
        for (int side = 0; side < 2; ++side) {
            const int32_t a = sample_at(s, i, side), b = sample_at(s, i2, side);
            // Rounds toward zero, and stays between the two samples.
            *out++ = static_cast<int16_t>(a + int64_t{r} * (b - a) / static_cast<int32_t>(kOutputRate));
        }
    }
}

MusicLoop music_loop(int64_t first, int64_t length, const MusicSamples &s, uint64_t count) {
    if (first < 0 || length <= 0 || static_cast<uint64_t>(first) >= s.frames) {
        return {};
    }
    const uint64_t f = static_cast<uint64_t>(first);
    // Beyond the recording's last frame the loop's end is the recording's end.
    const uint64_t past = std::min(static_cast<uint64_t>(length), s.frames - f) + f;
    const uint64_t end = std::min(past * kOutputRate / s.rate, count);
    const uint64_t start = f * kOutputRate / s.rate;
    // Both ends round down, so a loop shorter than one output frame can collapse to nothing: 2
    // frames at 96,000 Hz give 0 to 0.
    if (start >= end) {
        return {};
    }
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(end)};
}

uint32_t music_start(const int16_t *frames, uint64_t converted, const MusicLoop &loop) {
    const uint64_t n = std::min(converted, kStartSearch);
    for (uint64_t j = 0; j < n; ++j) {
        const int16_t l = frames[2 * j], r = frames[2 * j + 1];
        if (l < -kAudible || l > kAudible || r < -kAudible || r > kAudible) {
            return loop.end != 0 && j >= loop.start ? loop.start : static_cast<uint32_t>(j);
        }
    }
    return 0;
}

}  // namespace kesh::remaster
