// Stand-in for the screen hand-overs that the scripts call, until they are built: each call names itself and
// stops the field.
#include "game/src/overlays/field/actors/battle_services.h"

#include "src/field/field_run.h"

void field_request_return_to_title(int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_request_return_to_title) aren't built yet, so the field stops here.");
}

void field_begin_gover_transition(int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The battle and actor services (field_begin_gover_transition) aren't built yet, so the field stops here.");
}
