// The title in the game program, run by host steps from the boot on: its effect set and song, its pictures,
// the time-out to the opening movie and back, then a new game chosen with a keyboard the test holds.
#include <SDL3/SDL_scancode.h>

#include <cstring>

#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/gpu/graphics_boundary.h"
#include "src/mods/switches.h"
#include "tests/support/held_keys.h"
#include "tests/title/title_fixture.h"

namespace title_test {
namespace {

using kesh::test::TitleImage;

// One visit of the title: counted from its song's read to the next stream of TITLE.BIN.
struct Visit {
    int publications = 0;
    bool counting = false;  // from the song's read until the title leaves
    uint8_t selected_at_end = 0;
    int32_t countdown_at_end = -1;
};
std::vector<Visit> s_visits;
kesh::test::HeldKeys *s_keys = nullptr;

// The keys of the new game, by publication of the second visit.
struct KeyStep {
    int at;
    SDL_Scancode key;
    bool down;
};
constexpr KeyStep kNewGame[] = {
    {30, SDL_SCANCODE_D, true},      {34, SDL_SCANCODE_D, false},       // circle on the new-game item
    {80, SDL_SCANCODE_RIGHT, true},  {84, SDL_SCANCODE_RIGHT, false},   // hero 1 highlighted
    {100, SDL_SCANCODE_D, true},     {104, SDL_SCANCODE_D, false},      // its panel, after the slide
    {130, SDL_SCANCODE_DOWN, true},  {134, SDL_SCANCODE_DOWN, false},   // weapon 1
    {150, SDL_SCANCODE_DOWN, true},  {154, SDL_SCANCODE_DOWN, false},   // weapon 2
    {180, SDL_SCANCODE_D, true},     {184, SDL_SCANCODE_D, false},      // chosen
};

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    g_events.push_back({boundary, what, a, b});
    if (boundary == KESH_BOUNDARY_FILES && a == CD_RES_MSC_DATA) {
        s_visits.push_back({});
        s_visits.back().counting = true;
    }
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && !s_visits.empty() && s_visits.back().counting &&
        g_game_state != GAME_STATE_TITLE) {
        // The first publication after the title has left.
        s_visits.back().counting = false;
        s_visits.back().selected_at_end = g_title_selected_item;
        s_visits.back().countdown_at_end = g_title_idle_countdown;
    }
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && !s_visits.empty() && s_visits.back().counting) {
        const int n = ++s_visits.back().publications;
        for (const KeyStep &k : kNewGame) {
            if (s_visits.size() == 2 && k.at == n && s_keys != nullptr) {
                k.down ? s_keys->hold(k.key) : s_keys->release(k.key);
            }
        }
    }
}

std::vector<Event> of(uint32_t boundary, const std::vector<uint32_t> &whats) {
    std::vector<Event> out;
    for (const Event &e : g_events) {
        if (e.boundary == boundary && std::find(whats.begin(), whats.end(), e.what) != whats.end()) {
            out.push_back(e);
        }
    }
    return out;
}

using TitleBoot = TitleTest;

