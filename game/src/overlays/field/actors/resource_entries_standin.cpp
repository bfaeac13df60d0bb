// Stand-in for the actor resource loading until it is built: a load names itself and stops the field.
#include "game/src/overlays/field/actors/resource_entries.h"

#include "src/field/field_run.h"

void field_load_resource_entry(int32_t, int32_t, int32_t) {
    kesh_native_field_fail(
        "The actor resources (field_load_resource_entry) aren't built yet, so the field stops here.");
}
