#pragma once
// The field's small 8 × 8 sprite digits and glyphs (glyphs 0 to 9 the digits, 11 the slash), which the menus
// use for counters, and the black outline of sprites.

#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldSpritePoint {
    int16_t x, y;
};

inline constexpr int32_t kFieldSpriteGlyphPixels = 8;
inline constexpr int32_t kFieldSpriteGlyphSlash = 11;

// The value right-aligned in `digits` columns of 8 pixels from `position`, leading zero columns skipped;
// `position` is advanced past the columns.
uint8_t *field_draw_sprite_number(OT_TYPE *entry, uint8_t *cursor, int32_t value, int32_t digits,
                                  FieldSpritePoint *position, int32_t flags);
// One glyph at `position`, which is not advanced.
uint8_t *field_draw_sprite_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph, const FieldSpritePoint *position,
                                 int32_t flags);
// Outlines the `count` sprites just before the cursor with black copies shifted by one pixel; the cursor past
// the copies.
uint8_t *field_add_sprite_outline(OT_TYPE *entry, uint8_t *cursor, int32_t count);
