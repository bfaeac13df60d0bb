// Stand-in for the actor sequences until they are built: each call names itself and stops the field.
#include "game/src/overlays/field/actors/sequences.h"

#include "src/field/field_run.h"

void field_update_technique_command(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_update_technique_command) aren't built yet, so the field stops here.");
}

void field_update_instrument_command(FieldActor *) {
    kesh_native_field_fail(
        "The actor sequences (field_update_instrument_command) aren't built yet, so the field stops here.");
}

void field_update_sequence_actor_binding(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_update_sequence_actor_binding) aren't built yet, so the field stops here.");
}

void field_restart_sequence_animation(FieldActor *) {
    kesh_native_field_fail(
        "The actor sequences (field_restart_sequence_animation) aren't built yet, so the field stops here.");
}

void field_apply_sequence_displacement(FieldActor *, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_apply_sequence_displacement) aren't built yet, so the field stops here.");
}
