#pragma once
// The effect records drawn as sprite strips: sprite frames, radial fans, trails and ribbons.

#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldMotionRecord;

// Each draws the record into the ordering table at the cursor; the advanced cursor.
uint8_t *field_render_effect_sprite_frames(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                           const uint8_t *frame);
uint8_t *field_render_effect_radial_fan(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_trail(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_ribbon(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
