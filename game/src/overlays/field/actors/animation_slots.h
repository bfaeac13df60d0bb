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
// their slots (48 + object index), whose parts are `g_field_object_parts`.
struct FieldObjectPart {
    static constexpr uint32_t kHitEveryTrackBit = 0x00000004;  // of track_flags: the hit window on every track
    static constexpr uint32_t kBurstBit = 0x00008000;          // of track_flags: spawns its count at once
    static constexpr uint32_t kEndModeMask = 0x00000030;    // of behavior_flags: 0, a sprite ends with its frames
    static constexpr uint32_t kBlendModeMask = 0x00C00000;  // of behavior_flags
    static constexpr uint32_t kSpawnPeriodMask = 0x0F000000;  // of behavior_flags
    static constexpr uint32_t kFirstTrackOnlyBit = 0x00000004;  // of orientation_flags
    static constexpr uint32_t kLiteralCountBit = 0x01000000;    // of placement_flags: effect_count is a count
    static constexpr uint32_t kTotalLimitBit = 0x40000000;      // of placement_flags: the count limits all spawns
    static constexpr uint8_t kExtraSpawnsMask = 0x1F;           // of color_track_flags
    static constexpr uint16_t kNoMapCollisionBit = 0x0080;      // of motion_flags
    static constexpr uint16_t kNeedsTargetBit = 0x0400;         // of motion_flags
    static constexpr uint8_t kFromFirstFrame = 255;             // start_frame: from frame 0 of every track
    static constexpr uint8_t kDisabled = 254;                   // start_frame
    static constexpr uint8_t kSpawnsNothing = 255;              // effect_kind
    static constexpr uint8_t kFullSize = 64;                // of scale_xz and scale_y

    // Every member, at the place the layout table (render/effect_part_layout.h) gives it.
    uint32_t track_flags;
    uint32_t behavior_flags;
    uint8_t effect_animation_active;
    uint8_t pitch_spread;
    uint8_t pitch_offset;
    uint8_t effect_kind;
    uint8_t effect_count;  // a count with kLiteralCountBit, else a curve index
    uint8_t active_frames;
    uint8_t tint_red;
    uint8_t tint_green;
    uint8_t tint_blue;
    uint8_t turn_end_age;
    uint8_t texture_frame_period;
    uint8_t rotation_z_track;  // the meshes' fixed rotation about z
    uint32_t orientation_flags;
    uint16_t motion_scale;
    uint8_t facing_or_reward_kind;
    uint8_t unused_1b;
    // palette_extent
    uint8_t scale_extent_flags;
    uint8_t extent_value_mode;
    uint8_t palette_track;
    uint8_t unused_1f;
    // rotation_extent
    uint8_t rotation_y_track;
    uint8_t linked_effect_part;
    uint8_t angular_divisions;
    uint8_t linked_part;
    uint32_t effect_flags;
    uint32_t placement_flags;
    // appearance
    uint8_t color_track_flags;
    uint8_t palette_selector;
    uint8_t scale_xz;  // 64 = full size
    uint8_t spawn_flags;
    uint8_t pitch_acceleration;
    uint8_t start_frame;
    uint8_t part_index;  // its position, set at every start
    uint8_t scale_y;     // 64 = full size
    // The spawn word: the follow-up part selectors, then the motion flags.
    uint16_t part_selectors;
    uint16_t motion_flags;
    int16_t offset_x;
    int16_t offset_y;
    int16_t offset_z;
    int16_t target_offset_x;
    int16_t target_offset_y;
    int16_t target_offset_z;
    uint8_t unused_44[4];

    uint32_t end_mode() const { return word_field(behavior_flags, kEndModeMask); }
    uint32_t blend_mode() const { return word_field(behavior_flags, kBlendModeMask); }
    uint32_t spawn_period() const { return word_field(behavior_flags, kSpawnPeriodMask); }
    void set_blend_mode(uint32_t v) { behavior_flags = with_word_field(behavior_flags, kBlendModeMask, v); }
};

// An animation's definition: its sounds, tint, camera and hit test, and its length.
struct FieldAnimationDef {
    static constexpr uint16_t kNoCurve = 15;             // curve indexes above it name no curve
    static constexpr uint16_t kTintCurveMask = 0x00FF;   // of flags
    static constexpr uint16_t kThreeTintsBit = 0x0100;   // of flags: red, green, blue from three curves
    static constexpr uint16_t kSubtractiveBit = 0x0200;  // of flags
    static constexpr uint16_t kColorScaleBit = 0x0400;   // of flags: the tint drives the global colour scale
    static constexpr uint16_t kSequenceBit = 0x0800;     // of flags: parts filtered by the part masks
    static constexpr uint16_t kCameraBit = 0x1000;       // of flags: camera offsets from a curve
    static constexpr uint16_t kCameraModeMask = 0x6000;  // of flags
    static constexpr uint16_t kOwnDurationBit = 0x8000;  // of flags: `duration` holds the length
    static constexpr uint16_t kFrameSoundBit = 0x8000;   // of frame_sound
    static constexpr uint16_t kFrameSoundFrameMask = 0x00FF;
    static constexpr uint16_t kFrameSoundSequenceMask = 0x7F00;
    static constexpr uint16_t kCameraCurveMask = 0xF000;  // of palette_animation
    static constexpr uint8_t kEffectBoundsHitTest = 1;    // hit_test_mode: the effect records' own hits
    static constexpr uint8_t kSphereHitTest = 2;          // hit_test_mode
    static constexpr uint8_t kHitTestSeenBit = 0x80;      // of hit_test_mode, cleared at every start
    static constexpr uint16_t kHideOwnerBit = 0x0002;     // of sync_flags
    static constexpr uint16_t kHideTargetsBit = 0x0004;
    static constexpr uint16_t kKeepOwnerBit = 0x0008;     // suppresses the owner's curve
    static constexpr uint16_t kKeepTargetsBit = 0x0010;   // suppresses the targets' curve
    static constexpr uint16_t kLoopBit = 0x0020;
    static constexpr uint16_t kOwnerCurveMask = 0x0F00;
    static constexpr uint16_t kTargetCurveMask = 0xF000;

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

