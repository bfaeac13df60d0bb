// Stand-in for the hits, defeat and revival until they are built: each call names itself and stops the
// field, except the chain count, which counts nothing.
#include "game/src/overlays/field/actors/hits.h"

#include "src/field/field_run.h"

// Gives the field's hit, defeat and revival calls bodies that name themselves to
// kesh_native_field_fail and do nothing else, so no actor, object or link is changed here.
// Arguments are left unnamed because none is read. The exception is the chain count, which returns
// quietly and lets combos run on. The functions share no state and need no order of calls.
void field_update_hit_reaction(FieldActor *) {
    kesh_native_field_fail(
        "The hit reactions (field_update_hit_reaction) aren't built yet, so the field stops here.");
}

void field_update_get_up_countdown(FieldActor *) {
    kesh_native_field_fail(
        "The hit reactions (field_update_get_up_countdown) aren't built yet, so the field stops here.");
}

void field_collapse_defeated_actor(FieldActor *) {
    kesh_native_field_fail(
        "The hit reactions (field_collapse_defeated_actor) aren't built yet, so the field stops here.");
}

// field_knock_down_actor_by_key comes here only after its key was found, so an unknown key still
// returns -1 without stopping the field.
void field_knock_down_actor(FieldActor *, int32_t) {
    kesh_native_field_fail("The hit reactions (field_knock_down_actor) aren't built yet, so the field stops here.");
}

void field_start_actor_jump(FieldActor *, int32_t, int32_t, int32_t) {
    kesh_native_field_fail("The hit reactions (field_start_actor_jump) aren't built yet, so the field stops here.");
}

// field_start_actor_defeat_by_key raises the defeated-enemy count before it calls this, so the
// count has already moved when the field stops.
void field_start_actor_defeat(FieldActor *, int32_t) {
    kesh_native_field_fail("The hit reactions (field_start_actor_defeat) aren't built yet, so the field stops here.");
}

// There is no return statement, here or in the other int32_t functions below: they rely on
// kesh_native_field_fail not coming back.
int32_t field_stop_actor(int32_t) {
    kesh_native_field_fail("The hit reactions (field_stop_actor) aren't built yet, so the field stops here.");
}

int32_t field_test_actor_depth_overlap(int32_t, int32_t) {
    kesh_native_field_fail(
        "The hit reactions (field_test_actor_depth_overlap) aren't built yet, so the field stops here.");
}

int32_t field_schedule_actor_revive(int32_t, int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The hit reactions (field_schedule_actor_revive) aren't built yet, so the field stops here.");
}

int32_t field_revive_actor(int32_t, int32_t, int32_t, int32_t) {
    kesh_native_field_fail("The hit reactions (field_revive_actor) aren't built yet, so the field stops here.");
}

void field_start_actor_hit_reaction(FieldActor *, int32_t) {
    kesh_native_field_fail(
        "The hit reactions (field_start_actor_hit_reaction) aren't built yet, so the field stops here.");
}

// No combo is broken off: every chain hit lands.
void field_count_chain_hit(int32_t) {}

void field_release_object_link(FieldActor *) {
    kesh_native_field_fail("The hit reactions (field_release_object_link) aren't built yet, so the field stops here.");
}
