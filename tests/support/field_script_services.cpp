// Link-time fakes of what the script opcodes call that the test leaves out: the sub-screens, the battle and actor
// services, and the runtime's party hand-over. Each records its call in the fakes' call log and answers what the test set in `g_script_service_answers` (0 or null otherwise).
#include "tests/support/field_script_services.h"

#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "tests/support/field_fakes.h"

namespace kesh::test {

ScriptServiceAnswers g_script_service_answers;

int32_t script_service_answer(const char *name) {
    const auto found = g_script_service_answers.values.find(name);
    return found == g_script_service_answers.values.end() ? 0 : found->second;
}

}  // namespace kesh::test

using kesh::test::record_field_call;
using kesh::test::script_service_answer;

void field_rename_stored_companion(int32_t pet) {
    record_field_call("field_rename_stored_companion", pet);
}

void field_run_name_entry(uint8_t *initial, uint8_t *target, int32_t source, int32_t history, const uint8_t *custom) {
    record_field_call("field_run_name_entry", reinterpret_cast<intptr_t>(initial), reinterpret_cast<intptr_t>(target),
                      source, history, reinterpret_cast<intptr_t>(custom));
}

void field_append_dialog_item(const uint8_t *text, int32_t quantity) {
    record_field_call("field_append_dialog_item", reinterpret_cast<intptr_t>(text), quantity);
}

void field_start_timed_panel(int32_t index) {
    record_field_call("field_start_timed_panel", index);
}

void field_run_zukan(int32_t category) {
    record_field_call("field_run_zukan", category);
}

void field_run_menu_op(int32_t operation) {
    record_field_call("field_run_menu_op", operation);
}

// The sequence at a console address holds the address itself here, so that the opener's call shows which
// word the script named.
const FieldGosubSequence *field_gosub_sequence_at(int32_t address) {
    static FieldGosubSequence sequence;
    sequence.screens[0] = address;
    return &sequence;
}

void field_open_gosub_screen_sequence(const FieldGosubSequence *sequence) {
    record_field_call("field_open_gosub_screen_sequence", sequence->screens[0]);
}

void field_open_carda(int32_t mode) {
    record_field_call("field_open_carda", mode);
}

void field_open_shop_mode_0(int32_t options) {
    record_field_call("field_open_shop_mode_0", options);
}

void field_open_shop_mode_1(int32_t count, const FieldShopEntry *entries, FieldItemRecord *items, int32_t mode, int32_t option1, int32_t option2, int32_t option3) {
    record_field_call("field_open_shop_mode_1", count, reinterpret_cast<intptr_t>(entries), reinterpret_cast<intptr_t>(items), mode, option1, option2, option3);
}

void field_open_ring_menu(int32_t mode, int32_t menu, int32_t excluded_mask, int32_t cancel_index) {
    record_field_call("field_open_ring_menu", mode, menu, excluded_mask, cancel_index);
}

int32_t field_get_ring_result() {
    record_field_call("field_get_ring_result");
    return script_service_answer("field_get_ring_result");
}

int32_t field_get_ring_cursor_entry() {
    record_field_call("field_get_ring_cursor_entry");
    return script_service_answer("field_get_ring_cursor_entry");
}

void field_battle_start(int32_t group) {
    record_field_call("field_battle_start", group);
}

void field_battle_suspend() {
    record_field_call("field_battle_suspend");
}

int32_t field_queue_battle_entry_change(int32_t actor, int32_t animation, int32_t builtin_animation, int32_t sound) {
    record_field_call("field_queue_battle_entry_change", actor, animation, builtin_animation, sound);
    return 0;
}

void field_request_return_to_title(int32_t value) {
    record_field_call("field_request_return_to_title", value);
}

void field_begin_gover_transition(int32_t image, int32_t music, int32_t clip) {
    record_field_call("field_begin_gover_transition", image, music, clip);
}

int32_t field_is_actor_idle(int32_t key) {
    record_field_call("field_is_actor_idle", key);
    return script_service_answer("field_is_actor_idle");
}

// The neighbours that are built but that the scripts' tests do not link: the field's audio runtime, the
// party's resource slots and the objects' render states, faked so the call log shows what the opcodes hand
// them (the scene's control operations are in field_scene_services.cpp).
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/runtime/field_audio.h"

int32_t field_activate_actor_resource_slot(int32_t source, int32_t variant, int32_t member_minus_one) {
    record_field_call("field_activate_actor_resource_slot", source, variant, member_minus_one);
    return script_service_answer("field_activate_actor_resource_slot");
}

void field_release_actor_resource_slot(int32_t member_minus_one) {
    record_field_call("field_release_actor_resource_slot", member_minus_one);
}

void field_play_second_song() { record_field_call("field_play_second_song"); }
void field_stop_song() { record_field_call("field_stop_song"); }
void field_stop_second_song() { record_field_call("field_stop_second_song"); }

void field_play_set_sfx_group0(int32_t index, int32_t pan, int32_t spare) {
    record_field_call("field_play_set_sfx_group0", index, pan, spare);
}

void field_play_song_section(int32_t section, int32_t channel_mask) {
    record_field_call("field_play_song_section", section, channel_mask);
}

int32_t field_set_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode,
                                     int32_t actor_selector) {
    record_field_call("field_set_actor_render_state", red, green, blue, color_flag, blend_mode, actor_selector);
    return 0;
}

void field_set_all_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode) {
    record_field_call("field_set_all_actor_render_state", red, green, blue, color_flag, blend_mode);
}
