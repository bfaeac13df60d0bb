#pragma once
// The remastered edition's sound archives for tests: song recordings (a wave format, interleaved samples and
// an optional loop), effect entries (16-bit PCM or MS-ADPCM, looping or not) gathered into save banks and
// effect archives, and wave files read back from ffmpeg's MS-ADPCM encoder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

// A wave format record: PCM (tag 1) by default; MS-ADPCM records carry `adpcm_tail` (the fields from byte
// 16 on: extra size, samples a block, the coefficient pairs).
struct WaveFormatRecord {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t align = 4;
    uint16_t bits = 16;
    Bytes adpcm_tail;

    Bytes bytes() const;
};

// The record ffmpeg and the reference encoder write for MS-ADPCM: the seven standard coefficient pairs.
WaveFormatRecord ms_adpcm_format(uint16_t channels, uint32_t rate, uint16_t align, uint16_t block_frames);

// One song's recording: "voice/music_voice/channelList/0/archData" with "fmt", "data" and, when given, "loop".
struct MusicRecording {
    WaveFormatRecord format;
    Bytes data;
    std::optional<std::pair<int64_t, int64_t>> loop;  // first frame and length, in source frames
};
Bytes music_archive(const MusicRecording &recording);

// 16-bit little-endian samples of interleaved stereo frames; `sample(frame, side)` gives each.
template <typename F>
Bytes stereo_samples(uint64_t frames, F sample) {
    ByteWriter w;
    for (uint64_t i = 0; i < frames; ++i) {
        w.u16le(static_cast<uint16_t>(sample(i, 0)));
        w.u16le(static_cast<uint16_t>(sample(i, 1)));
    }
    return w.take();
}

// One effect entry: "channelList/0/archData" with "fmt", "data" and, when it loops, "loopstr" "all".
struct EffectRecording {
    WaveFormatRecord format;
    Bytes data;
    bool loops = false;
};
// A 16-bit PCM effect of `samples` (interleaved when stereo) at `rate`.
EffectRecording pcm_effect(const std::vector<int16_t> &samples, uint16_t channels = 1, uint32_t rate = 44100,
                           bool loops = false);

// An archive whose root member "voice" holds the entries by member name.
Bytes effect_archive(const std::map<std::string, EffectRecording> &entries);

// A wave file's "fmt " and "data" chunks.
struct WaveFile {
    Bytes format;
    Bytes data;
};
WaveFile read_wave_file(const std::filesystem::path &file);
// An effect entry holding a wave file's chunks as they are.
EffectRecording effect_of_wave(const WaveFile &wave);

}  // namespace kesh::test
