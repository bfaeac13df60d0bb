// Stand-in for the animation slots' operations until they are built: each call names itself and stops the
// field.
#include "game/src/overlays/field/actors/animation_slots.h"

#include "src/field/field_run.h"

int32_t field_find_free_actor_slot(int32_t, int32_t) {
    kesh_native_field_fail(
        "The animation slots (field_find_free_actor_slot) aren't built yet, so the field stops here.");
}

int32_t field_start_builtin_animation(int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The animation slots (field_start_builtin_animation) aren't built yet, so the field stops here.");
}

void field_start_actor_animation(int32_t, int32_t, const int32_t *) {
    kesh_native_field_fail(
        "The animation slots (field_start_actor_animation) aren't built yet, so the field stops here.");
}

int32_t field_start_streamed_animation(int32_t, int32_t) {
    kesh_native_field_fail(
        "The animation slots (field_start_streamed_animation) aren't built yet, so the field stops here.");
}

int32_t field_object_has_active_actor_tracks(int32_t) {
    kesh_native_field_fail(
        "The animation slots (field_object_has_active_actor_tracks) aren't built yet, so the field stops here.");
}

void field_stop_actor_animations_for_object(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The animation slots (field_stop_actor_animations_for_object) aren't built yet, so the field stops here.");
}

// Until the slots are built the mappings stay as the field image holds them.
void field_restore_default_action_animation_mappings() {}
