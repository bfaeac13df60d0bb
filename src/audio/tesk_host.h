#pragma once
// The sound driver's host glue: starting and stopping the game's sound driver on the host's audio output,
// and the few calls the game and the driver make of the host beside the lock, the shadow and the uploads.

#include <cstdint>

struct TeskChannelState;

// Loads the resident program from the disc root, starts the emulated sound processor, the sound library
// and the driver, ticks the driver 240 times a second from root counter 2 and starts the audio output.
// 0, also when already started; -1 when any of it fails, with nothing left running.
int kesh_native_tesk_initialize(const char *disc_root);
// Keys off every voice and stops the tick, the sound library and the audio output; nothing when not started.
void kesh_native_tesk_shutdown();

// Stores (song, channel mask, 0) as the driver's command parameters and starts the song on those channels;
// the command's result. The third argument is not used.
int32_t kesh_native_tesk_start_song_channels(const void *song, int32_t channel_mask, int32_t unused);

// Gains for a movie's sound that match the driver's output: in mono every path gets the driver's centre pan
// gain, in stereo only the straight paths.
struct KeshMovieAudioGains {
    int16_t left_to_left;
    int16_t left_to_right;
    int16_t right_to_left;
    int16_t right_to_right;
};
KeshMovieAudioGains kesh_native_tesk_movie_audio_gains();

// A sequence walk of the driver found no note: the first 16 such calls in the run print a line with the
// channel's loop state, the bytes at the cursor and the tick count; the later ones print nothing.
void kesh_native_tesk_runaway(const TeskChannelState *channel, const uint8_t *cursor, const char *walk);
