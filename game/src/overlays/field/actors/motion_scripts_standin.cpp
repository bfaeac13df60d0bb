// Stand-in for the motion scripts until they are built: each call names itself and stops the field, but for
// the reset of the pending restarts, of which no motion script has left any.
#include "game/src/overlays/field/actors/motion_scripts.h"

#include "src/field/field_run.h"

void field_step_actor_script(FieldActor *) {
    kesh_native_field_fail("The motion scripts (field_step_actor_script) aren't built yet, so the field stops here.");
}

int32_t field_retire_actor(int32_t, int32_t) {
    kesh_native_field_fail("The motion scripts (field_retire_actor) aren't built yet, so the field stops here.");
}

int32_t field_load_bound_animation(int32_t, int32_t) {
    kesh_native_field_fail("The motion scripts (field_load_bound_animation) aren't built yet, so the field stops here.");
}

int32_t field_spawn_animation_actor(int32_t, int32_t) {
    kesh_native_field_fail("The motion scripts (field_spawn_animation_actor) aren't built yet, so the field stops here.");
}

int32_t field_spawn_shared_animation_actor(int32_t, int32_t) {
    kesh_native_field_fail(
        "The motion scripts (field_spawn_shared_animation_actor) aren't built yet, so the field stops here.");
}

int32_t field_spawn_targeted_animation_actor(int32_t, int32_t, int32_t, const int32_t *) {
    kesh_native_field_fail(
        "The motion scripts (field_spawn_targeted_animation_actor) aren't built yet, so the field stops here.");
}

void field_clear_pending_binding_restarts() {}
