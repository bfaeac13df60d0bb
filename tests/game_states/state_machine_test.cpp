// The game states: each screen loaded from the disc and run through the built dispatch, the next state it
// asks for, the state remembered as the previous one, and the songs played on the way.
#include "game/src/main/main_game.h"
#include "tests/game_states/game_fixture.h"
#include "tests/overlays/stops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/cd/resource_table.h"
#include "src/core/arena.h"

namespace {

using game_test::g;
using overlay_test::Stop;
using overlay_test::stop_of;
using Trace = std::vector<std::string>;

constexpr int32_t kHandle = 0x51;
// Handle 0 at full volume. It is 0 even in the loaded save's case, which runs after cases that
// started a song with handle 81.
const Trace kLeaveField = {"stop_songs", "release_effects", "song_volume 0 127"};
// The sound is stopped before the field's overlay is loaded, and the traces are compared in order,
// so swapping the two fails the field cases.
const Trace kIntoField = {"stop_songs", "release_effects", "load BIN/FIELD.BIN"};

// Takes its left side by value, so joining traces leaves the shared constants unchanged.
Trace operator+(Trace a, const Trace &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The world map's visit up to its screen, and what leaving it always does.
const Trace kWorldMapVisit = {"transition", "stop_songs", "release_effects", "load BIN/WMAP.BIN", "world_map",
                              "stop_songs", "release_effects"};
// Land 7's song is song 3.
const Trace kLandSong = {"load TEST/SONG150.SET", "upload_bank 1", "play_song", "song_volume 81 127"};

// A card save the continue screen loads: land 7 in the low half of its location, options as given.
std::function<void()> load_save(uint32_t options) {
    // Captures the options by value, because the function runs later, inside the continue screen,
    // when load_save has long returned.
    return [options] {
        SavedGameLayout &save = kesh_saved_game_record();
        // The high half is filled with other bits, so code that took the whole word for the land
        // would not get 7.
        save.location.word = 0xABC40007;
        save.options.word = options;
        // The top seven bits are set (0xFE000123 >> 25 is 0x7F) and the low bits hold 0x123, so a
        // test can see the spawn replaced while the rest of the word is kept.
        save.spawn.word = static_cast<int32_t>(0xFE000123);
        save.scene_id = 0x1F2;
        save.object_id = 9;
        save.music_id = 44;
        // This and the -1 below are negative, so a conversion that lost the sign would show in the
        // field's arguments.
        save.sound_bank_id = -3;
        save.secondary_music_id = -1;
    };
}

// Puts one playable song on the disc and gives each field global a value of its own, so that two
// arguments passed in the wrong order don't compare equal.
class GameStates : public game_test::DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // Land 7 plays song 3 (disc resource 150), whose container is on the disc.
        g_land_songs[7] = 3;
        disc_.land_song(3, kesh::test::sound_container({kesh::test::Bytes(40, 0x5A), kesh::test::Bytes(30, 0xB4)}));
        g_current_song_handle = 0;
        // Not -1, so the -1 that a world map visit leaves here can be told from the starting
        // value.
        g_field_secondary_music_id = 12;
        g_field_entry_scene = 0x30;
        g_field_music_id = 17;
        g_field_sound_bank_id = 4;
        // Spawn 3 and object 2 are not zero, so the field test can see that a plain field entry
        // passes 0 for both instead of these.
        g_field_spawn_id = 3;
        g_field_object_id = 2;
    }
};

