#include "game/src/main/main_game.h"

#include <array>
#include <span>

#include "game/src/main/field_loop.h"
#include "game/src/main/game_audio.h"
#include "game/src/main/screen_transition.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/wmap/wmap.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/random.h"
#include "src/gpu/graphics_boundary.h"

namespace {

// Fixed places in game memory.
constexpr uint32_t kOverlayLoadBase = 0x8004FDD8;
constexpr uint32_t kSubScreenArea = 0x80140000;  // the movie player, the continue screen, name entry
constexpr uint32_t kFieldRenderHalves = 0x80120A60;
constexpr uint32_t kWorldMapImageBytes = 0x1635C8;
constexpr uint32_t kTitleMenuBuffers = 0x80102790;
constexpr uint32_t kNameEntryRenderArea = 0x80160000;
constexpr uint32_t kWorldSelectRenderArea = 0x80170000;
constexpr uint32_t kFieldFont = 0x801E1200;

// The id words of the overlays checked here.
constexpr uint32_t kFieldOverlayId = 4;
constexpr uint32_t kWorldMapOverlayId = 15;

constexpr uint32_t kRandomSeed = 1;
constexpr int32_t kSaveCompatibilityTag = 7;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kMainSong = 0;
constexpr int32_t kNoSecondarySong = -1;
// A loaded save enters the field at this spawn of its scene.
constexpr uint32_t kLoadedSaveSpawn = 6;
// The name-entry screen's source mode for the hero is the hero's type plus this.
constexpr int32_t kHeroNameSource = 4;
constexpr uint16_t kCurrentLandMask = 0xFFFF;

uint8_t *sub_screen_area() { return kesh_native_arena_place(kSubScreenArea); }

int32_t hero_type() {
    return static_cast<int32_t>(kesh_saved_game_record().characters[0].info.type());
}

// The movies the attract states play before the field.
constexpr MovieIndex kAttract1Movies[] = {MOVIE_INDEX_ATTRACT_1};
constexpr MovieIndex kAttract2Movies[] = {MOVIE_INDEX_ATTRACT_2_PART_1, MOVIE_INDEX_ATTRACT_2_PART_2,
                                          MOVIE_INDEX_ATTRACT_2_PART_3};
struct AttractMovies {
    uint32_t state;
    std::span<const MovieIndex> movies;
};
constexpr AttractMovies kAttractMovies[] = {
    {GAME_STATE_ATTRACT_MOVIE_1, kAttract1Movies},
    {GAME_STATE_ATTRACT_MOVIES, kAttract2Movies},
};

std::span<const MovieIndex> attract_movies(uint32_t state) {
    for (const AttractMovies &row : kAttractMovies) {
        if (row.state == state) {
            return row.movies;
        }
    }
    return {};
}

void silence() {
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
}

// After the field the main song's volume is back at full for the next screen.
void run_field() {
    g_game_state = static_cast<uint32_t>(kesh_overlay_run_field(main_enter_field));
    silence();
    kesh_sound_set_song_volume(kMainSong, kFullVolume);
}

// The end of the screens that draw their own frames: drawing done and one more blank.
void finish_screen(uint32_t state) {
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    g_previous_game_state = state;
}

// Loads a main overlay at the load base and checks that it is the one named.
void load_checked_overlay(int resource, uint32_t id, const char *name) {
    kesh_overlay_load(resource, get_overlay_load_base());
    kesh_overlay_check(get_overlay_load_base(), id, name);
}

// Loads an overlay and darkens the last picture meanwhile.
void load_behind_transition(int resource, uint8_t *place) {
    kesh_overlay_load(resource, place);
    screen_transition(0);
    kesh_overlay_wait();
}

void run_field_state() {
    run_field();
    g_previous_game_state = GAME_STATE_FIELD;
}

void run_world_map_state() {
    g_game_state = static_cast<uint32_t>(kesh_overlay_run_world_map(main_enter_world_map));
    silence();
    // The land's song plays on into what comes next, unless that is the title or an attract movie.
    const uint32_t next = g_game_state;
    if (next != GAME_STATE_TITLE && next != GAME_STATE_ATTRACT_MOVIE_1 && next != GAME_STATE_ATTRACT_MOVIES) {
        load_and_play_song(land_song(g_current_land));
        kesh_overlay_check_reads();
    }
    g_field_secondary_music_id = kNoSecondarySong;
    g_previous_game_state = GAME_STATE_WORLD_MAP;
}

void run_title_state() {
    g_game_state = GAME_STATE_TITLE;
    TitleMenuContext *menu = get_title_menu_buffers();
    cdrom_stop();
    load_behind_transition(CD_RES_TITLE_BIN, get_overlay_load_base());
    g_game_state = static_cast<uint32_t>(kesh_overlay_run_title(get_overlay_load_base(), menu));
    finish_screen(GAME_STATE_TITLE);
}

void run_name_entry_state() {
    get_field_render_buffers();
    kesh_overlay_load(CD_RES_FIELD_BIN, get_overlay_load_base());
    load_behind_transition(CD_RES_GNAME_BIN, sub_screen_area());
    kesh_overlay_check(sub_screen_area(), g_gname_overlay_id, "GNAME");
    field_restore_entry_music();
    field_scene_reset();
    g_field_audio_timer = 0;
    uint8_t *name = kesh_saved_game_record().characters[0].name;
    g_game_state = static_cast<uint32_t>(kesh_overlay_run_gname(kesh_native_arena_place(kNameEntryRenderArea), name, name,
                                                                hero_type() + kHeroNameSource, 0, name, 1));
    finish_screen(GAME_STATE_NAME_ENTRY);
}

void run_world_select_state() {
    get_field_render_buffers();
    load_behind_transition(CD_RES_WSEL_BIN, get_overlay_load_base());
    g_game_state = static_cast<uint32_t>(
        kesh_overlay_run_wsel(get_overlay_load_base(), kesh_native_arena_place(kWorldSelectRenderArea)));
    finish_screen(GAME_STATE_WORLD_SELECT);
}

// Continuing from a card save: the field at the save's place, or the home placement of a cleared game that
// still has to place its world.
void run_load_menu_state() {
    get_field_render_buffers();
    load_checked_overlay(CD_RES_FIELD_BIN, kFieldOverlayId, "FIELD");
    load_behind_transition(CD_RES_CLOAD_BIN, sub_screen_area());
    field_scene_reset();
    g_save_compatibility_tag = kSaveCompatibilityTag;
    const int32_t nothing_loaded = cload_main();
    kesh_overlay_stop_if_quitting();
    if (nothing_loaded != 0) {
        g_game_state = GAME_STATE_TITLE;
    } else {
        const SavedGameLayout &save = kesh_saved_game_record();
        g_current_land = static_cast<uint16_t>(save.location.word & kCurrentLandMask);
        if (save.options.game_cleared() && save.options.world_select_pending()) {
            g_game_state = GAME_STATE_WORLD_SELECT;
        } else {
            screen_transition(0);
            run_field();
        }
    }
    g_previous_game_state = GAME_STATE_FIELD;
}

void run_intro_movie_state() {
    get_title_menu_buffers();
    load_behind_transition(CD_RES_MOVIE_BIN, sub_screen_area());
    kesh_overlay_play_movie(MOVIE_INDEX_INTRO);
    g_game_state = GAME_STATE_TITLE;
    finish_screen(GAME_STATE_INTRO_MOVIE);
}

// The screen of each state; none for 6.
constexpr std::array<void (*)(), GAME_STATE_COUNT> kStateRuns = {
    run_field_state,        // 0
    run_world_map_state,    // 1
    run_title_state,        // 2
    run_name_entry_state,   // 3
    run_title_state,        // 4: return to title, as the title
    run_world_select_state, // 5
    nullptr,                // 6
    run_load_menu_state,    // 7
    run_intro_movie_state,  // 8
    run_field_state,        // 9: attract movie 1, then the field
    run_field_state,        // 10: attract movies 2 to 4, then the field
};

// A loaded save enters its scene at spawn 6 with the save's music and sound bank.
void enter_from_save() {
    SavedGameLayout &save = kesh_saved_game_record();
    save.spawn.set_id(kLoadedSaveSpawn);
    g_field_entry_scene = save.scene_id;
    g_field_object_id = save.object_id;
    g_field_music_id = save.music_id;
    g_field_sound_bank_id = save.sound_bank_id;
    g_field_secondary_music_id = save.secondary_music_id;
    g_field_spawn_id = static_cast<int32_t>(kLoadedSaveSpawn);
}

}  // namespace

