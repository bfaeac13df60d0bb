#pragma once
// The scene's collision as the actors use it: a move resolved against the map's collision nodes, and the
// scene markers a footprint touches.

#include <cstddef>
#include <cstdint>

// Positions in map units × 256; heights negated (-height × 256, 0 on the ground).
struct FieldCollisionMover {
    static constexpr uint32_t kFootprintDepthMask = 0x0000FFFF;  // of mode
    static constexpr uint32_t kAirborneMask = 0x00030000;
    // collision_node's two reserved values, in its low 32 bits: find the node under the mover first, or
    // skip the standing node altogether.
    static constexpr uint32_t kSearchNode = 0xFFFFFFFF;
    static constexpr uint32_t kNoNode = 0xFFFFFFFE;
    static constexpr int32_t kRestsOnOwnNodeBit = 0x1;  // of flags
    static constexpr int32_t kUpperFlagsMask = static_cast<int32_t>(0xFFFF0000u);  // cleared with it

    int32_t x;
    int32_t height;
    int32_t z;
    int32_t move_x;
    int32_t move_height;
    int32_t move_z;
    int32_t resolved_height;  // out: the highest floor under the footprint's centre
    void *collision_node;     // the node stood on; the console's -1 (all low 32 bits set) to search
    int32_t flags;
    uint16_t footprint_width;  // map units
    int16_t height_bias;       // the body's height in map units
    uint32_t mode;             // footprint depth in map units, two airborne bits
};

// A footprint at a position (map units × 256), its size in map units.
struct FieldCollisionQuery {
    int32_t x;
    int32_t y;
    int32_t z;
    uint16_t width;
    uint16_t depth;
    int16_t height_tolerance;
};

// Bits 0-1 of the result: 0 moved freely, 1 up to a contact, 2 slid or pushed out, 3 stayed where it was.
inline constexpr int32_t FIELD_COLLISION_OUTCOME_MASK = 0x3;
inline constexpr int32_t FIELD_COLLISION_MOVED = 0x0;
inline constexpr int32_t FIELD_COLLISION_CONTACT = 0x1;
inline constexpr int32_t FIELD_COLLISION_SLID = 0x2;
inline constexpr int32_t FIELD_COLLISION_STAYED = 0x3;
// The other result bits.
inline constexpr int32_t FIELD_COLLISION_SLOWED = 0x4;     // the standing node's slope or slowing flag
inline constexpr int32_t FIELD_COLLISION_CARRIED = 0x10;   // carried sideways, or the node's mark flag
inline constexpr int32_t FIELD_COLLISION_GROUNDED = 0x20;  // height set from a floor, or lifted by a carrier
inline constexpr int32_t FIELD_COLLISION_CEILING = 0x40;
inline constexpr int32_t FIELD_COLLISION_LANDED = 0x80;
int32_t field_collision_resolve_move(FieldCollisionMover *mover);
// The label of the first scene marker whose box holds the footprint; -1 when none.
int32_t field_collision_hit_markers(const FieldCollisionQuery *query);
// Rebuilds the collision spans of the scene graph's nodes after a map object was chosen.
void field_collision_rebuild_spans();

// Non-zero while collision is switched off: moves go where they are asked to.
extern uint8_t g_field_collision_disabled;

struct FieldPathPoint;
inline constexpr int kFieldCollisionPathPoints = 18;
// Rebuilds the tile planes for the query's footprint before a path search.
void field_collision_dilate_query(const FieldCollisionQuery *query);
// A route around the obstacles from the start to the goal: the number of points written to `route` (1 to 16,
// map units × 256, nearest the start first, the goal last), or a negative result (collision_paths.h) when
// there is none.
int32_t field_collision_find_path(const FieldCollisionQuery *start, const FieldCollisionQuery *goal, FieldPathPoint *route,
                                  int32_t mode);
