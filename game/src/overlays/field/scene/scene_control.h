#pragma once
// The running scene's control operations: its objects and parts moved, shown and transformed with the
// collision nodes they own, its animations and sequences started, stopped and sought, the tint colour table
// the tile records take their colours from, the objects' colour scale with the scene fade it drives, and
// collision nodes switched on and off.
//
// Scripts name objects, parts, animations, sequences and nodes by their index in their list: an index past
// a list's end does nothing (getters give null, states 2) and records a field diagnostic.

#include <cstdint>

#include "src/core/arena.h"

struct FieldSeq;
struct FieldObj;
struct FieldPart;
struct FieldObjDef;
struct FieldPartDef;

// One entry a colour index: red, green, blue, then the GPU primitive code.
struct FieldTintColor {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t code;
};
static_assert(sizeof(FieldTintColor) == 4);

inline constexpr uint32_t kFieldTintTableAddress = 0x1F800000;  // the scratchpad
inline constexpr uint32_t kFieldTintColors = 256;               // one a colour index byte

inline FieldTintColor *field_tint_table() {
    return reinterpret_cast<FieldTintColor *>(kesh_native_arena_place(kFieldTintTableAddress));
}

// The diagnostic code of an index past a scene list's end (status 0x8001): arg0 the list, arg1 the index.
inline constexpr int32_t FIELD_DIAG_SCENE_INDEX = 608;
enum FieldSceneList : int32_t {
    FIELD_SCENE_LIST_OBJECTS = 0,
    FIELD_SCENE_LIST_PARTS = 1,
    FIELD_SCENE_LIST_ANIMATIONS = 2,
    FIELD_SCENE_LIST_SEQUENCES = 3,
    FIELD_SCENE_LIST_NODES = 4,
};

// A position in world units (stored in the graph × 256).
struct FieldPos {
    int16_t x;
    int16_t y;
    int16_t z;
};

struct FieldPartTransform {
    uint16_t scale_x;
    uint16_t scale_y;
    uint16_t row_angle;
    uint16_t column_angle;
    uint16_t rotation_angle;
};

enum FieldAnimList : int32_t {
    FIELD_LIST_TILE_ANIMS = 0,
    FIELD_LIST_PALETTE_ANIMS = 1,
    FIELD_LIST_TINT_ANIMS = 2,
    FIELD_LIST_SEQUENCES = 3,
};
enum FieldAnimOp : int32_t {
    FIELD_ANIM_OP_START = 0,
    FIELD_ANIM_OP_STOP = 1,
    FIELD_ANIM_OP_RESTART = 2,
    FIELD_ANIM_OP_SEEK = 3,
    FIELD_ANIM_OP_FINISH_LOOP = 4,
};
// What field_get_animation_state answers.
enum FieldAnimState : int32_t {
    FIELD_ANIM_RUNNING = 0,
    FIELD_ANIM_STOPPING = 1,  // running towards a stop keyframe
    FIELD_ANIM_STOPPED = 2,
    FIELD_ANIM_FINISHED = 3,  // a movie that played out
};

FieldObj *field_get_object(int32_t index);
FieldPart *field_get_object_part(int32_t object, int32_t part);
// The first object built from `def`, or null.
FieldObj *field_find_object_by_definition(const FieldObjDef *def);
// The first part (of any object) built from `def`, or null; its object into `*object_out` when given.
FieldPart *field_find_grid_part(const FieldPartDef *def, FieldObj **object_out);

// Part -1 is the object itself. With `rebias`, the corner colour tables follow the depth change.
void field_set_object_position(int32_t object, int32_t part, const FieldPos *position, int32_t rebias);
// The position / 256, truncated towards zero.
void field_get_object_position(int32_t object, int32_t part, FieldPos *position);
// Shifts the nodes an object or part owns by `delta` (256ths) on axis 0 x, 1 height, 2 z; an object's
// heights go down by what a part's go up.
void field_move_object_nodes(FieldObj *object, int32_t delta, int32_t axis);
void field_move_part_nodes(FieldPart *part, int32_t delta, int32_t axis);
void field_set_object_visible(int32_t object, int32_t part, int32_t visible);
void field_set_part_transform(int32_t object, int32_t part, const FieldPartTransform *transform);
void field_get_part_transform(int32_t object, int32_t part, FieldPartTransform *transform);

// Starts, stops, restarts, seeks or finishes the loop of animation `index` of list 0-2; list 3 starts
// sequence `index` as its own chain, or stops that chain.
void field_control_animation(int32_t list, int32_t index, int32_t keyframe, int32_t operation);
// Operation 0 starts sequence `index`, any other stops its chain.
void field_control_sequence(int32_t index, int32_t operation);
// Starts sequence `seq` of the scene with chain index `chain`, and the sequences it links to at once.
void field_start_sequence(FieldSeq *seq, int32_t chain);
// 0 while a running sequence carries the chain index, else 1.
int32_t field_is_sequence_chain_idle(int32_t chain);
int32_t field_get_animation_state(int32_t list, int32_t index);
// Plays animation `index` of the fourth list forwards, or backwards with `forward` 0.
void field_play_effect_animation(int32_t index, int32_t forward);

// Fills the first `count` entries from `colours` (4 bytes each: red, green, blue, spare), each channel
// scaled by the object's colour and scale (256 = 1 each).
void field_build_tint_colors(const uint8_t *colours, uint32_t count, int32_t red, int32_t green, int32_t blue);
// Writes the primitive code of a part kind into the first `count` entries when it changed.
void field_set_tint_primitive_code(int32_t kind, uint32_t count);

// Sets the node's `active`; a scene with path-grid groups rasterises the node into them again.
void field_set_node_enabled(int32_t node, int32_t enabled);

// Recolours object `index` (-1: all) by the scale (256 = 1).
void field_set_color_scale(int32_t index, int32_t red, int32_t green, int32_t blue);
// The scene fade: out (to every object hidden), in, and a step once a drawn frame.
void field_begin_scene_fade_out();
void field_begin_scene_fade_in();
void field_update_scene_fade();
// 1 from a fade out's start until a fade in ends.
int32_t field_is_scene_fading();
