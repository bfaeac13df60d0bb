// Stand-in for the mesh renderers until they are built: mesh records draw nothing, and the field goes on.
#include "game/src/overlays/field/render/effect_meshes.h"

uint8_t *field_render_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t) { return cursor; }
uint8_t *field_render_lit_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t) { return cursor; }
