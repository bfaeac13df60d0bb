// The host's volumes: the master level as the gain of both streams, the category levels through the sound
// driver's sink, and the menu's pause of a movie's sound device (SDL's dummy driver).

#include <gtest/gtest.h>

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_init.h>

#include <utility>
#include <vector>

#include "src/audio/volume.h"
#include "src/settings/settings_service.h"

namespace kesh::test {
namespace {

// Checks that volumes set through the host reach the places that make sound. The tests call the
// kesh_native functions and then read the result from SDL (a stream's gain, a device's paused
// state), from the settings, or from s_pushed, where record_push stores each pair a category push
// delivers. Settings, sink and registered streams are global, so the fixture resets them around
// every test. A stream must be registered before the master level or the menu's pause can act on
// it.
std::vector<std::pair<int, int>> s_pushed;
void record_push(int music, int effects) { s_pushed.emplace_back(music, effects); }

constexpr SDL_AudioSpec kSpec{SDL_AUDIO_S16LE, 2, 44100};

class HostVolumes : public ::testing::Test {
protected:
    void SetUp() override {
        // Levels go back to their defaults before the sink and both streams are withdrawn, so no
        // test starts from the levels of the one before.
        settings::settings().values().audio = {};
        s_pushed.clear();
        kesh_native_audio_set_category_sink(nullptr);
        kesh_native_menu_audio_stream(nullptr);
        kesh_native_menu_movie_stream(nullptr);
    }
    void TearDown() override {
        // The host is told to let go of the streams before they are destroyed below; otherwise it
        // would still hold pointers to freed streams.
        kesh_native_menu_audio_stream(nullptr);
        kesh_native_menu_movie_stream(nullptr);
        kesh_native_audio_set_category_sink(nullptr);
        for (SDL_AudioStream *stream : streams_) {
            SDL_DestroyAudioStream(stream);
        }
    }

    SDL_AudioStream *stream() { return streams_.emplace_back(SDL_CreateAudioStream(&kSpec, &kSpec)); }
    // A stream on the dummy device, playing.
    SDL_AudioStream *device_stream() {
        EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        SDL_AudioStream *s = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kSpec, nullptr, nullptr);
        EXPECT_NE(s, nullptr) << SDL_GetError();
        // SDL opens the device of such a stream paused, so without this call the "playing" case
        // would begin paused.
        SDL_ResumeAudioStreamDevice(s);
        return streams_.emplace_back(s);
    }

    // Owns every stream the helpers hand out; tests use the raw pointers and never destroy them.
    std::vector<SDL_AudioStream *> streams_;
};

TEST_F(HostVolumes, TheMasterLevelIsTheGainOfBothStreams) {
    SDL_AudioStream *mixed = stream();
    SDL_AudioStream *movie = stream();
    kesh_native_audio_set(40, false);
    kesh_native_menu_audio_stream(mixed);
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(mixed), 0.4f) << "a registered stream gets the gain at once";
    kesh_native_menu_movie_stream(movie);
    struct Case {
        int volume;
        bool muted;
        int stored;
        bool stored_muted;
        float gain;
    };
    // The rows run in order and build on each other. 101 and -1 are out of range and refused
    // whole: the stored 100 and the mute of the row before both stay, although each call asks for
    // unmuted, so the gain stays 0.
    for (const Case c : {Case{50, false, 50, false, 0.5f}, Case{0, false, 0, false, 0.0f}, Case{100, true, 100, true, 0.0f},
                         Case{101, false, 100, true, 0.0f}, Case{-1, false, 100, true, 0.0f}, Case{100, false, 100, false, 1.0f}}) {
        kesh_native_audio_set(c.volume, c.muted);
        EXPECT_EQ(kesh_native_audio_volume(), c.stored) << c.volume;
        EXPECT_EQ(kesh_native_audio_muted(), c.stored_muted) << c.volume;
        EXPECT_EQ(settings::settings().values().audio.master.volume, c.stored) << "kept in the preferences";
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(mixed), c.gain) << c.volume;
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(movie), c.gain) << c.volume;
    }
    kesh_native_menu_movie_stream(nullptr);
    kesh_native_audio_set(30, false);
    // The last row left the gain at 1.0; 0.3 here would mean the level still reached the stream.
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(movie), 1.0f) << "a withdrawn stream is left alone";
}

