// Stand-in for the field's HUD panels and image uploads until they are built: nothing is
// drawn or uploaded and the field goes on.
#include "game/src/overlays/field/render/effects_hud.h"

void field_draw_actor_hud(FieldRenderHalf *) {}
void field_load_vram_resource(int32_t, RECT *, int32_t) {}
