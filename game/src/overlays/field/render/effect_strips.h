#pragma once
// The effect records drawn as sprite strips: sprite frames, radial fans, trails and ribbons.

#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldMotionRecord;

// The ribbon's texture by the record's age mod 12 (bit 0 the second uv set and double width, bit 6 mirror
// v, bit 7 mirror u) and its two sets of four corner uv words; copies of the field image.
extern uint8_t g_field_ribbon_frame_flags[12];
extern uint16_t g_field_ribbon_uv_corners[2][4];
// The four packed (u, v) corners of the ribbon's texture on frame `frame` (taken mod 12).
void field_ribbon_frame_uv(uint32_t frame, uint16_t uv[4]);

// Each draws the record into the ordering table at the cursor; the advanced cursor.
uint8_t *field_render_effect_sprite_frames(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                           const uint8_t *frame);
uint8_t *field_render_effect_radial_fan(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_trail(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
uint8_t *field_render_effect_ribbon(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table);
