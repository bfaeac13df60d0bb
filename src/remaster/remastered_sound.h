#pragma once
// The remastered music and sound effects: their loader threads, started once the remaster was found, and
// the two sources the sound processor's mixer calls on the audio thread for each 44,100 Hz output frame.
#include <cstdint>

void kesh_remaster_music_start();
void kesh_remaster_effects_start();

// The music in place of the driver's music voices: non-zero when `frame` (left, right, zeroed by the caller)
// holds this frame of the remaster's recording of the driver's song, possibly silence; 0 when the driver's
// music plays. Never blocks.
int music_frame(int32_t frame[2]);
// The recordings that replace the driver's effect channels, added into `frame`, with the bit of every voice
// they replace set in `*muted`; non-zero while they handle any recording.
int effect_frame(int32_t frame[2], uint32_t *muted);

// The music loader's work, which its thread does on each wake-up: the song file codes once, then the song the
// music source waits for, loaded and converted.
void kesh_remaster_music_build_table();
void kesh_remaster_music_serve();
// The song's file code ("000", "s05"), or "" when it has no recording.
const char *kesh_remaster_music_code(int song);
