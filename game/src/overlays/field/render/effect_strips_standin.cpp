// Stand-in for the sprite-strip renderers until they are built: their records draw nothing, and the field
// goes on.
#include "game/src/overlays/field/render/effect_strips.h"

uint8_t *field_render_effect_sprite_frames(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, const uint8_t *) {
    return cursor;
}
uint8_t *field_render_effect_radial_fan(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *) { return cursor; }
uint8_t *field_render_effect_trail(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *) { return cursor; }
uint8_t *field_render_effect_ribbon(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *) { return cursor; }
