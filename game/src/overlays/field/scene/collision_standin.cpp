// Stand-in for the scene's collision queries that are not built yet: a marker query names itself and stops
// the field.
#include "game/src/overlays/field/scene/collision.h"

#include "src/field/field_run.h"

int32_t field_collision_hit_markers(const FieldCollisionQuery *) {
    kesh_native_field_fail("The scene's collision (field_collision_hit_markers) isn't built yet, so the field stops here.");
}

// Until the tile planes are built no path is ever found, and the walkers go straight to their goals.
void field_collision_dilate_query(const FieldCollisionQuery *) {}

int32_t field_collision_find_path(const FieldCollisionQuery *, const FieldCollisionQuery *, FieldPathPoint *, int32_t) {
    return -1;
}
