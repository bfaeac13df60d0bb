/*
 * Brings the field's global state to its entry values, then drives each frame as one long sequence
 * of steps that share that state. The steps append their primitives at the half's cursor, and each
 * labelled one has the stretch it added named for the draw labels. Modal states and the ring menu
 * hold back the logic steps while the drawing steps go on. The set-up must have run before the
 * first frame, since the steps read the words it clears. The load bar stands apart and uses only
 * the half and the load it is given.
 */
#include "game/src/overlays/field/runtime/frame_commands.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/card_clock.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/core/arena.h"
#include "src/field/music_stream.h"
#include "src/field/reward_feed.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/draw_labels.h"

#include <initializer_list>

int32_t g_field_scene_mode_bit = 0;
int32_t g_field_preserve_entry_music = 0;
uint32_t g_field_action_context = 0;

namespace {

constexpr uint32_t kFieldCdBuffer = 0x80140000;
constexpr uint32_t kFieldActorHeap = 0x80158000;
constexpr uint32_t kWorldMapState = 1;
constexpr uint32_t kActionContextKept = 0xFF;

// The load bar: its row, its colours by load, and the primitive's room in the half.
constexpr int16_t kLoadBarRow = 16;
constexpr int32_t kLoadBarScale = 4;
// A row applies to loads of at least from_load.
struct LoadBarColour {
    int32_t from_load;
    uint8_t red, green, blue;
};
// The rows must run from the highest threshold down, because the first match wins: a load of 600
// misses 768 and takes the 512 row. The row with 0 has to stay last, as it takes whatever is left,
// negative loads included.
constexpr LoadBarColour kLoadBarColours[] = {
    {768, 128, 0, 0},
    {512, 128, 128, 0},
    {0, 128, 128, 128},
};
// The cursor moves on by this fixed amount, so it must not be smaller than a LINE_F2.
constexpr size_t kLoadBarBytes = 32;

// Runs one step of the frame and labels the primitives it added under `name`.
template <typename Step>
void labelled(FieldRenderHalf *render, const char *name, Step step) {
    // The label covers what lies between the two cursor values, so a step has to advance the
    // half's own cursor for its primitives to be counted. A step that draws nothing gives an empty
    // stretch.
    const uint8_t *before = render->primitive_cursor;
    step();
    kesh_native_draw_label_part(name, 0, before, render->primitive_cursor);
}

// True while any one of the four words is set. The ring menu isn't among them, so the frame driver
// tests it separately.
bool field_holds_still() {
    return g_field_timed_panel_active != 0 || g_field_gover_load_countdown != 0 || g_field_modal_state != 0 ||
           g_field_text_session_active != 0;
}

}  // namespace

void field_initialize_subsystems(FieldRenderHalf *render_context) {
    // The buffer has to be placed before the sequence data is loaded further down, because that
    // load reads the resource into it.
    g_field_cd_buffer = kesh_native_arena_place(kFieldCdBuffer);
    g_field_actor_heap = kesh_native_arena_place(kFieldActorHeap);

    g_field_card_clock_valid = 0;
    field_capture_card_clock();
    field_bind_saved_game_context();
    field_reset_actor_resource_slots();

    g_field_render_context = render_context;
    g_field_scene_mode_bit = 0;

    field_bind_builtin_animations();
    field_upload_common_texture();
    field_initialize_actor_slots();

    g_field_interaction_active = 0;
    g_field_party_routes_stale = 0;
    field_rebuild_party_actions(0);
    field_mark_entrance();
    field_clear_actor_slots();

    field_reset_draw_state();
    field_reset_actor_resources();
    field_reset_object_states();
    field_command_history_reset();
    field_reset_action_command_maps();
    field_pair_indicators_reset();
    field_reset_text_session();
    field_reset_fade_state();

    field_load_actor_sequence_data();

    g_field_actor_text_count = 0;
    field_clear_actor_texts();
    kesh_reward_feed_clear();

    // These words are cleared through their addresses in one go; another int32_t word that must
    // start at 0 on each entry can join the list.
    for (int32_t *word : {&g_field_ring_menu_state, &g_field_gover_load_countdown, &g_field_dialog_screen_mode,
                          &g_field_return_to_title_prompt_state, &g_field_return_to_title_prompt_delay,
                          &g_field_hide_actor_panels, &g_field_actions_limited, &g_field_modal_state,
                          &g_field_timed_panel_active, &g_field_niki_state, &g_field_gosub_state, &g_field_audio_timer}) {
        *word = 0;
    }

    // The song is kept only when the world map was the previous state and the land has a song. The
    // range test comes before the table read, so a land without a row simply gives 0.
    const uint16_t land = g_current_land;
    g_field_preserve_entry_music =
        g_previous_game_state == kWorldMapState && land < KESH_LAND_SONG_COUNT && g_land_songs[land] != KESH_NO_SONG;

    field_reset_battle_entry();
    field_reset_input_repeat();
    field_clear_fade_prims();
    kesh_sound_reset_music_stream();
    field_reset_ring_selections();
    field_load_menu_frame_image();
}