TEST_F(TitleBoot, TheTitleTimesOutToTheMovieAndBackThenStartsANewGame) {
    kesh::test::HeldKeys keys;
    s_keys = &keys;
    g_game_state = GAME_STATE_INTRO_MOVIE;
    g_previous_game_state = GAME_STATE_NONE_YET;
    // The synthetic disc holds no movies: they are skipped as the user's switch skips them.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    kesh_native_boundary_set_observer(observe);
    std::vector<uint32_t> states;
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 20000 && status == KESH_NATIVE_GAME_RUNNING && g_game_state != GAME_STATE_NAME_ENTRY; ++i) {
        status = kesh_native_game_step();
        if (states.empty() || states.back() != g_game_state) {
            states.push_back(g_game_state);
        }
    }
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;

    EXPECT_EQ((std::vector<uint32_t>{8, 2, 8, 2, 3}), states);
    EXPECT_EQ(GAME_STATE_INTRO_MOVIE, g_previous_game_state);  // the second visit came from the movie
    ASSERT_EQ(2u, s_visits.size());
    // The idle time-out: 3,600 menu frames after the publication that starts the menu.
    EXPECT_EQ(3601, s_visits[0].publications);
    EXPECT_EQ(255, s_visits[0].selected_at_end);
    EXPECT_EQ(0, s_visits[0].countdown_at_end);

    // Each visit reads the effect set (the opening movie does not keep it) and the title song.
    std::vector<uint32_t> reads;
    for (const Event &e : of(KESH_BOUNDARY_FILES, {KESH_BOUNDARY_FILE_READ})) {
        reads.push_back(e.a);
    }
    EXPECT_EQ((std::vector<uint32_t>{21, 23, 21, 23}), reads);
    // The effect set registered and uploaded, the song uploaded and played at full volume; song 0 stopped
    // at the time-out; then all of it again.
    const std::vector<Event> sound =
        of(KESH_BOUNDARY_SOUND, {KESH_SOUND_REGISTER_BANK, KESH_SOUND_UPLOAD_BANK, KESH_SOUND_PLAY_SONG,
                                 KESH_SOUND_SET_SONG_VOLUME, KESH_SOUND_STOP_SONG});
    const std::vector<Event> visit_sounds = {{KESH_BOUNDARY_SOUND, KESH_SOUND_REGISTER_BANK, 0, 0},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_UPLOAD_BANK, 1, 0},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_UPLOAD_BANK, 1, 0},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_PLAY_SONG, 0, 0},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_SET_SONG_VOLUME, 0, 127},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_STOP_SONG, 0, 0},
                                             {KESH_BOUNDARY_SOUND, KESH_SOUND_REGISTER_BANK, 0, 0}};
    ASSERT_GE(sound.size(), visit_sounds.size());
    EXPECT_EQ(visit_sounds, std::vector<Event>(sound.begin(), sound.begin() + visit_sounds.size()));
    EXPECT_EQ(kesh::test::Bytes(200, 0x5A), kesh::test::Bytes(g_resident_song_buffer, g_resident_song_buffer + 200));

    // Each visit uploads the menu image's colour table at (0, 480), the menu image at (320, 0) and the
    // backdrop at (320, 256).
    const std::vector<Event> uploads = of(KESH_BOUNDARY_GRAPHICS, {KESH_GRAPHICS_UPLOAD});
    const std::vector<Event> visit = {{KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_UPLOAD, 0 | 480 << 16, 16 | 1 << 16},
                                      {KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_UPLOAD, 320, 32 | 128 << 16},
                                      {KESH_BOUNDARY_GRAPHICS, KESH_GRAPHICS_UPLOAD, 320 | 256 << 16, 320 | 232 << 16}};
    ASSERT_GE(uploads.size(), 3u);
    EXPECT_EQ(visit, std::vector<Event>(uploads.begin(), uploads.begin() + 3));
    const TitleImage image = TitleImage::defaults();
    EXPECT_EQ(image.menu.pixels.words, vram(320, 0, 32, 128));
    EXPECT_EQ(image.menu.palette->words, vram(0, 480, 16, 1));
    EXPECT_EQ(image.backdrop.pixels.words, vram(320, 256, 320, 232));

    // The new game: hero 1 with weapon 2.
    const SavedGameLayout &game = kesh_saved_game_record();
    EXPECT_EQ(1u, game.characters[0].info.type());
    EXPECT_EQ(1, game.words[127] & 1);
    EXPECT_EQ(0, std::memcmp(image.weapons[2].data(), &game.characters[0].equipment[0], 64));
    for (uint32_t i = 0; i < kFieldWeaponTypes; ++i) {
        if (i != 2) {
            EXPECT_EQ(0u, game.technique_bits[i]) << i;
        }
    }
    EXPECT_EQ(13u, g_field_entry_scene);
}

}  // namespace
}  // namespace title_test
