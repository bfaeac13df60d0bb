// Stand-in for the model renderer until it is built: no model is drawn.
#include "game/src/overlays/wmap/render/wmap_model_render.h"

void wmap_draw_model(void *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
