// Fakes of the motion scripts and the hit reactions, for the tests of the field's libraries that call them:
// each records its call in the field fakes' log and answers 0. With the party's fakes, in place of the real
// ones that the motion scripts' and hits' own tests link.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "tests/support/field_fakes.h"

using kesh::test::actor_index;
using kesh::test::record_field_call;

// The actor itself is left as it was, so a test that needs the script's effect has to set the
// fields by hand. The log gets actor_index(actor) in place of the pointer, a number the test can
// compare.
void field_step_actor_script(FieldActor *actor) { record_field_call("field_step_actor_script", actor_index(actor)); }
// The key is not looked up, so an unknown one gets the same 0 as a live actor's, and a caller that
// branches on the answer takes only its path for 0.
int32_t field_retire_actor(int32_t key, int32_t resource_index) {
    record_field_call("field_retire_actor", key, resource_index);
    return 0;
}
int32_t field_load_bound_animation(int32_t key, int32_t resource_id) {
    record_field_call("field_load_bound_animation", key, resource_id);
    return 0;
}
int32_t field_spawn_animation_actor(int32_t key, int32_t resource_index) {
    record_field_call("field_spawn_animation_actor", key, resource_index);
    return 0;
}
int32_t field_spawn_shared_animation_actor(int32_t key, int32_t resource_index) {
    record_field_call("field_spawn_shared_animation_actor", key, resource_index);
    return 0;
}
// The last parameter is unnamed and is not read, so null works here. A test sees the count in the
// log but nothing of what the pointer leads to.
int32_t field_spawn_targeted_animation_actor(int32_t key, int32_t resource_index, int32_t count, const int32_t *) {
    record_field_call("field_spawn_targeted_animation_actor", key, resource_index, count);
    return 0;
}


void field_update_hit_reaction(FieldActor *actor) { record_field_call("field_update_hit_reaction", actor_index(actor)); }
void field_update_get_up_countdown(FieldActor *actor) { record_field_call("field_update_get_up_countdown", actor_index(actor)); }
void field_collapse_defeated_actor(FieldActor *actor) { record_field_call("field_collapse_defeated_actor", actor_index(actor)); }
void field_knock_down_actor(FieldActor *actor, int32_t clear_recovery) {
    record_field_call("field_knock_down_actor", actor_index(actor), clear_recovery);
}
void field_start_actor_jump(FieldActor *actor, int32_t direction, int32_t animation, int32_t command_param) {
    record_field_call("field_start_actor_jump", actor_index(actor), direction, animation, command_param);
}
void field_start_actor_defeat(FieldActor *actor, int32_t value) {
    record_field_call("field_start_actor_defeat", actor_index(actor), value);
}
// Logs the key as the caller gave it, while the functions taking a FieldActor log an index;
// expected values must not mix the two.
int32_t field_stop_actor(int32_t key) {
    record_field_call("field_stop_actor", key);
    return 0;
}
// Compares nothing: the answer is 0 for any pair, even when both keys are the same.
int32_t field_test_actor_depth_overlap(int32_t first_key, int32_t second_key) {
    record_field_call("field_test_actor_depth_overlap", first_key, second_key);
    return 0;
}
// The delay is logged but not counted down, so no field_revive_actor call follows from this one by
// itself.
int32_t field_schedule_actor_revive(int32_t key, int32_t animation, int32_t effect, int32_t sound, int32_t delay) {
    record_field_call("field_schedule_actor_revive", key, animation, effect, sound, delay);
    return 0;
}
int32_t field_revive_actor(int32_t key, int32_t animation, int32_t effect, int32_t sound) {
    record_field_call("field_revive_actor", key, animation, effect, sound);
    return 0;
}
void field_start_actor_hit_reaction(FieldActor *actor, int32_t guard) {
    record_field_call("field_start_actor_hit_reaction", actor_index(actor), guard);
}
void field_count_chain_hit(int32_t object_index) { record_field_call("field_count_chain_hit", object_index); }
void field_clear_pending_binding_restarts() { record_field_call("field_clear_pending_binding_restarts"); }
// tests/support/field_run_fakes.cpp defines this function too, so a test program can link only one
// of the two files.
void field_restart_pending_bindings() { record_field_call("field_restart_pending_bindings"); }
