// The scene change, run whole inside one scene update: the new scene file, its actors and sections, music and
// sound banks, the map and its scene graph, the party at the spawn point and the other field parts' per-scene
// state. No frame is drawn meanwhile: two small pictures take turns straight in both display buffers between
// the steps, so that something moves on screen while the disc works.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_transition.h"

#include <algorithm>

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/main/game_audio.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/card_clock.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/gpu/graphics_boundary.h"
#include "src/audio/sound_calls.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/field/quick_rooms.h"
#include "src/input/published_state.h"
#include "src/mods/mod_hooks.h"

int32_t g_field_previous_song_volume = 0;

// The camera's reset; its header and the scene files' declare the group bounds each in a type of its own,
// so only the call is taken here.
void field_camera_reset();

// Field globals of the menus' and the duels' owners that a scene change clears.
extern int32_t g_field_duel_mode;
extern int32_t g_field_dialog_item_count;

namespace {

namespace le = kesh::le;

constexpr int32_t kKeepSong = -1;
constexpr int32_t kFixedSong = -2;
constexpr int32_t kNoSecondSong = -1;
constexpr int32_t kSceneNumberMask = 0x7FFF;
constexpr int32_t kModeBit = 0x8000;
constexpr int32_t kSongFadeTicks = 60;
constexpr int32_t kHeldMusicFrames = 15;
constexpr int32_t kLoudest = 127;
constexpr int16_t kFadeWhite = 511;

// The provisional places of the party members before the spawn point is known, in world units.
constexpr int32_t kProvisionalX[3] = {160, 200, 240};
constexpr int32_t kProvisionalZ = 224;

// The ACTORS section's head: the scene's music volume, the party palette index, the actor-parts flag with the
// map number, the description count.
constexpr uint32_t kActorsMusicVolume = 0;
constexpr uint32_t kActorsPaletteIndex = 2;
constexpr uint32_t kActorsMapWord = 4;
constexpr uint32_t kActorsDescriptionCount = 6;
constexpr uint16_t kActorPartsFlag = 0x8000;
constexpr uint16_t kMapNumberMask = 0x7FFF;
constexpr int32_t kFirstSceneEntry = 3;

// The two 32 × 32 pictures and where they go in both display buffers.
constexpr size_t kTilePixels = kFieldTransitionTileSide * kFieldTransitionTileSide;
constexpr int16_t kTileX = 288;
constexpr int16_t kTileY[2] = {180, 412};

uint16_t *tile(int32_t bank) { return g_field_transition_tiles + kTilePixels * (bank & 1); }

void upload_tile(const uint16_t *pixels, int16_t y) {
    const RECT rect = {kTileX, y, static_cast<int16_t>(kFieldTransitionTileSide), static_cast<int16_t>(kFieldTransitionTileSide)};
    kesh_graphics_upload(&rect, pixels);
}

// The first step of a change shows picture A in the first buffer.
void tile_step(bool first = false) {
    upload_tile(first ? tile(0) : tile(g_field_transition_tile_bank), kTileY[0]);
    upload_tile(tile(g_field_transition_tile_bank), kTileY[1]);
    kesh_graphics_wait(0);
    g_field_transition_tile_bank ^= 1;
}

// Over a screen fading to white the pictures' black turns white; otherwise their white turns black.
void prepare_tiles() {
    const bool white = g_field_fade_target.red == kFadeWhite && g_field_fade_target.green == kFadeWhite &&
                       g_field_fade_target.blue == kFadeWhite;
    for (size_t i = 0; i < 2 * kTilePixels; ++i) {
        uint16_t &p = g_field_transition_tiles[i];
        if (white && (p & 0x7FFF) == 0) p = 0xFFFF;
        if (!white && p == 0xFFFF) p = 0;
    }
}

uint16_t actors_word(const uint8_t *file, uint32_t at) {
    return le::read_u16(file + le::read_u32(file + FIELD_SCENE_ACTORS) + at);
}

void switch_music(int32_t music, int32_t secondary, bool preserved) {
    if (music == kKeepSong) {
        field_fade_song(0, kSongFadeTicks, g_tesk_music_volume);
    } else {
        field_capture_card_clock();
        if (!preserved) field_stop_song();
        if (music == kFixedSong) {
            field_load_fixed_song();
        } else {
            field_load_song(music, 0);
            if (!preserved) field_play_song();
        }
        g_field_music_id = music;
    }
    if (secondary != kNoSecondSong) {
        field_load_song(secondary, 1);
        g_field_secondary_music_id = secondary;
    }
}

}  // namespace

