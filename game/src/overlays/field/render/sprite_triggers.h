#pragma once
// The sprite frames' triggers: the hit, action, sound and frame-action pieces that the sprite renderers meet
// while they draw a frame.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/render/render_context.h"

#include <cstdint>

struct FieldActor;

// Runs the trigger of control piece `piece` (kind 1, 4, 5 or 6) of a frame in the 8-bit (`wide` false) or
// 16-bit layout, with the record's origin and vertical lift; the part matrix is loaded.
void field_run_effect_frame_trigger(FieldActor *record, FieldObjectPart *part, const uint8_t *piece, int32_t kind,
                                    FieldScreenPoint origin, int32_t lift, bool wide);
