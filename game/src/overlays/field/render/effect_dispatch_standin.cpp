// Stand-in for the effect render dispatch until it is built: no record can be spawned yet, so there is
// nothing to draw and the field goes on.
#include "game/src/overlays/field/render/effect_dispatch.h"

void field_render_effects(FieldRenderContext *) {}
