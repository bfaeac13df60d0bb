// The party tests' neighbours that the records call and the program does not link: the party's actor
// slots and the name entry screen, each recorded in the fakes' log (the only definitions here).
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "tests/support/field_fakes.h"

using kesh::test::record_field_call;

void field_release_actor_resource_slot(int32_t member_minus_one) {
    record_field_call("field_release_actor_resource_slot", member_minus_one);
}

void field_run_name_entry(uint8_t *initial, uint8_t *target, int32_t source, int32_t history, const uint8_t *custom) {
    record_field_call("field_run_name_entry", reinterpret_cast<intptr_t>(initial), reinterpret_cast<intptr_t>(target),
                      source, history, reinterpret_cast<intptr_t>(custom));
}
