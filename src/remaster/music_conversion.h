#pragma once
// A remastered song's recording turned into what the music source plays: 16-bit stereo at 44,100 Hz,
// converted by linear interpolation from the archive's rate, with the loop and the first audible frame in
// output frames. Positions are 64-bit: an output frame times the source rate passes 32 bits.
#include <cstdint>

namespace kesh::remaster {

inline constexpr uint32_t kOutputRate = 44100;
// A recording that would convert to more than 1 GiB of frames is not read.
inline constexpr uint64_t kLargestConvertedBytes = uint64_t{1} << 30;

// The interleaved little-endian stereo samples of a recording.
struct MusicSamples {
    const uint8_t *data;
    uint64_t frames;  // source frames
    uint32_t rate;
    int bytes;  // bytes a sample: 2 (16 bits) or 3 (24 bits, of which the upper 16 are taken)
};

// Output frames of the whole recording (0 when it converts to none).
uint64_t converted_frames(const MusicSamples &samples);
// Output frames [first, first + count) into `out` (two samples a frame).
void convert_music(const MusicSamples &samples, uint64_t first, uint64_t count, int16_t *out);

struct MusicLoop {
    uint32_t start;
    uint32_t end;  // 0: no loop
};
// The loop of source frames [first, first + length) in output frames, cut at `count`; none when the
// values do not name frames of the recording.
MusicLoop music_loop(int64_t first, int64_t length, const MusicSamples &samples, uint64_t count);

// The first of the first two seconds of converted frames in which either side passes ±16; the loop's start
// when that frame lies at or after it; 0 when none.
uint32_t music_start(const int16_t *frames, uint64_t converted, const MusicLoop &loop);

}  // namespace kesh::remaster
