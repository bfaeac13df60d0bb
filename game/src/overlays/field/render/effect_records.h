#pragma once
// The field's effect records: the pool every animation slot's parts spawn into. A record shares the member
// layout of `FieldActor`, so the sprite-frame operations run on both.

#include "psrt/geometry_types.h"

#include <cstddef>
#include <cstdint>

struct FieldActorSlot;

// Renderer selectors of `state` besides the renderers' own values.
inline constexpr uint8_t kFieldEffectHidden = 254;  // advanced, not drawn
inline constexpr uint8_t kFieldEffectFree = 255;
inline constexpr uint8_t kFieldNoEffect = 255;  // of the trail links

// The record's own colour and its position source.
union FieldEffectColor {
    uint32_t word;
    struct {
        uint8_t red;
        uint8_t green;
        uint8_t blue;
        uint8_t position_source;
    };
};

// 84 bytes in the console's layout: `x` .. `frame_status` as they stand, then `frame_data`, a console
// address held natively in a pointer-sized integer, then the work words.
struct FieldMotionRecord {
    int32_t x;
    int32_t y;
    int32_t z;
    uint32_t texture_slot;
    int16_t rotation_x;
    int16_t heading;
    int16_t pitch;
    int16_t motion_divisor;
    FieldEffectColor color_position;
    uint32_t flags;  // the effect flags
    uint8_t position_data;  // path_time or linked_effect_index
    uint8_t facing_or_reward_kind;
    uint8_t owner_slot;
    uint8_t owner_part;
    uint8_t animation_active;
    uint8_t state;  // kFieldEffectFree, kFieldEffectHidden or the renderer
    int8_t height_or_retired_state;
    uint8_t saved_state;
    uint8_t lifetime;
    uint8_t track_index;
    int16_t motion_parameter;
    int16_t age;
    uint16_t motion_scale;
    int16_t reference_index;
    uint8_t rotation_z_16;
    uint8_t rotation_y_16;
    uint8_t frame_ticks;
    uint8_t frame_length;
    uint8_t motion_remainder;
    uint8_t vertical_offset;
    uint8_t next_height;
    uint8_t path_group;
    uint8_t source_object_index;
    uint8_t resource_index;
    uint8_t sprite_height_minus_one;
    uint8_t previous_effect_index;
    uint8_t next_effect_index;
    uint8_t frame_status;
    uintptr_t frame_data;
    uint32_t work_x;
    uint32_t work_y;
    uint32_t work_z;
    uint8_t pad50[4];
};

static_assert(offsetof(FieldMotionRecord, flags) == 28 && offsetof(FieldMotionRecord, owner_slot) == 34 &&
              offsetof(FieldMotionRecord, state) == 37 && offsetof(FieldMotionRecord, motion_parameter) == 42 &&
              offsetof(FieldMotionRecord, reference_index) == 48 && offsetof(FieldMotionRecord, frame_status) == 63 &&
              offsetof(FieldMotionRecord, frame_data) == 64 && offsetof(FieldMotionRecord, work_x) == 72 &&
              sizeof(FieldMotionRecord) == 88);

// The pool: records 0..255 are spawned, advanced and drawn; 256..258 are only freed and scanned.
extern FieldMotionRecord g_field_effect_records[259];
extern int32_t g_field_next_path_group;
// The ground effect point the next ground-point spawn takes.
extern int32_t g_field_spawn_ground_point;

// The position a retiring record hands to its follow-ups.
extern VECTOR g_field_effect_spawn_point;

// Ends a record whose `state` is already 255: lowers its part's live count, spawns its follow-ups at its
// last position, gives back the objects its animation hid and unlinks it from its trail. Its part is its
// owner slot's part `owner_part`.
void field_retire_effect(FieldMotionRecord *record);
// Spawns a record for part `part_index` of the slot on the current track: the new record's index, or -1.
// `start` is 0 from every outside caller; the sibling placements pass the next record to search from.
int32_t field_spawn_actor_effect(FieldActorSlot *slot, int32_t part_index, int32_t start);
// When none of the 259 records is live for the record's owner slot, that slot goes idle.
void field_release_actor_if_no_effects(FieldMotionRecord *record);
// 1 when any of the 259 records is live for the slot, else 0.
int32_t field_actor_has_live_effects(int32_t slot_index);
