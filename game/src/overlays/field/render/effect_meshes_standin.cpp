// Stand-in for the mesh renderers and their animation until they are built: mesh records draw nothing,
// palettes and mesh textures stay as they are, and the field goes on.
#include "game/src/overlays/field/render/effect_meshes.h"

uint8_t *field_render_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t) { return cursor; }
uint8_t *field_render_lit_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t) { return cursor; }
void field_update_actor_palette_animation(FieldActorSlot *) {}
void field_animate_mesh_textures(FieldActorSlot *, FieldObjectPart *, int32_t) {}