    uint32_t tint_curve() const { return word_field<uint16_t>(flags, kTintCurveMask); }
    uint32_t camera_mode() const { return word_field<uint16_t>(flags, kCameraModeMask); }
    uint32_t camera_curve() const { return word_field<uint16_t>(palette_animation, kCameraCurveMask); }
    uint32_t owner_curve() const { return word_field<uint16_t>(sync_flags, kOwnerCurveMask); }
    uint32_t target_curve() const { return word_field<uint16_t>(sync_flags, kTargetCurveMask); }
    uint32_t small_motor_curve() const { return vibration_curves & 0xFF; }
    uint32_t large_motor_curve() const { return vibration_curves >> 8; }
};

static_assert(offsetof(FieldAnimationDef, flags) == 12 && offsetof(FieldAnimationDef, duration) == 18 &&
              sizeof(FieldAnimationDef) == 28);

// `flags` bit 0: a streamed package bound through an actor binding; bits 1..4 are set on every start.
struct FieldActorSlotStatus {
    static constexpr uint32_t kStreamedBit = 0x01;  // of flags
    static constexpr uint32_t kStartedBits = 0x1E;  // of flags
    static constexpr uint32_t kFlagsMask = 0x000000FF;
    static constexpr uint32_t kHidingObjectsMask = 0x0000FF00;
    static constexpr uint32_t kAnimationIdMask = 0xFFFF0000;

    uint32_t word;

    uint32_t flags() const { return word_field(word, kFlagsMask); }
    uint32_t hiding_objects() const { return word_field(word, kHidingObjectsMask); }
    uint32_t animation_id() const { return word_field(word, kAnimationIdMask); }
    void set_flags(uint32_t v) { word = with_word_field(word, kFlagsMask, v); }
    void set_hiding_objects(uint32_t v) { word = with_word_field(word, kHidingObjectsMask, v); }
    void set_animation_id(uint32_t v) { word = with_word_field(word, kAnimationIdMask, v); }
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
static_assert(offsetof(FieldObjectPart, tint_red) == 14 && offsetof(FieldObjectPart, orientation_flags) == 20 &&
              offsetof(FieldObjectPart, placement_flags) == 40 && offsetof(FieldObjectPart, color_track_flags) == 44 &&
              offsetof(FieldObjectPart, scale_xz) == 46 && offsetof(FieldObjectPart, start_frame) == 49 &&
              offsetof(FieldObjectPart, part_index) == 50 && offsetof(FieldObjectPart, scale_y) == 51 &&
              offsetof(FieldObjectPart, motion_flags) == 54 && sizeof(FieldObjectPart) == 72);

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

// A parameter curve as the slots hold it (6 bytes, read byte by byte: a package's curves need not be
// aligned): its head, then the levels it runs between. A segment is 16 bits: its length in frames and its
// target level in 32nds of (end_value - start_value).
struct FieldParameterCurve {
    static constexpr uint8_t kSegmentCountMask = 0x7F;  // of head
    static constexpr uint8_t kRandomBit = 0x80;         // of head: scaled by a fresh random number
    static constexpr uint16_t kSegmentLengthMask = 0x03FF;
    static constexpr uint16_t kSegmentLevelMask = 0xFC00;  // 32 = the end value

    uint8_t head;
    uint8_t first_segment;
    int16_t end_value;
    int16_t start_value;
};

static_assert(sizeof(FieldParameterCurve) == 6);

// A player's action commands: a command word holds the actor command in its low byte and the action slot in
// its high byte.
struct FieldActionCommandMap {
    static constexpr int kActions = 11;

