#pragma once
// The wander paths: B-spline loops that path-motion effect records follow, one of 32 groups each.

#include "game/src/overlays/field/render/effect_records.h"

#include <cstdint>

inline constexpr int kFieldPathGroups = 32;
inline constexpr int kFieldPathGroupPoints = 11;  // x of points 0..10, then z of points 0..10

// The groups' control points (map units) and the one curve shape all groups share (globals of the field
// image; field_init_path sets the shape).
extern int16_t g_field_path_groups[kFieldPathGroups][2 * kFieldPathGroupPoints];
extern int32_t g_field_path_degree;
extern int32_t g_field_path_segment_steps;
extern int32_t g_field_path_generated_count;
extern int32_t g_field_path_point_count;
extern int32_t g_field_path_order;
extern int32_t g_field_path_half_order;
extern int32_t g_field_path_basis_count;
extern int32_t g_field_path_knot_count;
extern int32_t g_field_path_length;

// Fills the group's points around the centre record's x and z; the path's length. The group is taken
// modulo 32.
int32_t field_init_path(FieldMotionRecord *centre, int32_t radius, int32_t randomize, int32_t group);
// Wraps the time byte into the loop and writes the curve's position at that time into the record's x and z.
void field_update_path_position(uint8_t *time, FieldMotionRecord *record, int32_t group);
