// Stand-in for the pad-driven movement until it is built: each call names itself and stops the field.
#include "game/src/overlays/field/actors/pad_movement.h"

#include "src/field/field_run.h"

int32_t field_update_actor_input(FieldActor *, int32_t) {
    kesh_native_field_fail("The pad movement (field_update_actor_input) isn't built yet, so the field stops here.");
}

void field_update_actor_movement_animation(FieldActor *, int32_t, int32_t) {
    kesh_native_field_fail(
        "The pad movement (field_update_actor_movement_animation) isn't built yet, so the field stops here.");
}
