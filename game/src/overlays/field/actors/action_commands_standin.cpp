// Stand-in for the action commands until they are built: each call names itself and stops the field.
#include "game/src/overlays/field/actors/action_commands.h"

#include "src/field/field_run.h"

// Ends the field with a message from whichever of five action-command entry points is reached
// first. The signatures match action_commands.h, so a program can link these bodies or real ones
// for the same functions, not both. Arguments are unnamed because none is read.
void field_update_action_command(FieldActor *) {
    kesh_native_field_fail(
        "The action commands (field_update_action_command) aren't built yet, so the field stops here.");
}

void field_update_recover_command(FieldActor *) {
    kesh_native_field_fail(
        "The action commands (field_update_recover_command) aren't built yet, so the field stops here.");
}

void field_update_actor_action(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The action commands (field_update_actor_action) aren't built yet, so the field stops here.");
}

// Has no return statement despite its int32_t result, so it relies on kesh_native_field_fail not
// coming back.
int32_t field_start_bound_action_animation(int32_t, int32_t, uint8_t *, int32_t) {
    kesh_native_field_fail(
        "The action commands (field_start_bound_action_animation) aren't built yet, so the field stops here.");
}

void field_prepare_actor_action(FieldActor *) {
    kesh_native_field_fail(
        "The action commands (field_prepare_actor_action) aren't built yet, so the field stops here.");
}
