// Stand-in for the sound boundary until it and the sound driver are built: each call is reported as the
// boundary reports it, and there is no driver to run it, so a song started has handle 0.
#include "src/audio/sound_boundary.h"

#include "src/core/boundary.h"

namespace {
void report(KeshSoundCall call, int32_t a = 0, int32_t b = 0) {
    kesh_native_boundary_event(KESH_BOUNDARY_SOUND, call, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}
}  // namespace

int32_t kesh_sound_play_song(const void *) {
    report(KESH_SOUND_PLAY_SONG);
    return 0;
}

int32_t kesh_sound_stop_all_songs() {
    report(KESH_SOUND_STOP_ALL_SONGS);
    return 0;
}

int32_t kesh_sound_set_song_volume(int32_t handle, int32_t volume) {
    report(KESH_SOUND_SET_SONG_VOLUME, handle, volume);
    return 0;
}

int32_t kesh_sound_fade_song_volume(int32_t handle, int32_t, int32_t volume) {
    report(KESH_SOUND_FADE_SONG_VOLUME, handle, volume);
    return 0;
}

int32_t kesh_sound_release_all_effects() {
    report(KESH_SOUND_RELEASE_ALL_EFFECTS);
    return 0;
}

void kesh_sound_upload_bank(const void *, int32_t wait) { report(KESH_SOUND_UPLOAD_BANK, wait); }