TEST_F(HostVolumes, CategoryLevelsWaitForTheSinkAndArriveTogether) {
    kesh_native_audio_category_set(1, 30, false);
    kesh_native_audio_apply_categories();
    EXPECT_TRUE(s_pushed.empty()) << "no sound driver yet";
    kesh_native_audio_set_category_sink(record_push);
    // Category 0 was never set and arrives with its default of 100, next to the 30 that was
    // waiting.
    EXPECT_EQ(s_pushed, (std::vector<std::pair<int, int>>{{100, 30}}));

    kesh_native_audio_set_category_sink(record_push);
    EXPECT_EQ(s_pushed.size(), 1u) << "nothing was pending";
    struct Case {
        int category;
        int volume;
        bool muted;
        std::vector<std::pair<int, int>> pushed;
    };
    // A mute is pushed as level 0 while the volume is kept, so unmuting category 0 brings back 60.
    // An unknown category or a volume above 100 pushes nothing and changes nothing.
    for (const Case &c : {Case{0, 60, true, {{0, 30}}}, Case{0, 60, false, {{60, 30}}}, Case{2, 10, false, {}},
                          Case{-1, 10, false, {}}, Case{1, 101, false, {}}}) {
        s_pushed.clear();
        kesh_native_audio_category_set(c.category, c.volume, c.muted);
        EXPECT_EQ(s_pushed, c.pushed) << c.category << " " << c.volume;
    }
    EXPECT_EQ(kesh_native_audio_category_volume(0), 60);
    EXPECT_EQ(kesh_native_audio_category_volume(1), 30);
    EXPECT_EQ(kesh_native_audio_category_volume(2), 100);
    EXPECT_FALSE(kesh_native_audio_category_muted(2));
    EXPECT_EQ(settings::settings().values().audio.categories[1].volume, 30) << "kept in the preferences";
}

TEST_F(HostVolumes, TheMenuPausesAPlayingMovieAndResumesOnlyThat) {
    kesh_native_menu_pause_movie(1);  // no movie: nothing to pause
    kesh_native_menu_pause_movie(0);

    struct Case {
        const char *name;
        bool paused_by_player;
        int menu_pauses;
        bool paused_after;
    };
    // The menu's second pause finds the device already paused, by the menu itself. That must not
    // count as the player's pause, so a single resume still starts the movie again.
    for (const Case c : {Case{"playing", false, 1, false}, Case{"paused by its player", true, 1, true},
                         Case{"paused twice by the menu", false, 2, false}}) {
        SDL_AudioStream *movie = device_stream();
        if (c.paused_by_player) {
            SDL_PauseAudioStreamDevice(movie);
        }
        kesh_native_menu_movie_stream(movie);
        for (int i = 0; i < c.menu_pauses; ++i) {
            kesh_native_menu_pause_movie(1);
            EXPECT_TRUE(SDL_AudioStreamDevicePaused(movie)) << c.name;
        }
        kesh_native_menu_pause_movie(0);
        EXPECT_EQ(SDL_AudioStreamDevicePaused(movie), c.paused_after) << c.name;
    }

    // The menu's pause belongs to the first movie. Registering the next one drops it, so the
    // resume leaves the next movie as its player paused it.
    SDL_AudioStream *first = device_stream();
    kesh_native_menu_movie_stream(first);
    kesh_native_menu_pause_movie(1);
    SDL_AudioStream *next = device_stream();
    SDL_PauseAudioStreamDevice(next);
    kesh_native_menu_movie_stream(next);
    kesh_native_menu_pause_movie(0);
    EXPECT_TRUE(SDL_AudioStreamDevicePaused(next)) << "a new movie forgets what the menu paused before";
}

}  // namespace
}  // namespace kesh::test