void main_game_start() {
    kesh_overlay_load(CD_RES_FIELD_FONT, kesh_native_arena_place(kFieldFont));
    kesh_native_srand(kRandomSeed);
    g_save_compatibility_tag = kSaveCompatibilityTag;
    g_game_state = GAME_STATE_INTRO_MOVIE;
    g_previous_game_state = GAME_STATE_NONE_YET;
}

void main_game_run_state() {
    const uint32_t state = g_game_state;
    if (state >= kStateRuns.size() || kStateRuns[state] == nullptr) {
        kesh_overlay_unsupported_state(state);
    }
    kStateRuns[state]();
}

void main_game_loop() {
    main_game_start();
    for (;;) {
        main_game_run_state();
    }
}

int main_enter_field() {
    kesh_graphics_show(0);
    kesh_time_wait(0);
    kesh_graphics_wait(0);
    silence();
    get_field_render_buffers();
    load_checked_overlay(CD_RES_FIELD_BIN, kFieldOverlayId, "FIELD");
    kesh_overlay_wait();
    const std::span<const MovieIndex> movies = attract_movies(g_game_state);
    if (!movies.empty()) {
        kesh_overlay_load(CD_RES_MOVIE_BIN, sub_screen_area());
        kesh_overlay_wait();
        for (MovieIndex movie : movies) {
            kesh_overlay_play_movie(movie);
        }
    }
    if (g_game_state == GAME_STATE_LOAD_MENU) {
        enter_from_save();
    } else {
        // The scene, music and sound bank stay what the previous screen left.
        g_field_spawn_id = 0;
        g_field_object_id = 0;
    }
    return run_field_scene();
}

int main_enter_world_map() {
    screen_transition(0);
    RECT frame_buffer = {0, 0, 320, 480};
    kesh_graphics_fill(&frame_buffer, 0, 0, 0);
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    silence();
    get_world_map_overlay_end();
    load_checked_overlay(CD_RES_WMAP_BIN, kWorldMapOverlayId, "WMAP");
    kesh_overlay_wait();
    return run_world_map();
}

uint8_t *get_overlay_load_base() { return kesh_native_arena_place(kOverlayLoadBase); }

FieldRenderHalf *get_field_render_buffers() {
    return reinterpret_cast<FieldRenderHalf *>(kesh_native_arena_place(kFieldRenderHalves));
}

uint8_t *get_world_map_overlay_end() { return kesh_native_arena_place(kOverlayLoadBase + kWorldMapImageBytes); }

TitleMenuContext *get_title_menu_buffers() {
    return reinterpret_cast<TitleMenuContext *>(kesh_native_arena_place(kTitleMenuBuffers));
}
