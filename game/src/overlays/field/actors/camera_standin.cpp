// Stand-in for the field camera until it is built: its update names itself and stops the field.
#include "game/src/overlays/field/actors/camera.h"

#include "src/field/field_run.h"

void field_camera_update() {
    kesh_native_field_fail("The field camera (field_camera_update) isn't built yet, so the field stops here.");
}
