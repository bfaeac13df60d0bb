// Stand-in for the host volumes until they are built here: the master level is stored and reaches no
// audio stream, the music and sound-effect levels reach no sound driver, and a movie's audio stream is
// not registered, so the master volume does not reach it and the settings menu does not pause it.
#include "src/audio/volume.h"

namespace {
int s_volume = 100;
bool s_muted = false;
}  // namespace

int kesh_native_audio_volume() { return s_volume; }

bool kesh_native_audio_muted() { return s_muted; }

void kesh_native_audio_set(int volume, bool muted) {
    if (static_cast<unsigned>(volume) <= 100) {
        s_volume = volume;
        s_muted = muted;
    }
}

void kesh_native_audio_apply_categories() {}

void kesh_native_menu_movie_stream(SDL_AudioStream *) {}
