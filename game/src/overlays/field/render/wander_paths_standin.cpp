// Stand-in for the wander paths until they are built: a path-motion record names them and stops the field.
#include "game/src/overlays/field/render/wander_paths.h"

#include "src/field/field_run.h"

int32_t field_init_path(FieldMotionRecord *, int32_t, int32_t, int32_t) {
    kesh_native_field_fail("The wander paths (field_init_path) aren't built yet, so the field stops here.");
}

void field_update_path_position(uint8_t *, FieldMotionRecord *, int32_t) {
    kesh_native_field_fail("The wander paths (field_update_path_position) aren't built yet, so the field stops here.");
}