void field_build_frame_commands(FieldRenderHalf *render_half, int32_t alternate) {
    FieldRenderHalf *render = render_half;
    // Published before any step runs, so code that isn't handed the half finds the one being
    // built.
    g_field_render_half = render;
    g_field_pickup_sound_played = 0;
    g_field_action_context &= kActionContextKept;

    field_update_input_repeat();
    field_process_input(render);
    // This step also advances the fade, so it must run exactly once a frame. It stands before the
    // early return below, and the fade therefore moves on even in a frame that requests a scene
    // change.
    labelled(render, "FIELD fade", [&] { field_update_and_render_fade(render); });
    field_update_battle_entry();
    if (g_field_active_group != 0 && g_field_hide_actor_panels == 0) {
        labelled(render, "FIELD actor panels", [&] { field_draw_actor_hud(render); });
    }
    // Only the logic is skipped while the field holds still; the actors, panels and menus below
    // are still drawn.
    if (!field_holds_still()) {
        field_runtime_update();
        // The request is looked at only after the runtime has run. Leaving here also skips the
        // frame counter, the music stream and the audio timer for this frame.
        if (g_field_scene_request_pending != 0) {
            return;  // the scene changes in the next scene update; nothing else of this frame runs
        }
        // An open ring menu stops the actor objects but not the runtime update above.
        if (g_field_ring_menu_state == 0) {
            field_update_actor_objects();
        }
    }
    labelled(render, "FIELD ring menu", [&] { field_update_ring_menu(render); });
    field_cancel_animation_bindings();
    // Both conditions are asked again instead of remembered, because the runtime and the ring menu
    // have run since: a menu opened in this frame already stops the animations in it.
    if (!field_holds_still() && g_field_ring_menu_state == 0) {
        field_update_actor_animations();
    }
    labelled(render, "FIELD actors", [&] {
        // The frame half leads with the members of the field's render context, in the same order.
        auto *context = reinterpret_cast<FieldRenderContext *>(render);
        field_prepare_actor_render_commands(context);
        field_render_actor_objects(context);
        kesh_native_field_widescreen_draw_actors(render, alternate);
    });
    labelled(render, "FIELD fade", [&] { field_draw_fade_prims(render); });
    labelled(render, "FIELD pair indicators", [&] { field_update_pair_indicators(render); });
    field_pair_indicators_get_list();
    field_poll_streamed_animations();
    ++g_frame_counter;
    field_restart_pending_bindings();
    labelled(render, "FIELD dialog", [&] { field_update_dialog_runtime(render); });
    labelled(render, "FIELD return to title", [&] { field_update_return_to_title_prompt(render); });
    field_update_battle_end();
    labelled(render, "FIELD actor texts", [&] { field_update_actor_texts(render); });
    labelled(render, "FIELD modal", [&] { field_update_modal(render); });
    labelled(render, "FIELD modal", [&] { field_modal_frame_stub(render); });
    labelled(render, "FIELD timed panel", [&] { field_update_timed_panel(render); });
    labelled(render, "FIELD item menu", [&] { field_update_item_menu(render); });
    kesh_sound_update_music_stream();
    field_update_audio_timer();
    field_update_gover_load();
}

void field_draw_load_bar(FieldRenderHalf *render, int32_t load) {
    auto *line = reinterpret_cast<LINE_F2 *>(render->primitive_cursor);
    SetLineF2(line);
    // The loop always ends with a colour set, since the last row matches unconditionally.
    for (const LoadBarColour &colour : kLoadBarColours) {
        if (load >= colour.from_load || colour.from_load == 0) {
            line->r0 = colour.red;
            line->g0 = colour.green;
            line->b0 = colour.blue;
            break;
        }
    }
    line->x0 = 0;
    line->y0 = kLoadBarRow;
    // The division drops the remainder: loads of 768 to 771 all end at x 192. The length isn't
    // limited to the screen here.
    line->x1 = static_cast<int16_t>(load / kLoadBarScale);
    line->y1 = kLoadBarRow;
    AddPrim(&render->ordering_table[0], line);
    render->primitive_cursor += kLoadBarBytes;
}
