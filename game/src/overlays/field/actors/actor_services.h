#pragma once
// What the field's set-up and frame driver call of the actors and the battle rules: the per-entry resets,
// the per-frame animation-slot work, the battle's entry and end, the dialog and return-to-title layers, the
// audio timer and the hand-over to the game-over screen.

#include <cstdint>

struct FieldRenderHalf;

// Field-entry resets.
void field_reset_actor_resource_slots();
void field_bind_builtin_animations();
void field_upload_common_texture();
void field_initialize_actor_slots();
void field_clear_actor_slots();
void field_reset_actor_resources();
void field_reset_object_states();
void field_command_history_reset();
void field_reset_action_command_maps();
void field_pair_indicators_reset();
void field_reset_battle_entry();
void field_reset_effect_pool();
void field_reset_global_color_scale();
// Builds the battle context of a battle scene for group `group`.
void field_battle_setup(int32_t group);

// Per-frame work.
void field_update_battle_entry();
void field_cancel_animation_bindings();
void field_update_actor_animations();
// The pair-indicator list: byte pairs ended by 255.
const uint8_t *field_pair_indicators_get_list();
void field_poll_streamed_animations();
void field_restart_pending_bindings();
void field_update_dialog_runtime(FieldRenderHalf *render);
void field_update_return_to_title_prompt(FieldRenderHalf *render);
void field_update_battle_end();
void field_update_audio_timer();
void field_update_gover_load();
// With the skip-battle or win switches on, defeats the enemies of a running battle at once.
void field_skip_battle();
// Non-zero while a battle entry's party reload has not finished.
int32_t field_party_reload_pending();
// Non-zero while a requested party reload has not been read yet.
int32_t field_party_reload_reading();
// Installs member `member`'s finished weapon-set reload.
void field_install_party_reload(int32_t mode, int32_t member);
void field_battle_end();
