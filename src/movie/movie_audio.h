#pragma once
// A movie's sound on an SDL audio stream of its own (16-bit stereo at 44,100 Hz), apart from the game's
// sound processor: the movie player publishes a video frame's PCM at a time into a ring buffer (FIFO), and
// SDL's audio thread pulls from it through the stream's get-callback, mixing each frame through a 2×2 gain
// matrix. The stream's own lock guards the ring, the gains and the failure latch; no other lock is used.
//
// Every operation that fails leaves the reason as SDL's current error (SDL_GetError).

#include <cstddef>
#include <cstdint>

// The gains (units of 1/16384: left into left, left into right, right into left, right into right) are the
// sound driver's, which gives the movie its starting gains.
#include "src/audio/tesk_host.h"

struct SDL_AudioStream;

// A ring of stereo frames: each frame is a left and a right signed 16-bit sample.
struct KeshMovieAudioFifo {
    int16_t *raw;  // 2 × capacity samples
    size_t capacity;
    size_t read;    // the oldest queued frame
    size_t queued;  // frames held
    KeshMovieAudioGains gains;
};

// 0, or -1 when `count` exceeds the free room or the frames are null with a non-zero count.
int kesh_movie_audio_fifo_put(KeshMovieAudioFifo *fifo, const int16_t *frames, size_t count);
// Moves up to `count` frames, oldest first, through the FIFO's gains into `out`; answers how many.
size_t kesh_movie_audio_fifo_pull(KeshMovieAudioFifo *fifo, int16_t *out, size_t count);
// Mixes each frame in place: every product shifted right by 14 on its own, each sum saturated.
void kesh_movie_audio_apply(int16_t *frames, size_t count, KeshMovieAudioGains gains);

struct KeshMovieAudioOutput;

// Takes over `stream`: installs the get-callback and registers the stream with the host audio. Null for a
// null stream, a capacity of 0 or one too large, no memory, or a callback SDL refuses.
KeshMovieAudioOutput *kesh_movie_audio_output_create(SDL_AudioStream *stream, size_t capacity,
                                                     KeshMovieAudioGains gains);
// Queues `count` frames; 0 or -1. An overflow latches the output as failed.
int kesh_movie_audio_output_publish(KeshMovieAudioOutput *output, const int16_t *frames, size_t count);
// Replaces the gains by a plain volume (0 to 127, each direct gain volume × 128, no cross gains); 0 or -1.
int kesh_movie_audio_output_set_volume(KeshMovieAudioOutput *output, int volume);
// 1 when the output has failed (or its stream cannot be locked), else 0.
int kesh_movie_audio_output_failed(KeshMovieAudioOutput *output);
// Unregisters and releases everything, the SDL stream included; -1 when the output had failed or could not
// be detached cleanly. A null output gives 0.
int kesh_movie_audio_output_destroy(KeshMovieAudioOutput *output);

// What the get-callback does for a request of `bytes`, with the stream locked: whole frames, at least one
// for any request, as many as are queued.
void kesh_movie_audio_output_feed(KeshMovieAudioOutput *output, int bytes);
