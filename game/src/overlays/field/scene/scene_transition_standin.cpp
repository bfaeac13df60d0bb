// Stand-in for the field's scene changes until they are built: no scene has run, so there is nothing to
// reset.
#include "game/src/overlays/field/scene/scene_transition.h"

void field_scene_reset() {}
