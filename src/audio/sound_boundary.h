#pragma once
// The sound boundary: the game's one way to the sound driver. Every call reports itself to the boundary
// observer, then runs the driver command with the same arguments and returns its result.

#include <cstdint>

// The kind of a sound boundary event: which call it is.
enum KeshSoundCall : uint32_t {
    KESH_SOUND_PLAY_SONG = 2,
    KESH_SOUND_STOP_ALL_SONGS = 6,
    KESH_SOUND_SET_SONG_VOLUME = 7,
    KESH_SOUND_FADE_SONG_VOLUME = 8,
    KESH_SOUND_RELEASE_ALL_EFFECTS = 19,
    KESH_SOUND_UPLOAD_BANK = 21,
};

// Starts the song whose data begins with its driver header; the song's handle.
int32_t kesh_sound_play_song(const void *song_data);
int32_t kesh_sound_stop_all_songs();
// A song's volume, 0 to 127; handle 0 is the main song.
int32_t kesh_sound_set_song_volume(int32_t handle, int32_t volume);
// Fades a song's volume over `ticks` driver ticks.
int32_t kesh_sound_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume);
int32_t kesh_sound_release_all_effects();
// Uploads a sample bank to sound memory; with `wait` 1 it returns when the upload is done.
void kesh_sound_upload_bank(const void *bank, int32_t wait);
