// Stand-in for the scene's drawing until it is built: no scene is ever built, so nothing is drawn or
// uploaded and the field goes on.
#include "game/src/overlays/field/scene/scene_drawing.h"

void field_clear_node_accumulators(int32_t) {}
void field_draw_frame(int32_t, FieldRenderHalf *, int32_t) {}
void field_flush_vram_uploads() {}
