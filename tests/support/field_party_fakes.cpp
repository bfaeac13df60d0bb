// Fakes of the party's set-up, pad movement, routes and camera, for the tests of the actors that call them:
// each call is recorded, and the record defaults are those the scene set-up gives.
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "tests/support/field_fakes.h"

using kesh::test::actor_index;
using kesh::test::record_field_call;

void field_record_actor_position(FieldActor *actor) { record_field_call("field_record_actor_position", actor_index(actor)); }
void field_refresh_party_routes() { record_field_call("field_refresh_party_routes"); }
void field_follow_leader_route(FieldActor *actor, int32_t follower_index) {
    record_field_call("field_follow_leader_route", actor_index(actor), follower_index);
}
void field_follow_leader(FieldActor *actor) { record_field_call("field_follow_leader", actor_index(actor)); }

int32_t field_update_actor_input(FieldActor *actor, int32_t pad_index) {
    record_field_call("field_update_actor_input", actor_index(actor), pad_index);
    return 0;
}
void field_update_actor_movement_animation(FieldActor *actor, int32_t dx, int32_t dz) {
    record_field_call("field_update_actor_movement_animation", actor_index(actor), dx, dz);
}
void field_camera_update() { record_field_call("field_camera_update"); }

// The record defaults as the scene set-up gives them; the object state's key is cleared with them.
void field_initialize_actor_record(int32_t index, int32_t entry) {
    record_field_call("field_initialize_actor_record", index, entry);
    if (index < 0 || index >= kFieldActors) {
        return;
    }
    FieldActor &actor = g_field_actors[index];
    actor = {};
    actor.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    actor.tint_red = actor.tint_green = actor.tint_blue = 128;
    actor.object_index = static_cast<uint8_t>(index);
    actor.resource_index = static_cast<uint8_t>(entry);
    actor.owner_slot = static_cast<uint8_t>(kFieldObjectSpriteSlot + index);
    actor.script_index = FieldActor::kNoScript;
    g_field_object_states[index].key = 0;
}
void field_initialize_actor_part(int32_t index, int32_t timer_mode) {
    record_field_call("field_initialize_actor_part", index, timer_mode);
}
void field_check_marker_contact(FieldActor *player) { record_field_call("field_check_marker_contact", actor_index(player)); }
void field_finish_party_slot_reload(int32_t member) { record_field_call("field_finish_party_slot_reload", member); }
