// Fakes of the field run's neighbours, in place of their real code and of the host services it installs into.
#include "tests/support/field_run_fakes.h"

#include <csetjmp>
#include <cstdlib>

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/main/main_game.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/card_clock.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "src/audio/sound_boundary.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/session_record.h"
#include "src/field/music_stream.h"
#include "src/field/reward_feed.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/graphics.h"
#include "src/gpu/widescreen.h"
#include "src/mods/mod_hooks.h"
#include "src/movie/field_movie.h"

namespace kesh::test {

// One log and one set of answers for the whole program, so whatever a test sets here stays for the
// next one until reset_field_run.
FieldRunFakes g_field_run;

// Keeps the order and the repeats but drops the arguments, for tests that check only the sequence.
std::vector<std::string> FieldRunFakes::names() const {
    std::vector<std::string> out;
    for (const FieldCall &call : calls) {
        out.push_back(call.name);
    }
    return out;
}

// The name must match exactly, and a name that was not called gives an empty list. The entries are
// copies, so calls made later do not show up in it.
std::vector<FieldCall> FieldRunFakes::named(const std::string &name) const {
    std::vector<FieldCall> out;
    for (const FieldCall &call : calls) {
        if (call.name == name) {
            out.push_back(call);
        }
    }
    return out;
}

// Replaces only g_field_run. The render buffers in the arena and the static controller state keep
// their contents, so a test that changed those has to restore them itself.
void reset_field_run() { g_field_run = {}; }

namespace {

template <typename... Args>
void record(const char *name, Args... args) {
    // Each argument becomes an int64_t, which takes integers and enums but does not compile for a
    // pointer; the fakes therefore log a pointer's fields or leave it out.
    g_field_run.calls.push_back({name, {static_cast<int64_t>(args)...}});
    if (auto action = g_field_run.actions.find(name); action != g_field_run.actions.end()) {
        // The action runs in the middle of the faked call and may make further calls, which land
        // in the log after this one. It must not erase its own entry or call reset_field_run, as
        // that would destroy the function while it runs.
        action->second();
    }
}

// A drawing call adds its bytes at the half's cursor.
void draw(const char *name, FieldRenderHalf *render) {
    // Logged first, so an action for this name still sees the cursor before it moves.
    record(name);
    if (auto bytes = g_field_run.drawn_bytes.find(name); bytes != g_field_run.drawn_bytes.end() && render != nullptr) {
        // Only the cursor moves: with 40 set for the name it ends 40 bytes further on, and the
        // bytes it passes over keep their old contents. A name without an entry, or a null half,
        // adds nothing.
        render->primitive_cursor += bytes->second;
    }
}

}  // namespace

}  // namespace kesh::test

using kesh::test::draw;
using kesh::test::g_field_run;
using kesh::test::record;

