#pragma once
// The wander paths: B-spline loops that path-motion effect records follow, one of 32 groups each.

#include "game/src/overlays/field/render/effect_records.h"

#include <cstdint>

// Fills the group's points around the centre record's x and z; the path's length.
int32_t field_init_path(FieldMotionRecord *centre, int32_t radius, int32_t randomize, int32_t group);
// Wraps the time byte into the loop and writes the curve's position at that time into the record's x and z.
void field_update_path_position(uint8_t *time, FieldMotionRecord *record, int32_t group);
