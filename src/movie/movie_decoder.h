#pragma once
// Movie decoder child processes: ffmpeg started for one stream, writing raw pictures or raw PCM to a pipe
// that the game reads in whole frames. The argument lists fix those raw formats; the rest of the movie
// code relies on them. Everything here runs on the game thread, except ending the decoder of a played
// movie, which the release worker of conversion_ahead.h may do.
//
// A child is never waited for without a bound: one asked to stop (or whose output was closed) gets
// `end_ms` to go before it is killed, and a read that sees no byte for `read_idle_ms` fails with
// ETIMEDOUT, so neither a stuck decoder nor one that ignores its signals can freeze the game.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct KeshMovieReadResult {
    size_t bytes;  // bytes delivered
    int eof;       // 1 when the stream ended
    int error;     // the system error code of a failed read, 0 if none
};

struct KeshMovieCloseResult {
    int wait_status;   // the child's wait status
    int wait_error;    // system error code of the wait, 0 if none
    int stream_error;  // system error code of draining or closing the pipe, 0 if none
};

// How long an ended child may take to go, and how long a read waits for its next byte.
struct KeshMovieDecoderBounds {
    int end_ms;
    int read_idle_ms;
};
inline constexpr KeshMovieDecoderBounds KESH_MOVIE_DECODER_BOUNDS{2000, 30000};

// Replaces the bounds (tests shorten them); answers the ones in use before.
KeshMovieDecoderBounds kesh_movie_decoder_set_bounds(KeshMovieDecoderBounds bounds);

// Disc video: raw 2352-byte STR sectors to RGB24 (width × height × 3 bytes a frame, 15 frames a second).
// Width 1 to 1024 and height 1 to 512, else null with EINVAL and no child. A frame limit of 0 is none.
FILE *kesh_movie_decoder_open_sized(const char *path, uint32_t frame_limit, uint32_t width, uint32_t height,
                                    pid_t *child);
// The same at 320 × 240.
FILE *kesh_movie_decoder_open(const char *path, uint32_t frame_limit, pid_t *child);
// HD video: any container to RGBA (width × height × 4 bytes a frame, 30 frames a second); width and height
// 1 to 4096 each, else null with EINVAL.
FILE *kesh_movie_decoder_open_hd(const char *path, uint32_t frame_limit, uint32_t width, uint32_t height,
                                 pid_t *child);
// Sound: the first audio stream to interleaved signed 16-bit little-endian stereo at the sample rate.
FILE *kesh_movie_decoder_open_audio(const char *path, uint32_t sample_rate, pid_t *child);

// Reads until `count` bytes came, the stream ended, or a read failed (ETIMEDOUT after the idle bound). The
// decoders' streams are unbuffered and read through their descriptor, so nothing waits in a stream buffer.
KeshMovieReadResult kesh_movie_decoder_read_frame(FILE *stream, void *buffer, size_t count);

// Ends the child and closes the stream, always both. With cancel the child is sent SIGTERM and the pipe is
// drained; a child still there after the bound is killed.
KeshMovieCloseResult kesh_movie_decoder_close(FILE *stream, pid_t child, int cancel);

// 1 when the wait and the stream had no error and the child exited normally with status 0.
int kesh_movie_decoder_succeeded(KeshMovieCloseResult result);

// Starts ffmpeg with the argument list (null-terminated, its first element "ffmpeg"): the one beside the
// running executable when there is one, else the one on the search path. Its output is the returned
// stream, its input "/dev/null", its error stream ours. Null, with the error code set, on failure.
FILE *kesh_movie_process_start(const char *const *argv, pid_t *child);

// Sends the child SIGTERM; the result of the signal call (-1 for an id that names no single child).
int kesh_movie_process_cancel(pid_t child);

// Waits for the child within the end bound, then kills and reaps it; stores its status in `wait_status`
// and the error of a failed wait in `wait_error` (ECHILD when there was none to read).
void kesh_movie_process_wait(pid_t child, KeshMovieCloseResult *result);

// 1 when the wait status is a normal exit with status 0.
int kesh_movie_process_exited_cleanly(int wait_status);
