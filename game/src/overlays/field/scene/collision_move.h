#pragma once
// Move resolution's parts: the nodes a footprint meets, split into those that block it and those it touches
// (floors and ceilings), a slope's top at a point, and the slide direction along blocking edges. The move
// itself is field_collision_resolve_move (collision.h).

#include <cstdint>

#include "game/src/overlays/field/scene/collision.h"

struct FieldNode;
struct FieldNodeDef;

// A footprint at a point: centre and feet in map units, and the head before the move.
struct FieldCollisionMoveProbe {
    const FieldCollisionMover *mover;
    int32_t x;
    int32_t z;
    int32_t feet;
    int32_t step_limit;  // the old head
};

// Slide directions besides 0..4095: none yet, and blocked.
inline constexpr int32_t FIELD_SLIDE_NONE = -2;
inline constexpr int32_t FIELD_SLIDE_BLOCKED = -1;
// Edge numbers besides the outline's own: the map's left or right side, and a horizontal edge.
inline constexpr int32_t FIELD_EDGE_MAP_SIDE = 126;
inline constexpr int32_t FIELD_EDGE_HORIZONTAL = 127;

// Fills the hit list (the nodes that block the probe) and the touch list (those it overlaps that may be
// floors or ceilings) from the `count` nodes, in their order.
void field_collision_classify_nodes(const FieldCollisionMoveProbe *probe, FieldNode *nodes, uint32_t count,
                                    int32_t *hit_count, int32_t *touch_count);
// The lists of the last classification.
FieldNode *const *field_collision_hit_list();
FieldNode *const *field_collision_touch_list();
// A slope node's top, in map units, at a point in map units.
int32_t field_collision_slope_height(const FieldNode *node, int32_t x, int32_t z);
// Folds blocking edge `edge` of `def` (or none, for edges 126 and 127) into the slide direction `best`
// for a move at angle `move_angle`.
int32_t field_collision_slide_angle(const FieldNodeDef *def, int32_t edge, int32_t move_angle, int32_t best);