TEST_F(GameStates, EachStateRunsItsScreenAndKeepsWhatRanAsThePreviousState) {
    // `next` is the state asked for and `previous` the one remembered as having run, which need
    // not be the state set at the start: 4 runs the title and leaves 2, while 9 and 10 play their
    // movies, go on into the field and leave 0.
    struct Case {
        const char *what;
        uint32_t state;
        std::function<void()> setup;
        uint32_t next, previous;
        Trace trace;
    };
    const Trace continue_screen = {"load BIN/FIELD.BIN", "load BIN/CLOAD.BIN", "transition", "scene_reset", "continue"};
    // The land's song depends on where the world map leads. Land 7 maps to song 3, played for the
    // next states 0, 3 and 11 but not for 2, 9 and 10. Lands 140 and 0xFFFF must not index past
    // the song table. For a loaded save, options 0xC lead to state 5 and 0x4 straight into the
    // field; the two differ in bit 3, so bit 2 alone doesn't send the player to the home
    // placement.
    const Case cases[] = {
        {"intro movie", 8, {}, 2, 8, {"load BIN/MOVIE.BIN", "transition", "movie 0"}},
        {"title", 2, [] { g.title_result = 7; }, 7, 2, {"load BIN/TITLE.BIN", "transition", "title"}},
        {"return to title runs the title", 4, [] { g.title_result = 3; }, 3, 2, {"load BIN/TITLE.BIN", "transition", "title"}},
        {"name entry", 3, {}, 5, 3,
         {"load BIN/FIELD.BIN", "load BIN/GNAME.BIN", "transition", "restore_entry_music", "scene_reset", "gname"}},
        {"world select", 5, {}, 1, 5, {"load BIN/WSEL.BIN", "transition", "wsel"}},
        {"field", 0, [] { g.field_result = 4; }, 4, 0, kIntoField + Trace{"field_scene"} + kLeaveField},
        {"attract movie 1", 9, {}, 1, 0,
         kIntoField + Trace{"load BIN/MOVIE.BIN", "movie 1", "field_scene"} + kLeaveField},
        {"attract movies 2 to 4", 10, {}, 1, 0,
         kIntoField + Trace{"load BIN/MOVIE.BIN", "movie 2", "movie 3", "movie 4", "field_scene"} + kLeaveField},
        {"world map to the field plays the land's song", 1, [] { g_current_land = 7; }, 0, 1, kWorldMapVisit + kLandSong},
        {"world map to the name entry plays it too", 1, [] { g_current_land = 7; g.world_map_result = 3; }, 3, 1,
         kWorldMapVisit + kLandSong},
        {"world map to an unsupported state plays it too", 1, [] { g_current_land = 7; g.world_map_result = 11; }, 11, 1,
         kWorldMapVisit + kLandSong},
        {"world map to the title plays no song", 1, [] { g_current_land = 7; g.world_map_result = 2; }, 2, 1, kWorldMapVisit},
        {"world map to attract movie 1 plays no song", 1, [] { g_current_land = 7; g.world_map_result = 9; }, 9, 1,
         kWorldMapVisit},
        {"world map to attract movies 2 to 4 plays no song", 1, [] { g_current_land = 7; g.world_map_result = 10; }, 10, 1,
         kWorldMapVisit},
        {"a land without a song", 1, [] { g_current_land = 6; }, 0, 1, kWorldMapVisit},
        {"a land past the song table reads as no song", 1, [] { g_current_land = 140; }, 0, 1, kWorldMapVisit},
        {"the largest land number too", 1, [] { g_current_land = 0xFFFF; }, 0, 1, kWorldMapVisit},
        {"a continue that loads nothing goes to the title", 7, {}, 2, 0, continue_screen},
        {"a cleared game waiting for its world goes to the home placement", 7,
         [] {
             g.continue_result = 0;
             g.on_continue = load_save(0xC);
         },
         5, 0, continue_screen},
        {"any other save enters the field at once", 7,
         [] {
             g.continue_result = 0;
             g.on_continue = load_save(0x4);
             g.field_result = 1;
         },
         1, 0, continue_screen + Trace{"transition"} + kIntoField + Trace{"field_scene"} + kLeaveField},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes first and the case's own setup last, so that setup can override both the
        // fresh answers and the land number 0.
        game_test::reset_neighbours();
        g_current_land = 0;
        g_game_state = c.state;
        // No case expects 200, so a state that never recorded itself would fail.
        g_previous_game_state = 200;
        if (c.setup) c.setup();
        // stop_of turns a stop of the game into a value, so an unexpected one is reported with its
        // status and reason and the loop goes on. kNone means the state returned normally.
        const Stop stop = stop_of([] { main_game_run_state(); });
        EXPECT_EQ(Stop::kNone, stop.kind) << stop.status << " " << stop.reason;
        EXPECT_EQ(c.next, g_game_state);
        EXPECT_EQ(c.previous, g_previous_game_state);
        EXPECT_EQ(c.trace, g.trace);
        // The world map drops the secondary music whatever state it leads to, so the next field
        // entry doesn't carry the old one along.
        if (c.state == GAME_STATE_WORLD_MAP) {
            EXPECT_EQ(-1, g_field_secondary_music_id);
        }
    }
}

