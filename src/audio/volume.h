#pragma once
// The host's audio volumes: the master level on the host's audio streams, the music and sound-effect
// levels through the sound driver.

// The stored master volume, 0 to 100, and its mute.
int kesh_native_audio_volume();
bool kesh_native_audio_muted();
// Stores the master level; a volume above 100 changes nothing.
void kesh_native_audio_set(int volume, bool muted);
// Hands the music and sound-effect levels of the live preferences to the sound driver.
void kesh_native_audio_apply_categories();

struct SDL_AudioStream;

// Registers the movie's audio stream (the settings menu pauses it, the master volume applies to it), or
// with null unregisters it.
void kesh_native_menu_movie_stream(SDL_AudioStream *stream);
