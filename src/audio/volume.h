#pragma once
// The host's audio volumes: the master level as the gain of the host's two audio streams (the game's mixed
// sound and a movie's sound), the music and sound-effect levels through the sink that the sound driver's
// start installs, and the settings menu's pause of a movie's sound. The levels are the preferences' own.
// Main thread.

struct SDL_AudioStream;
namespace kesh::settings {
struct AudioSettings;
}

// The preferences' audio record that the levels are kept in (null: a record of this module's own, which
// holds them until then). The process-wide settings service hands over its record when it is first used.
void kesh_native_audio_keep_in(kesh::settings::AudioSettings *record);

// The stored master volume, 0 to 100, and its mute.
int kesh_native_audio_volume();
bool kesh_native_audio_muted();
// Stores the master level and gives both streams its gain; a volume above 100 changes nothing.
void kesh_native_audio_set(int volume, bool muted);

// Category 0 is the music, 1 the sound effects. Any other category reads as 100, not muted.
int kesh_native_audio_category_volume(int category);
bool kesh_native_audio_category_muted(int category);
// Stores a category's level and pushes both; another category or a volume above 100 changes nothing.
void kesh_native_audio_category_set(int category, int volume, bool muted);
// Pushes the stored music and sound-effect levels (0 when muted) to the sink, or keeps them pending until
// one is installed.
void kesh_native_audio_apply_categories();
using KeshAudioCategorySink = void (*)(int music, int effects);
// Installing a sink pushes the levels that were pending. Null removes it.
void kesh_native_audio_set_category_sink(KeshAudioCategorySink sink);

// The audio output and the movie player register their streams (null withdraws one); a registered stream
// gets the master gain at once.
void kesh_native_menu_audio_stream(SDL_AudioStream *stream);
void kesh_native_menu_movie_stream(SDL_AudioStream *stream);
// The menu's pause (non-zero) and resume of the movie's sound device. A movie its player had paused stays
// paused when the menu closes.
void kesh_native_menu_pause_movie(int paused);
