// Stand-in for the collision spans until they are built: the spans rebuilt with each map object are left
// empty, so that a scene loads; moves and marker queries stay with the collision's own stand-in.
#include "game/src/overlays/field/scene/collision.h"

void field_collision_rebuild_spans() {}
