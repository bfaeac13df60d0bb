// Stand-in for the actor sequences until they are built: a technique, an instrument or a sequence's step names
// itself and stops the field. What every action's recovery calls lets the field go on: no action chain runs,
// no follow-up is queued, the binding a sequence left stays as it is, and the actor stands by restarting its
// animation.
#include "game/src/overlays/field/actors/sequences.h"

#include "game/src/overlays/field/actors/sprite_frames.h"

#include "src/field/field_run.h"

void field_update_technique_command(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_update_technique_command) aren't built yet, so the field stops here.");
}

void field_update_instrument_command(FieldActor *) {
    kesh_native_field_fail(
        "The actor sequences (field_update_instrument_command) aren't built yet, so the field stops here.");
}

void field_update_sequence_actor_binding(FieldActor *, int32_t) {}

void field_restart_sequence_animation(FieldActor *actor) { field_restart_actor_animation(actor); }

void field_apply_sequence_displacement(FieldActor *, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_apply_sequence_displacement) aren't built yet, so the field stops here.");
}

void field_execute_actor_sequence(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The actor sequences (field_execute_actor_sequence) aren't built yet, so the field stops here.");
}

void field_update_actor_action_chain(FieldActor *) {}

int32_t field_update_pending_action(FieldActor *) { return 0; }
