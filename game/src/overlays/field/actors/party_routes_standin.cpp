// Stand-in for the party's routes until they are built: each call names itself and stops the field.
#include "game/src/overlays/field/actors/party_routes.h"

#include "src/field/field_run.h"

void field_record_actor_position(FieldActor *) {
    kesh_native_field_fail("The party's routes (field_record_actor_position) aren't built yet, so the field stops here.");
}

void field_refresh_party_routes() {
    kesh_native_field_fail("The party's routes (field_refresh_party_routes) aren't built yet, so the field stops here.");
}

void field_follow_leader_route(FieldActor *, int32_t) {
    kesh_native_field_fail("The party's routes (field_follow_leader_route) aren't built yet, so the field stops here.");
}

void field_follow_leader(FieldActor *) {
    kesh_native_field_fail("The party's routes (field_follow_leader) aren't built yet, so the field stops here.");
}
