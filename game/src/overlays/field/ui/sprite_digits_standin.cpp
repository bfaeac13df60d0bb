// Stand-in for the field's sprite digits and outlines until they are built: nothing is drawn, the counters'
// places still move on as the columns would, and texts go without their outline.
#include "game/src/overlays/field/ui/sprite_digits.h"

uint8_t *field_draw_sprite_number(OT_TYPE *, uint8_t *cursor, int32_t, int32_t digits, FieldSpritePoint *position,
                                  int32_t) {
    if (position != nullptr && digits > 0) {
        position->x = static_cast<int16_t>(position->x + digits * kFieldSpriteGlyphPixels);
    }
    return cursor;
}

uint8_t *field_draw_sprite_glyph(uint8_t *cursor, OT_TYPE *, int32_t, const FieldSpritePoint *, int32_t) {
    return cursor;
}

uint8_t *field_add_sprite_outline(OT_TYPE *, uint8_t *cursor, int32_t) { return cursor; }