// The log name is made from the function's own name, so the two cannot drift apart. It fits only
// functions that take nothing and return nothing.
#define KESH_FAKE(name) \
    void name() { record(#name); }
#define KESH_FAKE_DRAW(name) \
    void name(FieldRenderHalf *render) { draw(#name, render); }

// The host services the run installs itself into.
void kesh_native_cd_set_hooks(const KeshNativeCdHooks *hooks) { g_field_run.cd_hooks = hooks; }
// Kept for kesh_native_game_stop and not logged; a test reads g_field_run.guard to see whether one
// is installed, and null takes it away.
void kesh_native_game_set_guard(void (*abort)(int)) { g_field_run.guard = abort; }
void kesh_native_game_stop(int status) {
    // Logged before the guard runs, so the entry is there even when the guard leaves by a jump.
    record("kesh_native_game_stop", status);
    if (g_field_run.guard != nullptr) {
        // The guard has to leave without returning; if it comes back, the program aborts below.
        g_field_run.guard(status);
    }
    g_field_run.unguarded_stops.push_back(status);
    std::abort();  // a test stops the game only inside a field run
}
// This answer and the quit request are read afresh at each call and not logged, so an action can
// change them in mid-run: one on kesh_time_wait that sets quit_requested to 1 is seen at the next
// poll.
KeshNativeCdError kesh_native_cd_get_last_error() { return g_field_run.cd_error; }
int kesh_native_gpu_quit_requested() { return g_field_run.quit_requested; }
KESH_FAKE(reset_controller_vsync_state)
KESH_FAKE(update_controllers)
void set_controller_vsync_interval(uint32_t interval) { record("set_controller_vsync_interval", interval); }
int kesh_time_wait_menu(int mode) {
    record("kesh_time_wait_menu", mode);
    return 0;
}
// Comes back at once, so tests measure a run in calls and not in time.
int kesh_time_wait(int mode) {
    record("kesh_time_wait", mode);
    return 0;
}
uint32_t cdrom_process_state() {
    record("cdrom_process_state");
    return 0;
}
void kesh_native_session_note_stop(const char *) { record("kesh_native_session_note_stop"); }
void kesh_overlay_check_reads() { record("kesh_overlay_check_reads"); }
void kesh_overlay_wait() { record("kesh_overlay_wait"); }
void kesh_overlay_fail(const char *reason) {
    record("kesh_overlay_fail");
    // The reason goes only to the diagnostics, not to the log. It is passed through "%s" so that a
    // percent sign in it is not taken for a format.
    kesh_native_diag("%s", reason);
    // A failure thus leaves two entries, kesh_overlay_fail and then kesh_native_game_stop with the
    // error status, and needs a guard installed like any other stop.
    kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
}
FieldRenderHalf *get_field_render_buffers() {
    record("get_field_render_buffers");
    // The same arena place at each call, so the cursor and whatever else the halves hold carry
    // over from one call to the next.
    return reinterpret_cast<FieldRenderHalf *>(kesh_native_arena_place(0x80120A60));
}
ControllerState &controller_state() {
    static ControllerState state;
    return state;
}
int main_enter_field() {
    record("main_enter_field");
    return g_field_run.enter != nullptr ? g_field_run.enter() : 0;
}

// Graphics, sound and mods.
void kesh_graphics_show(int on) { record("kesh_graphics_show", on); }
int kesh_graphics_fill(RECT *area, int r, int g, int b) {
    // The area's fields are copied at the call, so the log stays right if the caller reuses the
    // RECT; area must not be null. Filling 0, 0, 320, 240 with black logs those four numbers and
    // then three zeros.
    record("kesh_graphics_fill", area->x, area->y, area->w, area->h, r, g, b);
    return 0;
}
int kesh_graphics_wait(int mode) {
    record("kesh_graphics_wait", mode);
    return 0;
}
// Passed on to SetDefDispEnv and not logged, so the caller gets a filled environment to read back;
// the drawing one below works the same way.
DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) { return SetDefDispEnv(env, x, y, w, h); }
DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h) { return SetDefDrawEnv(env, x, y, w, h); }
int32_t kesh_sound_stop_all_songs() {
    record("kesh_sound_stop_all_songs");
    return 0;
}
int32_t kesh_sound_release_all_effects() {
    record("kesh_sound_release_all_effects");
    return 0;
}
void kesh_native_mods_hook(KeshModHook hook, int32_t argument) { record("kesh_native_mods_hook", hook, argument); }
int kesh_draw_fade(uint32_t *, int brightness, int x, int y, int w, int h) {
    record("kesh_draw_fade", brightness, x, y, w, h);
    return g_field_run.remaster_fade;
}
int kesh_native_widescreen_margin() { return g_field_run.margin; }
KESH_FAKE(kesh_native_draw_labels_next_frame)
void kesh_native_draw_label_part(const char *name, int id, const void *start, const void *end) {
    // Logged under the label's own name, so a test looks for that and not for this function, and
    // an action set for the label runs here. The second number is the part's length in bytes: a
    // part around one drawing call with 40 drawn bytes logs 40.
    record(name, id, static_cast<const uint8_t *>(end) - static_cast<const uint8_t *>(start));
}
void kesh_native_draw_labels_check(const char *, const void *) { record("kesh_native_draw_labels_check"); }
KESH_FAKE(kesh_native_gpu_present)

// The field's native services the run leaves out.
KESH_FAKE(kesh_native_field_widescreen_begin_frame)
KESH_FAKE(kesh_native_field_widescreen_end)
void kesh_native_field_widescreen_draw_actors(FieldRenderHalf *render, int32_t alternate) {
    draw("kesh_native_field_widescreen_draw_actors", render);
    // draw logs no arguments, so they are put into the newest entry afterwards. An action for this
    // name must make no logged calls of its own, or the newest entry would be one of those.
    g_field_run.calls.back().args = {alternate};
}
// tests/support/field_movie_fakes.cpp defines this one too, so the two files cannot be linked into
// one test program.
KESH_FAKE(kesh_native_field_movie_shutdown)
KESH_FAKE(kesh_native_field_music_drain)
KESH_FAKE(kesh_sound_reset_music_stream)
KESH_FAKE(kesh_sound_update_music_stream)
KESH_FAKE(kesh_reward_feed_clear)

// The field overlay's neighbours.
KESH_FAKE(field_capture_card_clock)
KESH_FAKE(field_bind_saved_game_context)
KESH_FAKE(field_reset_actor_resource_slots)
KESH_FAKE(field_bind_builtin_animations)
KESH_FAKE(field_upload_common_texture)
KESH_FAKE(field_initialize_actor_slots)
KESH_FAKE(field_clear_actor_slots)
KESH_FAKE(field_reset_actor_resources)
KESH_FAKE(field_reset_object_states)
KESH_FAKE(field_command_history_reset)
KESH_FAKE(field_reset_action_command_maps)
KESH_FAKE(field_pair_indicators_reset)
KESH_FAKE(field_reset_battle_entry)
KESH_FAKE(field_reset_effect_pool)
KESH_FAKE(field_reset_global_color_scale)
KESH_FAKE(field_update_battle_entry)
KESH_FAKE(field_cancel_animation_bindings)
KESH_FAKE(field_update_actor_animations)
void field_prepare_actor_render_commands(FieldRenderContext *context) {
    // The context is taken as a render half, so drawn bytes set for this name move the
    // primitive_cursor found at that type's offset; the pointer has to be the start of a half.
    draw("field_prepare_actor_render_commands", reinterpret_cast<FieldRenderHalf *>(context));
}
void field_render_actor_objects(FieldRenderContext *context) {
    draw("field_render_actor_objects", reinterpret_cast<FieldRenderHalf *>(context));
}
const uint8_t *field_pair_indicators_get_list() {
    // A lone 255 with no entry before it. Static, so the pointer stays good after the return.
    static const uint8_t kEmpty[] = {255};
    record("field_pair_indicators_get_list");
    return kEmpty;
}
KESH_FAKE(field_poll_streamed_animations)
KESH_FAKE(field_restart_pending_bindings)
KESH_FAKE_DRAW(field_update_dialog_runtime)
KESH_FAKE_DRAW(field_update_return_to_title_prompt)
KESH_FAKE(field_update_battle_end)
KESH_FAKE(field_update_audio_timer)
KESH_FAKE(field_update_gover_load)
KESH_FAKE(field_skip_battle)
KESH_FAKE(field_update_actor_objects)
KESH_FAKE_DRAW(field_draw_actor_hud)
KESH_FAKE_DRAW(field_draw_fade_prims)
KESH_FAKE(field_clear_fade_prims)
uint32_t field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode) {
    // Six numbers: the resource, the rectangle's four fields as they are at the call, and the
    // mode. Nothing is loaded, and rect must not be null.
    record("field_load_vram_resource", resource, rect->x, rect->y, rect->w, rect->h, mode);
    return 0;
}
void field_rebuild_party_actions(int refresh_only) { record("field_rebuild_party_actions", refresh_only); }
KESH_FAKE(field_mark_entrance)
KESH_FAKE(field_reset_text_session)
KESH_FAKE(field_clear_actor_texts)
KESH_FAKE(field_reset_input_repeat)
KESH_FAKE(field_load_menu_frame_image)
KESH_FAKE(field_update_input_repeat)
KESH_FAKE_DRAW(field_process_input)
KESH_FAKE_DRAW(field_update_ring_menu)
KESH_FAKE_DRAW(field_update_pair_indicators)
KESH_FAKE_DRAW(field_update_actor_texts)
KESH_FAKE_DRAW(field_update_modal)
KESH_FAKE_DRAW(field_modal_frame_stub)
KESH_FAKE_DRAW(field_update_timed_panel)
KESH_FAKE_DRAW(field_update_item_menu)
KESH_FAKE(field_runtime_update)
KESH_FAKE(field_load_actor_sequence_data)
KESH_FAKE(field_restore_entry_music)
KESH_FAKE(field_stop_song)
KESH_FAKE(field_reset_ring_selections)
KESH_FAKE(field_scene_reset)
void field_set_scene_parameters(int32_t scene, int32_t object, int32_t spawn, int32_t music, int32_t sound_bank,
                                int32_t secondary_music) {
    record("field_set_scene_parameters", scene, object, spawn, music, sound_bank, secondary_music);
}
KESH_FAKE(field_update_scene)
void field_clear_node_accumulators(int32_t draw_count) { record("field_clear_node_accumulators", draw_count); }
void field_draw_frame(int32_t half, FieldRenderHalf *render, int32_t) {
    draw("field_draw_frame", render);
    // Adds the half's number after the fact, with the same condition on actions as the widescreen
    // actor drawing above; the unnamed third parameter is not logged.
    g_field_run.calls.back().args = {half};
}
KESH_FAKE(field_flush_vram_uploads)
