// Stand-in for the script variables until the script runtime is built: each access names itself and stops
// the field.
#include "game/src/overlays/field/scripts/script_vars.h"

#include "src/field/field_run.h"

int32_t field_get_script_var(int32_t, uint32_t) {
    kesh_native_field_fail("The script variables (field_get_script_var) aren't built yet, so the field stops here.");
}

void field_set_script_var(int32_t, uint32_t, int32_t) {
    kesh_native_field_fail("The script variables (field_set_script_var) aren't built yet, so the field stops here.");
}
