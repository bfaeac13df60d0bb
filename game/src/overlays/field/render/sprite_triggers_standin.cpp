// Stand-in for the sprite frames' triggers until they are built: a frame's hit, action and sound pieces do
// nothing, and the field goes on.
#include "game/src/overlays/field/render/sprite_triggers.h"

void field_run_effect_frame_trigger(FieldActor *, FieldObjectPart *, const uint8_t *, int32_t, FieldScreenPoint,
                                    int32_t, bool) {}
