#pragma once
// The collision world's storage: every node's outline as rows of spans, and for each floor level a grid of
// solid and touched tiles, carved from the field workspace's free memory when a map object is chosen.

#include <cstdint>

struct FieldNode;
struct FieldNodeDef;

struct FieldCollisionSpan {
    static constexpr int16_t kEmptyMin = 0x7F00;
    static constexpr int16_t kEmptyMax = -32768;

    int16_t min_x;
    int16_t max_x;
};
static_assert(sizeof(FieldCollisionSpan) == 4);

// Each side's bounding outline edge (its number, or 127 for a horizontal edge) with the open bit.
struct FieldCollisionRasterSpanFlags {
    static constexpr uint8_t kEdgeMask = 0x7F;
    static constexpr uint8_t kHorizontalEdge = 0x7F;
    static constexpr uint8_t kOpenBit = 0x80;
    static constexpr uint8_t kEmpty = 0xFF;

    uint8_t left;
    uint8_t right;
};
static_assert(sizeof(FieldCollisionRasterSpanFlags) == 2);

// Node flags the collision reads.
struct FieldNodeFlags {
    static constexpr int32_t kKindMask = 0x3;
    static constexpr int32_t kKindFlat = 0;
    static constexpr int32_t kKindSlope = 1;
    static constexpr int32_t kSolidBit = 0x4;       // blocks at every height from its bottom up
    static constexpr int32_t kEdgeAwareBit = 0x8;   // the span flags decide which ends block
    static constexpr int32_t kSlowBit = 0x10;
    static constexpr int32_t kMarkBit = 0x40;
    static constexpr int32_t kSlotsShift = 16;
    static constexpr int32_t kSlotsMask = 0xFF;
};

// Why `group_work` is null.
enum FieldGroupFailure : int32_t {
    FIELD_GROUPS_NO_NODES = 0,
    FIELD_GROUPS_TOO_MANY_LEVELS = 1,
    FIELD_GROUPS_TOO_MANY_NODES = 2,
    FIELD_GROUPS_ROW_RANGES = 3,
    FIELD_GROUPS_INTERSECTION_RANGES = 4,
    FIELD_GROUPS_UNION_RANGES = 5,
};

// Point `index` of the map's point table (x, z in map units); false when it lies outside the map buffer.
bool field_collision_point(uint32_t index, int32_t *x, int32_t *z);
// The two ends of outline edge `edge` of a node definition, from its earlier to its later point; an edge
// number past the last run's edges is the closing edge. False for an outline of no points.
bool field_collision_outline_edge(const FieldNodeDef *def, int32_t edge, int32_t ends[4]);

// Collects the floor levels, carves their tile maps and bit rows from `*cursor` and fills the bit rows.
void field_collision_collect_groups(uint8_t **cursor);
// Fills the bit rows of every level; with a clip node only its tile rows at the levels where it is an obstacle.
void field_collision_rasterize_groups(uint8_t **cursor, const FieldNode *clip);
// The body of header record `index` (the last one when the chain ends first); null without records.
const int16_t *field_header_record_at(uint32_t index);
