#pragma once
// Movie files for the movie player's tests: the disc's movies as STR dumps at their resources' paths, the
// remastered edition's HD movies made by ffmpeg from its test sources, and the sound archive that holds the
// second movie's separate sound.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/bytes.h"

namespace kesh::test {

// The disc resource of movie n.
inline constexpr int32_t kFirstMovieResource = 0x16A0;

// A disc movie of flat pictures (320 × 240), `sound_frames` of them (at most `frames`) followed by a sound
// frame of 2,940 stereo samples that never holds a silent sample; cut after `cut_sectors` sectors when not
// 0. As a raw 2,352-byte sector dump.
struct DiscMovieSpec {
    uint32_t frames = 6;
    uint32_t sound_frames = 6;
    uint32_t cut_sectors = 0;
};
Bytes disc_movie_dump(const DiscMovieSpec &spec);
// The colour of picture `frame`.
struct Rgb;
Rgb disc_movie_colour(uint32_t frame);

// Writes movie `index`'s dump at its resource's path below the disc root.
void write_disc_movie(const std::filesystem::path &disc_root, uint32_t index, const Bytes &dump);

// An in-scene movie: `frames` flat pictures of `width` × `height` (whole 16-pixel macroblocks), the colours of
// disc_movie_colour, with a sound frame after the first picture when `sound`. As a raw 2,352-byte sector dump.
Bytes field_movie_dump(uint16_t width, uint16_t height, uint32_t frames, bool sound = false);
// Writes a movie's dump at the path of disc resource `resource` below the disc root.
void write_movie_resource(const std::filesystem::path &disc_root, int32_t resource, const Bytes &dump);

// An HD movie as the edition's player reads it (its file has no extension): `frames` pictures of ffmpeg's
// test pattern at `width` × `height` and 30 frames a second, with a sine tone unless `silent`. False when
// ffmpeg failed.
bool write_hd_movie(const std::filesystem::path &file, uint32_t frames, bool silent = false, uint32_t width = 64,
                    uint32_t height = 36);

// A WAVEFORMATEX of WMA version 2 (18 bytes, no extra bytes) and `extra` bytes after it.
Bytes wma_format(uint16_t channels, uint32_t rate, uint16_t tag = 0x161, size_t extra = 0);

// The sound archive "sound/music_0013.psb": its node "voice/music_voice/channelList/0/archData" with the
// chunks "fmt", "dpds" and "data" under the names given (another name leaves that chunk out).
struct MusicSoundSpec {
    Bytes fmt = wma_format(2, 44100);
    Bytes dpds = Bytes(8, 0x11);
    Bytes data = Bytes(64, 0x22);
    std::string fmt_name = "fmt";
    std::string dpds_name = "dpds";
    std::string data_name = "data";
};
Bytes music_sound_archive(const MusicSoundSpec &spec = {});

}  // namespace kesh::test
