#pragma once
// The tile planes' footprint tests: the line trace a footprint makes over a level's plane, and the path
// search's work area. The dilation that fills the planes and the path search itself are declared in
// collision.h.

#include <cstdint>

// A footprint's corner moved along a line over one level's tile plane. Corners are the footprint's top-left
// in map units; tiles are bytes of `plane`, a plane of `cols` × `rows`.
struct FieldCollisionTraceRequest {
    static constexpr int32_t kModeStopAtGoal = 2;

    uint8_t *plane;
    int32_t cols;
    int32_t rows;
    uint8_t *tile_base;  // the tile under the start corner
    uint8_t *goal_tile;  // ends a trace of mode 2
    int32_t start_x;
    int32_t start_z;
    int32_t end_x;
    int32_t end_z;
    int32_t footprint_width;
    int32_t footprint_depth;
    int32_t tile_size;
    int32_t col_shift;
    int32_t mode;
    uint8_t stamp;  // 0: paints nothing
};

// Tile plane values: written by the dilation, then the path search's marks.
inline constexpr uint8_t FIELD_TILE_FREE = 0;
inline constexpr uint8_t FIELD_TILE_TOUCHING = 1;
inline constexpr uint8_t FIELD_TILE_LAST_WAVE = 4;
inline constexpr uint8_t FIELD_TILE_FIRST_WAVE = 250;
inline constexpr uint8_t FIELD_TILE_START = 251;
inline constexpr uint8_t FIELD_TILE_GOAL = 252;
inline constexpr uint8_t FIELD_TILE_TOUCH_QUEUED = 253;
inline constexpr uint8_t FIELD_TILE_BLOCKED = 255;

// 1 when the footprint gets from the start to the end (or, in mode 2, onto `goal_tile`), 0 when a tile that
// blocks stops it. A trace that would leave the plane is stopped as if blocked.
int32_t field_collision_trace_line(const FieldCollisionTraceRequest *request);

// The path search's results besides a point count.
inline constexpr int32_t FIELD_PATH_NO_GRID = -1;
inline constexpr int32_t FIELD_PATH_OUTSIDE = -2;
inline constexpr int32_t FIELD_PATH_NOT_MET = -3;
inline constexpr int32_t FIELD_PATH_OVERFLOW = -4;
inline constexpr int32_t FIELD_PATH_NO_WAY_BACK = -5;
inline constexpr int32_t FIELD_PATH_MOST_POINTS = 16;

// A queue entry: the tile's address, the directions still to expand and two flags.
struct FieldCollisionPathWord {
    static constexpr uint64_t kTileMask = 0x0000FFFFFFFFFFFFull;
    static constexpr int kDirectionsShift = 48;
    static constexpr uint64_t kDirectionsMask = 0xFFull << kDirectionsShift;
    static constexpr uint64_t kViaTouchingBit = 1ull << 56;
    static constexpr uint64_t kWaitingBit = 1ull << 57;

    uint64_t raw;

    uint64_t tile() const { return raw & kTileMask; }
    uint32_t directions() const { return static_cast<uint32_t>((raw & kDirectionsMask) >> kDirectionsShift); }
    bool via_touching() const { return (raw & kViaTouchingBit) != 0; }
    bool waiting() const { return (raw & (kViaTouchingBit | kWaitingBit)) == (kViaTouchingBit | kWaitingBit); }
};
static_assert(sizeof(FieldCollisionPathWord) == 8);

enum FieldCollisionPathStep : int32_t {
    FIELD_COLLISION_PATH_STEP_NONE = 0,
    FIELD_COLLISION_PATH_STEP_UL = 1,
    FIELD_COLLISION_PATH_STEP_UP = 2,
    FIELD_COLLISION_PATH_STEP_UR = 3,
    FIELD_COLLISION_PATH_STEP_LEFT = 4,
    FIELD_COLLISION_PATH_STEP_RIGHT = 5,
    FIELD_COLLISION_PATH_STEP_DL = 6,
    FIELD_COLLISION_PATH_STEP_DOWN = 7,
    FIELD_COLLISION_PATH_STEP_DR = 8,
};

// The search's fixed work area: four wave queues, then reused as the route list.
inline constexpr int32_t kFieldPathQueueEntries = 1024;
union FieldCollisionPathWork {
    FieldCollisionPathWord queues[4][kFieldPathQueueEntries];
    struct {
        uint32_t tiles[kFieldPathQueueEntries];
        int32_t x[kFieldPathQueueEntries];
        int32_t z[kFieldPathQueueEntries];
    } route;
};
static_assert(sizeof(FieldCollisionPathWork) == 32768);
