// Stand-in for the timed panel that the scripts call, until it is built: the call names itself and stops
// the field.
#include "game/src/overlays/field/records/field_services.h"

#include "src/field/field_run.h"

void field_start_timed_panel(int32_t) {
    kesh_native_field_fail(
        "The field's records and screens (field_start_timed_panel) aren't built yet, so the field stops here.");
}