void field_update_scene() {
    if (g_field_scene_request_pending == 0) {
        return;
    }
    kesh_input_stop_vibration();
    if (g_field_audio_timer != 0) {
        fade_out_current_song();
        if (g_field_pending_music_id == kKeepSong) field_fade_song(0, 1, g_tesk_music_volume);
        g_field_audio_timer = 0;
    }
    g_field_transition_tile_bank = 0;
    prepare_tiles();
    tile_step(true);

    int32_t scene = g_field_pending_scene_id;
    g_field_scene_request_pending = 0;
    const int32_t object = g_field_pending_object_id;
    const int32_t spawn = g_field_pending_spawn_id;
    const int32_t sound_bank = g_field_pending_sound_bank_id;
    const int32_t music = g_field_pending_music_id;
    const int32_t secondary = g_field_pending_secondary_music_id;
    const bool preserved = g_field_preserve_entry_music != 0;
    kesh_graphics_wait(0);
    const int32_t old_mode = g_field_scene_mode_bit;
    g_field_scene_mode_bit = scene & kModeBit;
    scene &= kSceneNumberMask;
    if (music != kKeepSong && !preserved) field_fade_song(0, kSongFadeTicks, 0);

    field_read_scene_file(scene);
    const uint8_t *file = field_scene_file_buffer();
    tile_step();

    g_field_active_group = 0;
    g_field_duel_mode = 0;
    g_field_entry_scene = static_cast<uint32_t>(scene);
    field_reset_battle_entry();
    field_clear_actor_texts();
    kesh_sound_release_all_effects();
    field_initialize_actor_system();
    tile_step();

    for (int k = 0; k < 3; ++k) {
        g_field_actors[k].x = kProvisionalX[k] * 256;
        g_field_actors[k].y = 0;
        g_field_actors[k].z = kProvisionalZ * 256;
    }
    if (g_field_scene_mode_bit != old_mode) field_load_instrument_bank(g_field_scene_mode_bit != 0 ? 1 : 0);
    tile_step();

    g_field_dialog_item_count = 0;
    field_preserve_scene_sections(file);

    g_field_previous_song_volume = g_tesk_music_volume;
    g_tesk_music_volume = std::min<int32_t>(actors_word(file, kActorsMusicVolume), kLoudest);
    g_field_party_palette_index = std::min<int32_t>(actors_word(file, kActorsPaletteIndex), kFieldPartyPaletteCount - 1);
    field_set_party_palettes();
    const uint16_t map_word = actors_word(file, kActorsMapWord);
    field_initialize_actor_parts((map_word & kActorPartsFlag) != 0 ? 1 : 0);
    g_field_hide_actor_panels = 0;
    tile_step();
    field_scene_state().map_id = map_word & kMapNumberMask;

    kesh_native_field_resource_overlap_pull();
    field_load_actor_resources(file);
    kesh_native_field_resource_overlap_push(kFirstSceneEntry + actors_word(file, kActorsDescriptionCount));
    tile_step();

    field_reset_object_tints();
    field_load_scene_actors(reinterpret_cast<const FieldSceneLayout *>(file + le::read_u32(file + FIELD_SCENE_LAYOUT)));

    switch_music(music, secondary, preserved);
    tile_step();

    g_field_audio_timer = preserved ? kHeldMusicFrames : 0;
    g_field_preserve_entry_music = 0;
    if (g_field_scene_mode_bit != 0) field_upload_resource_22_bank();
    tile_step();
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    tile_step();

    field_load_map(field_scene_state().map_id);
    tile_step();
    field_init_ctx(g_field_render_context, object);
    tile_step();

    field_text_reset_windows();
    field_camera_reset();
    if (g_field_scene_mode_bit != 0) field_battle_setup(0);
    field_place_party_at_spawn(spawn);
    field_load_sfx_tables(sound_bank);
    g_field_sound_bank_id = sound_bank;
    tile_step();

    g_field_scene_contact_latched = 0;
    field_initialize_actor_slots();
    field_clear_actor_slots();
    field_reset_draw_state();
    field_reset_actor_resources();
    field_command_history_reset();
    field_clear_fade_prims();

    // The room's song is the one that plays: a kept song is the one before.
    field_store_entry_settings(scene | g_field_scene_mode_bit, object, g_field_music_id, spawn, sound_bank, secondary);
    field_upload_golem_palettes();
    field_refresh_party_routes();
    field_pair_indicators_reset();
    field_reset_item_menu();
    tile_step();

    field_save_retry_snapshot();
    kesh_quick_rooms_scene_loaded();
    kesh_native_mods_hook(KESH_MOD_HOOK_SCENE_ENTER, scene);
}
