// Stand-in for the status visuals until they are built: their update names itself and stops the field.
#include "game/src/overlays/field/actors/status_visuals.h"

#include "src/field/field_run.h"

void field_update_object_effects(int32_t) {
    kesh_native_field_fail(
        "The status visuals (field_update_object_effects) aren't built yet, so the field stops here.");
}
