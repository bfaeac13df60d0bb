#pragma once
// The field's animation slots: the records that tie an actor's sprite or status visual to its resource's
// parts, curves, animations, tracks, meshes and sounds; the object parts they spawn from; and the three
// actor bindings that hold a streamed package for an object.

#include "game/src/overlays/field/vectors.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldActor;

// One part of an animation slot: a spawner of effect records. The map objects' own sprites are part 0 of
// their slots (48 + object index), whose parts are `g_field_object_parts`. Only the members the actors
// read are named; the effect code names the bytes between them.
struct FieldObjectPart {
    static constexpr uint32_t kEndModeMask = 0x00000030;    // of behavior_flags: 0, a sprite ends with its frames
    static constexpr uint32_t kBlendModeMask = 0x00C00000;  // of behavior_flags
    static constexpr uint8_t kFullSize = 64;                // of scale_xz and scale_y

    uint32_t track_flags;
    uint32_t behavior_flags;
    uint8_t effect_animation_active;
    uint8_t pitch_spread;
    uint8_t pitch_offset;
    uint8_t effect_kind;
    uint8_t effect_count;
    uint8_t active_frames;
    uint8_t tint_red;
    uint8_t tint_green;
    uint8_t tint_blue;
    uint8_t turn_end_age_to_appearance[29];  // turn_end_age .. the two leading bytes of `appearance`
    uint8_t scale_xz;                        // 64 = full size
    uint8_t before_scale_y[4];
    uint8_t scale_y;                         // 64 = full size
    uint8_t tail[20];

    uint32_t end_mode() const { return word_field(behavior_flags, kEndModeMask); }
};

// An animation's definition: its sounds, tint, camera and hit test, and its length.
struct FieldAnimationDef {
    static constexpr uint16_t kSequenceBit = 0x0800;     // of flags: parts filtered by the part masks
    static constexpr uint16_t kOwnDurationBit = 0x8000;  // of flags: `duration` holds the length

    uint16_t vibration_curves;
    uint16_t sound_subtypes;
    uint16_t sound_events[4];
    uint16_t flags;
    uint16_t frame_sound;
    uint16_t palette_animation;
    uint16_t duration;
    uint8_t hit_test_mode;
    uint8_t hit_test_part;
    uint8_t track_interval;
    uint8_t hit_radius;
    uint16_t sync_flags;
    uint16_t sync_parts;
};

static_assert(offsetof(FieldAnimationDef, flags) == 12 && offsetof(FieldAnimationDef, duration) == 18 &&
              sizeof(FieldAnimationDef) == 28);

// `flags` bit 0: a streamed package bound through an actor binding; bits 1..4 are set on every start.
struct FieldActorSlotStatus {
    static constexpr uint32_t kFlagsMask = 0x000000FF;
    static constexpr uint32_t kHidingObjectsMask = 0x0000FF00;
    static constexpr uint32_t kAnimationIdMask = 0xFFFF0000;

    uint32_t word;

    uint32_t flags() const { return word_field(word, kFlagsMask); }
    uint32_t hiding_objects() const { return word_field(word, kHidingObjectsMask); }
    uint32_t animation_id() const { return word_field(word, kAnimationIdMask); }
};

struct FieldActorSlot {
    static constexpr int kTracks = 9;
    static constexpr int kParts = 16;

    FieldObjectPart *parts;
    void *curves;
    void *curve_segments;
    void *animation;
    void *animations;
    void *track_data;
    void *meshes;
    void *sound_data[2];
    uint8_t active;
    uint8_t part_count;
    uint8_t hit_reaction;
    uint8_t sound_flags[2];
    uint8_t animation_index;
    uint8_t sequence_active;
    uint8_t mesh_texture_frames[kParts];
    uint8_t active_counts[kTracks][kParts];
    uint16_t track_counters[kTracks][kParts];
    uint16_t track_frames[kTracks];
    Vec2s track_offsets[kTracks];
    uint16_t duration;
    FieldActorSlotStatus status;
    uint8_t owner_object_index;
    uint8_t targets[kTracks];  // 255: no object
    uint8_t target_count;
    uint8_t slot_index;
    uint16_t frame_counter;
    uint16_t track_interval;
    uint8_t track_mask;
    uint8_t pending_track_mask;
    // The console layout puts part_masks six bytes past the last member before it.
    uint8_t unused_23a[6];
    uint16_t *part_masks;
};

// Offsets are the console's plus 36, the room the native pointers before `active` take.
static_assert(offsetof(FieldActorSlot, active) == 72 && offsetof(FieldActorSlot, track_counters) == 240 &&
              offsetof(FieldActorSlot, status) == 584 && offsetof(FieldActorSlot, track_mask) == 604 &&
              offsetof(FieldActorSlot, unused_23a) == 606 && offsetof(FieldActorSlot, part_masks) == 616 &&
              sizeof(FieldActorSlot) == 624);
static_assert(offsetof(FieldObjectPart, tint_red) == 14 && offsetof(FieldObjectPart, scale_xz) == 46 &&
              offsetof(FieldObjectPart, scale_y) == 51 && sizeof(FieldObjectPart) == 72);

inline constexpr int kFieldActorSlots = 80;
inline constexpr int kFieldPoolSlots = 48;        // 0..47: the free pool
inline constexpr int kFieldObjectSpriteSlot = 48;  // + object index: the object's own sprite
inline constexpr int kFieldObjectStatusSlot = 64;  // + object index: its status visuals

// Holds a streamed package for an owner: objects 0 and 1 have one each, every other object shares the
// third. A binding whose state is not 0 reserves its slot against the pool scan.
struct FieldActorBinding {
    static constexpr int32_t kFree = 0;
    static constexpr int32_t kLoading = 1;
    static constexpr int32_t kLoaded = 2;

    int32_t state;
    int32_t load_id;
    int32_t resource_id;
    int32_t owner;  // object index
    int32_t slot;
};

static_assert(sizeof(FieldActorBinding) == 20);

inline constexpr int kFieldActorBindings = 3;
extern FieldActorSlot g_field_actor_slots[kFieldActorSlots];
extern FieldActorBinding g_field_actor_bindings[kFieldActorBindings];
extern FieldObjectPart g_field_object_parts[13];
// The built-in animations' track data: the sprite frame tables of the built-in sprite effects, inside the
// field image's resource blob.
extern const uint8_t *g_field_builtin_track_data;

// The slot operations the actors use.
// The lowest free pool slot for the owner, or -1; with require_idle, -1 also while its binding is in use.
int32_t field_find_free_actor_slot(int32_t owner, int32_t require_idle);
// 1 when the slot is prepared for built-in animation `animation_id`, else 0.
int32_t field_start_builtin_animation(int32_t object_index, int32_t slot_index, int32_t animation_id);
// Starts a prepared slot on the targets (32-bit object indexes).
void field_start_actor_animation(int32_t slot_index, int32_t target_count, const int32_t *targets);
// 1 when a read of the streamed package was queued and a slot reserved, else 0.
int32_t field_start_streamed_animation(int32_t owner, int32_t package_number);
// 1 when a pool slot owned by the object has tracks running.
int32_t field_object_has_active_actor_tracks(int32_t object_index);
void field_stop_actor_animations_for_object(FieldActor *actor, int32_t force);
// The object sprites' default animation, which the scene set-up gives slots 48 to 60.
extern FieldAnimationDef g_field_object_default_animation;
// The action animations back to the built-in mapping.
void field_restore_default_action_animation_mappings();