    uint16_t commands[kActions];
    uint8_t disabled[kActions];
    uint8_t pad;
};
static_assert(offsetof(FieldActionCommandMap, disabled) == 22 && sizeof(FieldActionCommandMap) == 34);

// One entry of the built-in animation table.
struct FieldBuiltinEntry {
    uint16_t parts_offset;
    uint16_t curves_offset;
    uint16_t segments_offset;
    uint16_t duration;
    uint8_t part_count;
    uint8_t reserved[7];
};

static_assert(sizeof(FieldBuiltinEntry) == 16);

inline constexpr size_t kFieldResourceBlobBytes = 59440;
inline constexpr int kFieldBuiltinAnimations = 256;  // ids 1..255; entry 0's place holds the blob's header
inline constexpr int kFieldEffectRecordsAll = 259;
inline constexpr int32_t kFieldNoTarget = 255;
// The diagnostic of a built-in animation whose entry, definition or data lie outside the blob.
inline constexpr int32_t kFieldDiagBuiltinAnimation = 607;  // arg0 the animation, arg1 the fault

// The field image's built-in animations: a header, the 255 entries, the definition index bytes and the
// definitions, with the parts, curves and segments the entries point at.
extern uint8_t g_field_resource_blob[kFieldResourceBlobBytes];
extern const uint8_t *g_field_builtin_animations;
extern FieldAnimationDef g_field_object_default_animation;
// The track whose frame every curve evaluation, part update, hit test and effect spawn reads; 0 outside the
// track loops.
extern int32_t g_field_track_index;
// Red, green, blue; 256 = neutral.
extern int16_t g_field_color_scale[3];
extern uint8_t g_field_color_scale_active;
extern int32_t g_field_unused_binding_word;
extern int32_t g_field_boss_hud_shake_frame;
extern FieldActionCommandMap g_field_action_command_maps[2];

// Slot life.
void field_initialize_actor_slots();
void field_clear_actor_slots();
// The lowest free pool slot for the owner, or -1; with require_idle, -1 also while its binding is in use.
int32_t field_find_free_actor_slot(int32_t owner, int32_t require_idle);
int32_t field_count_free_actor_slots(int32_t object_index);
// 1 when a pool slot owned by the object has tracks running.
int32_t field_object_has_active_actor_tracks(int32_t object_index);
int32_t field_is_actor_animation_active(int32_t slot_index);
// The owner object index + 512 of the first running special attack, 0 when none.
int32_t field_find_active_special_attack_actor();
void field_bind_builtin_animations();
// 1 when the slot is prepared for built-in animation `animation_id`, else 0.
int32_t field_start_builtin_animation(int32_t object_index, int32_t slot_index, int32_t animation_id);
// 1 when a read of the streamed package was queued and a slot reserved, else 0.
int32_t field_start_streamed_animation(int32_t owner, int32_t package_number);
void field_poll_streamed_animations();
// Starts a prepared slot on the targets (32-bit object indexes, the low byte of each kept; at most 9).
void field_start_actor_animation(int32_t slot_index, int32_t target_count, const int32_t *targets);
void field_update_actor_animations();
// The finalize result when the animation ended, else the new frame counter.
int32_t field_advance_actor_tracks(FieldActorSlot *slot);
void field_reset_actor_track_state(FieldActorSlot *slot);
// 1 when the slot ended now, 0 while it runs.
int32_t field_finalize_actor_animation(FieldActorSlot *slot);
void field_update_actor_part_effects(FieldActorSlot *slot);
void field_stop_actor_slot(FieldActor *actor, FieldActorSlot *slot, int32_t force);
void field_stop_actor_animations_for_object(FieldActor *actor, int32_t force);
void field_release_actor_binding(int32_t owner);
void field_reset_effect_pool();
void field_clear_actor_effects(FieldActorSlot *slot);
// Tells the slots where slot `slot_index`'s curves and segments lie and how many there are: an index
// outside them reads as a curve without segments. The streamed package unpacking calls it.
void field_bind_slot_curves(int32_t slot_index, const void *curves, uint32_t curve_count, const void *segments,
                            uint32_t segment_count);

// Curves.
int32_t field_evaluate_parameter_track(FieldActorSlot *slot, int32_t curve_index);
int32_t field_evaluate_parameter_track_at_time(FieldActorSlot *slot, int32_t curve_index, int32_t frame);
// Writes 16 colours faded between the rows of `palette_table` (16 colours a row) that `palette_sequence`
// names; nothing when the curve has no segment at the frame.
void field_interpolate_palette_track(FieldActorSlot *slot, int32_t palette_sequence, const uint16_t *palette_table,
                                     uint16_t *output);
int32_t field_get_track_counter_modulo(FieldActorSlot *slot, int32_t divisor);

// Sound and pads.
void field_dispatch_actor_audio_event(FieldActorSlot *slot, int32_t event_type, int32_t event_subtype);
int32_t field_get_actor_sound_pan(int32_t actor_index);
void field_update_audio_timer();

// Rendering state.
struct FieldRenderContext;
void field_prepare_actor_render_commands(FieldRenderContext *render_context);
void field_reset_global_color_scale();
void field_set_global_color_scale(int32_t red, int32_t green, int32_t blue);
void field_set_all_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag,
                                      int32_t blend_mode);
int32_t field_set_actor_render_state(int32_t red, int32_t green, int32_t blue, int32_t color_flag, int32_t blend_mode,
                                     int32_t actor_selector);

// Object resets that go with the slots.
void field_reset_object_states();
void field_reset_object_tints();
void field_restore_default_action_animation_mappings();
