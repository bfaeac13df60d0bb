#pragma once
// The sprite-frame renderers that draw map actors and sprite effects from their frame records.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldActor;

// Draw the frame (8-bit or 16-bit frame layout) into the ordering table at the cursor; the advanced cursor.
uint8_t *field_render_effect_frame8(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                    const uint8_t *frame, int32_t limit_placements, FieldObjectPart *part);
uint8_t *field_render_effect_frame16(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                     const uint8_t *frame, int32_t limit_placements, FieldObjectPart *part);
