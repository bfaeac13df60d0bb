// Stand-in for the fading primitives until they are built: a primitive handed over is drawn as it is and
// does not fade with the screen, and the field goes on.
#include "game/src/overlays/field/render/fade_prims.h"

void field_add_fade_prim(void *, int32_t) {}