TEST_F(GameStates, TheScreensGetTheirPlacesAndTheHerosName) {
    SavedGameLayout &save = kesh_saved_game_record();
    save.characters[0].info.set_type(2);
    // Any value but 0 would do: the name entry must clear the timer.
    g_field_audio_timer = 99;
    g_game_state = GAME_STATE_NAME_ENTRY;
    main_game_run_state();
    const auto name = reinterpret_cast<intptr_t>(save.characters[0].name);
    // The name is passed as a pointer into the saved record itself, the same address in three
    // arguments, and the first argument is a console address turned into a native one by the
    // arena.
    EXPECT_EQ((std::vector<intptr_t>{reinterpret_cast<intptr_t>(kesh_native_arena_place(0x80160000)), name, name, 6, 0,
                                     name, 1}),
              g.gname_args);
    EXPECT_EQ(0, g_field_audio_timer);

    g_game_state = GAME_STATE_WORLD_SELECT;
    main_game_run_state();
    EXPECT_EQ((std::vector<intptr_t>{reinterpret_cast<intptr_t>(kesh_native_arena_place(0x80170000))}), g.wsel_args);
}

TEST_F(GameStates, TheFieldIsEnteredAtTheSavedPlaceOnlyFromTheContinueScreen) {
    using Entry = game_test::Neighbours::FieldEntry;
    // Runs one state on clean records and gives the field entry it made. With no entry or more
    // than one it gives an all-zero Entry, whose scene 0 matches neither expectation below, so
    // both mistakes fail.
    auto entry_of = [](uint32_t state) {
        game_test::reset_neighbours();
        g_game_state = state;
        if (state == GAME_STATE_LOAD_MENU) {
            // 0 is the answer for a loaded save. Its options are 0, so the state goes on into the
            // field within the same call.
            g.continue_result = 0;
            g.on_continue = load_save(0);
        }
        main_game_run_state();
        return g.field_entries.size() == 1 ? g.field_entries[0] : Entry{};
    };
    // Compares member by member, since FieldEntry declares no equality operator.
    auto same = [](const Entry &a, const Entry &b) {
        return a.scene == b.scene && a.spawn == b.spawn && a.object == b.object && a.music == b.music &&
               a.sound_bank == b.sound_bank && a.secondary_music == b.secondary_music;
    };
    // A fresh start or a continuing game keeps the scene, music and sound bank left for it, at spawn 0.
    EXPECT_TRUE(same(Entry{0x30, 0, 0, 17, 4, 12}, entry_of(GAME_STATE_FIELD)));
    // A loaded save: its scene at spawn 6, its music and sound bank (the negative values kept).
    EXPECT_TRUE(same(Entry{0x1F2, 6, 9, 44, -3, -1}, entry_of(GAME_STATE_LOAD_MENU)));
    // The stored word now holds spawn 6 in place of 0x123, while the icon bits above it are still
    // those the save came with.
    EXPECT_EQ(6u, kesh_saved_game_record().spawn.id());
    EXPECT_EQ(0x7Fu, kesh_saved_game_record().spawn.party_icon_0());
    // The low half of 0xABC40007.
    EXPECT_EQ(7, g_current_land);
}

TEST_F(GameStates, StatesWithoutAScreenAndAQuitInTheContinueScreenStopTheGame) {
    struct Case {
        uint32_t state;
        int quit;
        Stop stop;
        std::string err;
    };
    // The two kinds of stop differ in status and output: an unsupported state stops with -2 and
    // one line naming it, a quit asked for in the continue screen with 1 and no line.
    const Case cases[] = {
        {6, 0, {Stop::kGame, -2, ""}, "[kesh-native] Game state 6 isn't supported yet, so the game stops here.\n"},
        {11, 0, {Stop::kGame, -2, ""}, "[kesh-native] Game state 11 isn't supported yet, so the game stops here.\n"},
        {GAME_STATE_LOAD_MENU, 1, {Stop::kGame, 1, ""}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        game_test::reset_neighbours();
        g.quit_requested = c.quit;
        g_game_state = c.state;
        g_previous_game_state = 2;
        testing::internal::CaptureStderr();
        const Stop stop = stop_of([] { main_game_run_state(); });
        EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.stop, stop);
        // A state that stops the game isn't remembered: the 2 set before the run is still there.
        EXPECT_EQ(2u, g_previous_game_state);
    }
}

TEST_F(GameStates, AScreenWhoseOverlayIsMissingStopsTheGame) {
    // Removed after SetUp has built the disc, so only this overlay fails to load. The message
    // calls it resource 3.
    std::filesystem::remove(disc_.path_of(CD_RES_WMAP_BIN));
    g_game_state = GAME_STATE_WORLD_MAP;
    testing::internal::CaptureStderr();
    const Stop stop = stop_of([] { main_game_run_state(); });
    EXPECT_EQ("[kesh-native] Failed to stream resource 3 (CD error 2).\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ((Stop{Stop::kGame, -1, ""}), stop);
    // Only the screen's absence is checked, because a transition and the stopping of the songs may
    // come before the load.
    EXPECT_THAT(g.trace, testing::Not(testing::Contains("world_map")));
}

}  // namespace
