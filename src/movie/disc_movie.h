#pragma once
// Disc movies rewritten for playback: a movie's sector dump (2048, 2336, 2340 or 2352-byte sectors, or a
// RIFF CDXA file) becomes a temporary file of raw 2352-byte STR sectors holding only its video, which the
// decoder child reads, and an anonymous file of the sound decoded to 16-bit stereo PCM at 44,100 Hz. Also
// the movie code's temporary files and the console sound processor's ADPCM as the movie sound uses it.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The product of a conversion, owned by its caller until kesh_movie_cleanup_source.
struct KeshPreparedMovie {
    char video_path[4096];        // the temporary raw sector file; empty when there is none
    FILE *audio_pcm;              // the PCM, positioned at its start; null when the movie has no sound
    uint32_t video_sector_count;  // video sectors written
    uint32_t audio_frame_count;   // stereo sound frames written
    uint32_t width, height;       // the picture size of the first video sector
};

// Where a dump's sectors and their 2048 bytes of user data lie.
struct KeshMovieSourceLayout {
    size_t sector_bytes;    // 2352, 2340, 2336 or 2048
    size_t payload_offset;  // 24, 12, 8 or 0
    long stream_offset;     // 44 for RIFF CDXA, else 0
};

// The decoder history of one sound channel, zero at the start of a movie.
struct KeshSpuAdpcmState {
    int32_t previous_sample;
    int32_t previous_previous_sample;
};

// A sound frame is one fifteenth of a second: 2,940 samples a channel.
inline constexpr size_t KESH_MOVIE_AUDIO_FRAME_SAMPLES = 2940;

// Converts the dump; 0, or -1 after a message with no temporary file left and `video_path` empty.
int kesh_movie_prepare_file(const char *dump_path, KeshPreparedMovie *out);

// Closes the PCM file and deletes the raw video file. Safe on a zeroed or already cleaned record.
void kesh_movie_cleanup_source(KeshPreparedMovie *movie);

// The folder of the movie code's temporary files: TMPDIR when it names a folder by its full path, else /tmp.
const char *kesh_movie_temp_folder();

// A new empty file "kesh-native-movie-PID-XXXXXX" (PID this process's id) in the temporary folder, its path
// in `path` and a read-write stream on it; -1 with `path` empty (when it can hold anything) if the buffer is
// too small or the file cannot be made. The file is removed by kesh_movie_remove_temp_file, or else when the
// program ends, by an exit or a fatal signal.
int kesh_movie_temp_file(char *path, size_t path_size, FILE **stream);

// Removes a file made by kesh_movie_temp_file and empties `path`; nothing when it is empty.
void kesh_movie_remove_temp_file(char *path);

// Removes the movie code's temporary files that a writer which no longer runs left behind (a program that
// was killed); the count removed. Files of a running writer or of another user stay.
int kesh_movie_remove_stale_temp_files();

// Decodes whole 16-byte blocks while `out` has room for 28 more of its KESH_MOVIE_AUDIO_FRAME_SAMPLES;
// answers the samples written (0 for fewer than 16 bytes). The history carries on in `state`.
size_t decode_spu_adpcm(const uint8_t *adpcm, size_t bytes, KeshSpuAdpcmState *state, int16_t *out);
