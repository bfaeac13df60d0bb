#pragma once
// Which objects an action reaches: the candidates of an action's side that can be hit now, kept when the
// action's geometric filter finds them inside its area. The filters are the entries of the field image's
// filter table, which the unit decode lets name only the six below.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"

#include <cstdint>

// A target filter: 1 when the candidate lies inside the source's area of `radius`, else 0.
using FieldTargetFilter = int32_t (*)(FieldActor *source, FieldActor *candidate, int32_t radius);
inline constexpr int kFieldTargetFilters = 7;
extern FieldTargetFilter g_field_target_filters[kFieldTargetFilters];

// The diagnostic of an action whose filter byte names no filter (arg0 the byte, arg1 the source object),
// recorded once a run.
inline constexpr int32_t FIELD_DIAG_TARGET_FILTER = 610;

// Writes the indexes of the objects the action reaches into `output` (at most 13), in index order; the
// count. Target group 0 is the other side, 1 the own side; in a duel both sides are candidates.
int32_t field_collect_action_targets(int32_t source_object, const FieldActionSlot *action, int32_t target_group,
                                     int32_t radius, uint8_t *output);

// The six filters. Distances are in whole map units; the facing filter's radius is the tangent's numerator
// over 100.
int32_t field_actor_within_distance(FieldActor *source, FieldActor *candidate, int32_t radius);
int32_t field_actor_within_ring(FieldActor *source, FieldActor *candidate, int32_t radius);
int32_t field_actor_faces_target(FieldActor *source, FieldActor *candidate, int32_t radius);
int32_t field_actor_within_box(FieldActor *source, FieldActor *candidate, int32_t radius);
int32_t field_actor_near_ground_effect_points(FieldActor *source, FieldActor *candidate, int32_t radius);
int32_t field_actor_near_first_ground_effect_point(FieldActor *source, FieldActor *candidate, int32_t radius);
