// The host's audio volumes over the preferences' audio record.
#include "src/audio/volume.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

#include "src/settings/preferences.h"

namespace {

using kesh::settings::AudioLevel;

constexpr unsigned kMaximumVolume = 100;
constexpr float kPercentageDivisor = 100.0f;

struct AudioStreams {
    SDL_AudioStream *mixed = nullptr;
    SDL_AudioStream *movie = nullptr;
    bool resume_movie = false;  // the menu paused a movie that was playing
};

kesh::settings::AudioSettings s_own_record;
// Never null: it points at this module's own record until another is handed over, and again after
// a null.
kesh::settings::AudioSettings *s_record = &s_own_record;
KeshAudioCategorySink s_category_sink = nullptr;
// Set when a push finds no sink, and cleared by the next push that finds one.
bool s_categories_pending = false;
AudioStreams s_streams;

kesh::settings::AudioSettings &stored() { return *s_record; }

// Guards every index into the categories array that comes from a caller.
bool is_category(int category) {
    return category == kesh::settings::audio_music || category == kesh::settings::audio_sound_effects;
}

// The cast turns a negative volume into a huge unsigned number, so one comparison rejects both -1
// and 101.
bool is_volume(int volume) { return static_cast<unsigned>(volume) <= kMaximumVolume; }

int effective(const AudioLevel &level) { return level.muted ? 0 : level.volume; }

// Maps the stored level to a gain from 0 to 1: 50 gives 0.5. Muting gives 0 without losing the
// stored volume.
float master_gain() {
    const AudioLevel &master = stored().master;
    return master.muted ? 0.0f : static_cast<float>(master.volume) / kPercentageDivisor;
}

// A stream that refuses the gain keeps the one it had.
void apply_master_gain(SDL_AudioStream *stream) {
    if (stream != nullptr && !SDL_SetAudioStreamGain(stream, master_gain())) {
        SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "Could not set master volume: %s", SDL_GetError());
    }
}

// Always sends both levels, read from the record at that moment. A push held back for want of a
// sink therefore delivers the latest levels, not those of the time it was asked for.
void push_categories() {
    if (s_category_sink == nullptr) {
        s_categories_pending = true;
        return;
    }
    s_categories_pending = false;
    const auto &categories = stored().categories;
    s_category_sink(effective(categories[kesh::settings::audio_music]),
                    effective(categories[kesh::settings::audio_sound_effects]));
}

}  // namespace

// Only switches the record. No levels are copied from the old one, and neither the streams nor the
// sink hear of the new ones until the next set, push or registration.
void kesh_native_audio_keep_in(kesh::settings::AudioSettings *record) {
    s_record = record != nullptr ? record : &s_own_record;
}

int kesh_native_audio_volume() { return stored().master.volume; }

bool kesh_native_audio_muted() { return stored().master.muted; }

void kesh_native_audio_set(int volume, bool muted) {
    if (!is_volume(volume)) {
        return;
    }
    // Stored before the gains are applied, because apply_master_gain reads the level back from the
    // record. Setting 50 with mute keeps 50 here and gives both streams a gain of 0.
    stored().master = AudioLevel{volume, muted};
    apply_master_gain(s_streams.mixed);
    apply_master_gain(s_streams.movie);
}

int kesh_native_audio_category_volume(int category) {
    return is_category(category) ? stored().categories[category].volume : static_cast<int>(kMaximumVolume);
}

bool kesh_native_audio_category_muted(int category) {
    return is_category(category) && stored().categories[category].muted;
}

void kesh_native_audio_category_set(int category, int volume, bool muted) {
    if (!is_category(category) || !is_volume(volume)) {
        return;
    }
    stored().categories[category] = AudioLevel{volume, muted};
    push_categories();
}

void kesh_native_audio_apply_categories() { push_categories(); }

void kesh_native_audio_set_category_sink(KeshAudioCategorySink sink) {
    s_category_sink = sink;
    // Without a pending push the new sink is told nothing until the next one, so a sink installed
    // over another does not receive the current levels by itself.
    if (sink != nullptr && s_categories_pending) {
        push_categories();
    }
}

void kesh_native_menu_audio_stream(SDL_AudioStream *stream) {
    s_streams.mixed = stream;
    apply_master_gain(stream);
}

void kesh_native_menu_movie_stream(SDL_AudioStream *stream) {
    s_streams.movie = stream;
    // The mark belongs to the previous stream; left set, the menu's closing could start a new
    // movie stream that it had not paused.
    s_streams.resume_movie = false;
    apply_master_gain(stream);
}

void kesh_native_menu_pause_movie(int paused) {
    SDL_AudioStream *movie = s_streams.movie;
    if (movie == nullptr) {
        return;
    }
    if (paused != 0) {
        // Set only by a pause that found the movie playing, so a second pause keeps what the first saw.
        if (!SDL_AudioStreamDevicePaused(movie)) {
            s_streams.resume_movie = true;
        }
        SDL_PauseAudioStreamDevice(movie);
    } else if (s_streams.resume_movie) {
        // Cleared as it is used, so a second resume does nothing, and a movie paused by its player
        // in the meantime is not started.
        s_streams.resume_movie = false;
        SDL_ResumeAudioStreamDevice(movie);
    }
}
