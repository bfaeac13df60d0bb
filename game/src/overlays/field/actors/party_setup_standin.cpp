// Stand-in for the party's and scene's actor set-up until it is built: each call names itself and stops the
// field.
#include "game/src/overlays/field/actors/party_setup.h"

#include "src/field/field_run.h"

void field_initialize_actor_record(int32_t, int32_t) {
    kesh_native_field_fail(
        "The actor set-up (field_initialize_actor_record) isn't built yet, so the field stops here.");
}

void field_initialize_actor_part(int32_t, int32_t) {
    kesh_native_field_fail(
        "The actor set-up (field_initialize_actor_part) isn't built yet, so the field stops here.");
}

void field_check_marker_contact(FieldActor *) {
    kesh_native_field_fail("The actor set-up (field_check_marker_contact) isn't built yet, so the field stops here.");
}

void field_finish_party_slot_reload(int32_t) {
    kesh_native_field_fail(
        "The actor set-up (field_finish_party_slot_reload) isn't built yet, so the field stops here.");
}
