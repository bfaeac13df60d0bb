#pragma once
// The 13 map actors in three index-parallel arrays: the actor record (`g_field_actors`), its object state
// (`g_field_object_states`) and, for the party members 0..2, the player record (`g_field_player_records`);
// and the key-addressed operations through which scripts, the battle rules and the menus reach one actor.
//
// An actor reaches its object state, object part and actor binding through its `object_index`; a key names
// the first object state holding it (objects 0, 1, … 12 in that order), and its actor is the actor of the
// same index.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/vectors.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

// The saved game's weapon types (records/saved_game.h), which a party member's head names.
enum FieldWeaponType : uint32_t;

inline constexpr int kFieldActors = 13;
inline constexpr int kFieldPartyMembers = 3;

// The control word: how the actor is driven and how it is drawn.
struct FieldActorControl {
    static constexpr uint32_t kModeMask = 0x000001FF;
    static constexpr uint32_t kMovingBit = 0x00000200;  // moved under input or following
    static constexpr uint32_t kMovingUnusedBit = 0x00000400;
    static constexpr uint32_t kPlayOnceBit = 0x00000800;  // a finished animation holds its last frame
    static constexpr uint32_t kUnused12Mask = 0x00007000;
    static constexpr uint32_t kEffectColorBit = 0x00008000;
    static constexpr uint32_t kGolemColorMask = 0x00030000;
    static constexpr uint32_t kPetrifiedBit = 0x00040000;
    static constexpr uint32_t kPaletteMask = 0x00780000;
    static constexpr uint32_t kSemitransparentBit = 0x00800000;
    static constexpr uint32_t kUnused24Mask = 0x0F000000;
    static constexpr uint32_t kLiteralColorBit = 0x10000000;
    static constexpr uint32_t kUnused29Mask = 0xE0000000;

    uint32_t word;

    uint32_t mode() const { return word_field(word, kModeMask); }
    bool moving() const { return word & kMovingBit; }
    bool moving_unused() const { return word & kMovingUnusedBit; }
    bool play_once() const { return word & kPlayOnceBit; }
    uint32_t golem_color() const { return word_field(word, kGolemColorMask); }
    bool semitransparent() const { return word & kSemitransparentBit; }
    void set_mode(uint32_t v) { word = with_word_field(word, kModeMask, v); }
    void set_play_once(bool on) { word = with_word_flag(word, kPlayOnceBit, on); }
    void set_golem_color(uint32_t v) { word = with_word_field(word, kGolemColorMask, v); }
};

// Control modes: the driver that runs the actor each frame. 3..511 have none.
inline constexpr uint32_t FIELD_ACTOR_MODE_PAD = 0;
inline constexpr uint32_t FIELD_ACTOR_MODE_FOLLOWER = 1;
inline constexpr uint32_t FIELD_ACTOR_MODE_COMMAND = 2;

// The running command; the values are also the motion-script opcodes that start them. Values of 129..189
// that are not listed are no commands.
enum FieldActorCommand : int16_t {
    FIELD_ACTOR_COMMAND_NONE = 0,
    FIELD_ACTOR_COMMAND_STEP = 129,
    FIELD_ACTOR_COMMAND_BASE = FIELD_ACTOR_COMMAND_STEP,
    FIELD_ACTOR_COMMAND_HIT = 130,
    FIELD_ACTOR_COMMAND_ACTION = 133,
    FIELD_ACTOR_COMMAND_RECOVER = 134,
    FIELD_ACTOR_COMMAND_INSTRUMENT = 135,
    FIELD_ACTOR_COMMAND_WALK = 136,
    FIELD_ACTOR_COMMAND_RISE = 137,
    FIELD_ACTOR_COMMAND_SINK = 138,
    FIELD_ACTOR_COMMAND_WALK_TO_TARGET = 139,
    FIELD_ACTOR_COMMAND_WALK_FROM_TARGET = 140,
    FIELD_ACTOR_COMMAND_SEQUENCE_STEP = 141,
    FIELD_ACTOR_COMMAND_KNOCKED_DOWN = 142,
    FIELD_ACTOR_COMMAND_JUMP = 143,
    FIELD_ACTOR_COMMAND_DEFEATED = 144,
    FIELD_ACTOR_COMMAND_TECHNIQUE = 145,
    FIELD_ACTOR_COMMAND_DEFEAT_BOUND = 146,
    FIELD_ACTOR_COMMAND_DEFEAT_WAIT = 147,
    FIELD_ACTOR_COMMAND_DEFEAT_END = 148,
    FIELD_ACTOR_COMMAND_SEQUENCE_WAIT = 149,
    FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP = 150,
    FIELD_ACTOR_COMMAND_98 = 152,
    FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION = 153,
    FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD = 154,
    FIELD_ACTOR_COMMAND_SECOND_JUMP = 155,
    FIELD_ACTOR_COMMAND_TIMED_LIFT = 156,
    FIELD_ACTOR_COMMAND_DESCEND_TO_GROUND = 157,
    FIELD_ACTOR_COMMAND_APPROACH_TARGET = 160,
    FIELD_ACTOR_COMMAND_ACTION_END = 164,
    FIELD_ACTOR_COMMAND_TIMED_WALK = 167,
    FIELD_ACTOR_COMMAND_WAIT_ANIMATION = 168,
    FIELD_ACTOR_COMMAND_RUN_TO_TARGET = 172,
    FIELD_ACTOR_COMMAND_RUN = 173,
    FIELD_ACTOR_COMMAND_DEFEAT_DELAY = 174,
    FIELD_ACTOR_COMMAND_FOLLOW_LEADER = 175,
    FIELD_ACTOR_COMMAND_WALK_PATH = 176,
    FIELD_ACTOR_COMMAND_RUN_PATH = 177,
    FIELD_ACTOR_COMMAND_TURN = 178,
    FIELD_ACTOR_COMMAND_STOP = 179,
    FIELD_ACTOR_COMMAND_LEAVE_PATH = 181,
    FIELD_ACTOR_COMMAND_TIMED_SLIDE = 182,
    FIELD_ACTOR_COMMAND_WAIT = 183,
    FIELD_ACTOR_COMMAND_ATTACHED = 184,
    FIELD_ACTOR_COMMAND_HOLD = 186,
    FIELD_ACTOR_COMMAND_RETIRE = 187,
    FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR = 188,
    FIELD_ACTOR_COMMAND_INSTRUMENT_END = 189,
    FIELD_ACTOR_COMMAND_LAST = FIELD_ACTOR_COMMAND_INSTRUMENT_END,
};

// 84 bytes in the console's layout: `x` .. `frame_status` as they stand, then `frame_data`, a console
// address held natively in a pointer-sized integer, then the renderer's work words.
struct FieldActor {
    static constexpr uint8_t kAbsent = 255;  // presence: the slot is free, skipped everywhere
    static constexpr uint8_t kHidden = 254;  // presence: updated, not drawn
    static constexpr uint8_t kNoScript = 255;       // script_index
    static constexpr uint8_t kPrivateScript = 254;  // script_index: the object state's own script
    static constexpr uint8_t kMirroredBit = 0x80;   // of animation: faces right
    static constexpr uint8_t kAnimationIndexMask = 0x7F;
    static constexpr uint8_t kFrameHeldBit = 0x01;  // of frame_status
    static constexpr uintptr_t kFrame16Bit = uintptr_t{1} << 63;  // of frame_data: the 16-bit frame layout

    int32_t x;  // map units × 256
    int32_t y;  // the height: 0 on the ground, negative above it
    int32_t z;
    uint32_t texture_slot;
    int16_t script_busy;
    int16_t unused_12;
    int16_t unused_14;
    int16_t frame_timer;  // ticks left in the current frame
    uint8_t tint_red;     // 128 = neutral
    uint8_t tint_green;
    uint8_t tint_blue;
    uint8_t direction;  // heading, 256 a turn: 0 = +x, 64 = up the screen
    FieldActorControl control;
    uint8_t command_param;
    uint8_t animation;  // bits 0..6 the animation, bit 7 mirrored
    uint8_t owner_slot;
    uint8_t owner_part;
    uint8_t animation_active;
    uint8_t presence;  // 255 absent, 254 hidden, else present and drawn
    uint8_t lift_timer;
    uint8_t animation_frame;
    uint8_t script_index;
    uint8_t unused_29;
    int16_t command;  // a FieldActorCommand; 0 none
    uint16_t script_offset;
    uint16_t animation_state;  // plays left; counts down as the animation wraps
    uint16_t variant;
    uint8_t rotation_z_16;
    uint8_t running;
    uint8_t frame_ticks;
    uint8_t frame_length;
    int8_t speed_accumulator;  // the frame's movement budget, spent over its ticks
    int8_t height;
    uint8_t next_height;
    uint8_t stop_delay;
    uint8_t object_index;
    uint8_t resource_index;
    uint8_t sprite_height_minus_one;
    uint8_t removal_delay;
    uint8_t unused_3e;
    uint8_t frame_status;
    uintptr_t frame_data;  // the frame on show; kFrame16Bit marks the 16-bit layout
    uint32_t work_x;
    uint32_t work_y;
    uint32_t work_z;
    uint8_t unused_50[4];

    uint8_t animation_index() const { return animation & kAnimationIndexMask; }
    bool mirrored() const { return animation & kMirroredBit; }
};

// Hit points in bits 0..23 with the panel timer and the boss bit above them; a zero word means defeated.
struct FieldValueWord {
    static constexpr uint32_t kValueMask = 0x00FFFFFF;
    static constexpr uint32_t kPanelTimerMask = 0x7F000000;
    static constexpr uint32_t kBossBit = 0x80000000;

    uint32_t word;

    uint32_t value() const { return word_field(word, kValueMask); }
    bool boss() const { return word & kBossBit; }
};

// The object's battle group in bits 0..3 (0: always active) and its monster template in byte 1.
struct FieldObjectGroup {
    static constexpr uint32_t kGroupMask = 0x0000000F;
    static constexpr uint32_t kTemplateIndexMask = 0x0000FF00;

    int32_t flags;

    uint32_t group() const { return word_field(static_cast<uint32_t>(flags), kGroupMask); }
    uint32_t template_index() const { return word_field(static_cast<uint32_t>(flags), kTemplateIndexMask); }
    void set_group(uint32_t v) { flags = static_cast<int32_t>(with_word_field(static_cast<uint32_t>(flags), kGroupMask, v)); }
};

// The HUD panel's state: its flags and the object it shows in the two low bytes.
struct FieldHudWord {
    static constexpr uint32_t kFlagsMask = 0x000000FF;
    static constexpr uint32_t kShowTechniqueGaugeBit = 0x00000001;  // of the flags
    static constexpr uint32_t kLevelMask = 0x000000FE;              // the actor's level, 7 bits of the flags
    static constexpr uint32_t kObjectIndexMask = 0x0000FF00;

    int32_t word;

    void set_show_technique_gauge(bool on) {
        word = static_cast<int32_t>(with_word_flag(static_cast<uint32_t>(word), kShowTechniqueGaugeBit, on));
    }
    uint32_t level() const { return word_field(static_cast<uint32_t>(word), kLevelMask); }
    void set_level(uint32_t v) { word = static_cast<int32_t>(with_word_field(static_cast<uint32_t>(word), kLevelMask, v)); }
};

union FieldObjectSignal {
    uint8_t stat_change;
    uint8_t reward_counters[4];
};

struct FieldRoutePoint {
    int16_t x;  // map units
    int16_t z;
};

// The collision footprint: a circle of diameter `extent` whose centre lies `center_offset` from x.
struct FieldCollisionWord {
    int16_t center_offset;
    uint16_t extent;
};

struct FieldScreenBounds {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

struct FieldMovementWord {
    static constexpr uint32_t kScaleMask = 0x000003FF;
    static constexpr uint32_t kChargedBit = 0x00000400;
    static constexpr uint32_t kSequenceMask = 0x00001800;
    static constexpr uint32_t kOutsideBoundsBit = 0x00002000;
    static constexpr uint32_t kOverlappingBit = 0x00004000;
    static constexpr uint32_t kInvulnerableBit = 0x00008000;
    static constexpr uint32_t kHeightMask = 0xFFFF0000;  // ground height in map units

    uint32_t word;

    uint32_t scale() const { return word_field(word, kScaleMask); }
    uint32_t sequence() const { return word_field(word, kSequenceMask); }
    bool charged() const { return word & kChargedBit; }
    bool invulnerable() const { return word & kInvulnerableBit; }
    int32_t height() const { return signed_word_field(word, kHeightMask); }
    void clear_sequence() { word = with_word_field(word, kSequenceMask, 0); }
    void set_scale(uint32_t v) { word = with_word_field(word, kScaleMask, v); }
    void set_sequence(uint32_t v) { word = with_word_field(word, kSequenceMask, v); }
    void set_charged(bool on) { word = with_word_flag(word, kChargedBit, on); }
    void set_invulnerable(bool on) { word = with_word_flag(word, kInvulnerableBit, on); }
    void set_height(int32_t v) { word = with_word_field(word, kHeightMask, static_cast<uint32_t>(v)); }
};

struct FieldContactWord {
    static constexpr uint32_t kAnimationHiddenBit = 0x00000001;
    static constexpr uint32_t kLinkedBit = 0x00000002;
    static constexpr uint32_t kDamageScaleMask = 0x0000001C;
    static constexpr uint32_t kNoHitTestBit = 0x00000020;
    static constexpr uint32_t kActionPendingBit = 0x00000040;
    static constexpr uint32_t kTargetedBit = 0x00000080;
    static constexpr uint32_t kAnimationActorIndexMask = 0x0000FF00;
    static constexpr uint32_t kControllerIndexMask = 0x00FF0000;
    static constexpr uint32_t kTargetCountMask = 0xFF000000;

    uint32_t word;

    bool animation_hidden() const { return word & kAnimationHiddenBit; }
    bool linked() const { return word & kLinkedBit; }
    bool no_hit_test() const { return word & kNoHitTestBit; }
    bool action_pending() const { return word & kActionPendingBit; }
    bool targeted() const { return word & kTargetedBit; }
    uint32_t damage_scale() const { return word_field(word, kDamageScaleMask); }
    uint32_t target_count() const { return word_field(word, kTargetCountMask); }
    uint32_t animation_actor_index() const { return word_field(word, kAnimationActorIndexMask); }
    void set_animation_hidden(bool on) { word = with_word_flag(word, kAnimationHiddenBit, on); }
    void set_linked(bool on) { word = with_word_flag(word, kLinkedBit, on); }
    void set_damage_scale(uint32_t v) { word = with_word_field(word, kDamageScaleMask, v); }
    void set_no_hit_test(bool on) { word = with_word_flag(word, kNoHitTestBit, on); }
    void set_action_pending(bool on) { word = with_word_flag(word, kActionPendingBit, on); }
    void set_targeted(bool on) { word = with_word_flag(word, kTargetedBit, on); }
    void set_animation_actor_index(uint32_t v) { word = with_word_field(word, kAnimationActorIndexMask, v); }
    void set_target_count(uint32_t v) { word = with_word_field(word, kTargetCountMask, v); }
};

struct FieldPathPoint {
    int32_t x;  // map units × 256
    int32_t z;
};

// Object-state flag bits the actors test; the word has no other named bits.
inline constexpr uint32_t FIELD_OBJECT_REVERSED_DIRECTIONS = 0x00000008;
inline constexpr uint32_t FIELD_OBJECT_NO_HIT_REACTION = 0x00000200;
inline constexpr uint32_t FIELD_OBJECT_ACTIONS_BLOCKED = 0x00000400;
inline constexpr uint32_t FIELD_OBJECT_HELD = 0x000021E4;  // no input, command or follower update runs
inline constexpr uint32_t FIELD_OBJECT_FRAME_HELD = 0x00002000;
inline constexpr uint32_t FIELD_OBJECT_EVASIVE_MOVE = 0x00004000;
inline constexpr uint32_t FIELD_OBJECT_COMBO_CHAIN = 0x00008000;

// The collision node of an object outside the map: the console's -1, its low 32 bits set.
inline constexpr uintptr_t kFieldNoCollisionNode = 0xFFFFFFFF;

// 572 bytes in the console's layout, whose three pointers each take 4 bytes more natively.
struct FieldObjectState {
    static constexpr int kRouteHistory = 48;
    static constexpr int kPathPoints = 18;
    static constexpr uint8_t kNoIdleAnimation = 255;

    uint32_t maximum_hp;
    FieldValueWord current_hp;
    FieldValueWord hp_display;
    uint32_t flags;
    FieldObjectGroup group;
    int32_t key;  // the number by which scripts and other code name the object
    uint16_t enabled_events;
    uint16_t scripts[16];
    uint8_t unused_3a[2];
    int32_t action_parameter;
    int32_t sequence_id;
    int32_t sequence_position;
    uint16_t technique_gauge;
    uint16_t action_charge;
    FieldHudWord hud;
    int32_t target_x;  // target of walk-to, run-to and path commands
    int32_t target_y;
    int32_t target_z;
    int32_t effect_angle;
    FieldObjectSignal signal;
    union {
        const uint8_t *name;
        const void *template_;  // the game's `template`
    } label;
    uint16_t effect_footprint_strength;
    uint8_t unused_6a[2];
    FieldRoutePoint route_history[kRouteHistory];  // oldest first, newest at 47
    FieldCollisionWord collision;
    Vec2s attachment_points[4];
    FieldScreenBounds bounds;
    Vec2s effect_vertices[8];
    const uint8_t *script;  // the private motion script (script index 254)
    uint8_t idle_animation;
    uint8_t linked_effect_index;
    uint8_t route_index;
    uint8_t action;
    uint8_t linked_object_index;
    uint8_t command_timer;
    uint16_t sequence;
    FieldMovementWord movement;
    FieldContactWord contact;
    int32_t previous_flags;
    uint8_t targets[13];
    uint8_t retry_count;
    uint8_t interaction_kind;
    uint8_t unused_18f;
    Vec2s ground_effect_points[3];
    void *collision_node;  // kFieldNoCollisionNode outside the map
    int32_t collision_flags;
    uint16_t path_length;
    uint16_t path_index;
    uint8_t tint_red;
    uint8_t tint_green;
    uint8_t tint_blue;
    uint8_t tint_timer;
    FieldPathPoint path[kPathPoints];
};

struct FieldPlayerHead {
    static constexpr uint8_t kActiveBit = 0x1;
    static constexpr uint8_t kAltAppearanceBit = 0x2;

    uint8_t flags;
    uint8_t weapon_type;

    bool active() const { return flags & kActiveBit; }
    bool alt_appearance() const { return flags & kAltAppearanceBit; }
    FieldWeaponType weapon() const { return static_cast<FieldWeaponType>(weapon_type); }
};

// What only party members have; `actor` is the slot of the member's own sprite.
struct FieldPlayerRecord {
    FieldPlayerHead head;
    uint8_t character_id;
    uint8_t character_kind;  // 0 for the regular members
    FieldActorSlot actor;
    uint8_t unused_248[12];
    uint16_t resource_id;
    uint8_t portrait_index;
    uint8_t combo_timer;
    uint8_t hide_shield_sprite;
    uint8_t hit_state;
    uint8_t pickup_counts[4];
    int16_t revive_time;
    int16_t revive_delay;  // 0: a knocked-down member stays down
    int16_t revive_animation;
    int16_t revive_effect;
    int16_t revive_sound;
};

static_assert(offsetof(FieldActor, texture_slot) == 12 && offsetof(FieldActor, control) == 28 &&
              offsetof(FieldActor, command) == 42 && offsetof(FieldActor, speed_accumulator) == 54 &&
              offsetof(FieldActor, frame_status) == 63 && offsetof(FieldActor, frame_data) == 64 &&
              offsetof(FieldActor, work_x) == 72 && sizeof(FieldActor) == 88);
static_assert(offsetof(FieldObjectState, current_hp) == 4 && offsetof(FieldObjectState, group) == 16 &&
              offsetof(FieldObjectState, key) == 20 && offsetof(FieldObjectState, scripts) == 26 &&
              offsetof(FieldObjectState, target_x) == 80 && offsetof(FieldObjectState, signal) == 96 &&
              offsetof(FieldObjectState, label) == 104 && offsetof(FieldObjectState, route_history) == 116 &&
              offsetof(FieldObjectState, collision) == 308 && offsetof(FieldObjectState, effect_vertices) == 336 &&
              offsetof(FieldObjectState, script) == 368 && offsetof(FieldObjectState, movement) == 384 &&
              offsetof(FieldObjectState, targets) == 396 && offsetof(FieldObjectState, ground_effect_points) == 412 &&
              offsetof(FieldObjectState, collision_node) == 424 && offsetof(FieldObjectState, path_length) == 436 &&
              offsetof(FieldObjectState, tint_red) == 440 && offsetof(FieldObjectState, path) == 444 &&
              sizeof(FieldObjectState) == 592);
static_assert(offsetof(FieldPlayerRecord, actor) == 8 && offsetof(FieldPlayerRecord, unused_248) == 632 &&
              offsetof(FieldPlayerRecord, resource_id) == 644 && offsetof(FieldPlayerRecord, revive_sound) == 662 &&
              sizeof(FieldPlayerRecord) == 664);

extern FieldActor g_field_actors[kFieldActors];
extern FieldObjectState g_field_object_states[kFieldActors];
extern FieldPlayerRecord g_field_player_records[kFieldPartyMembers];

// What `field_get_actor_binding_state` answers, tested in this order.
enum FieldBindingQuery : int32_t {
    FIELD_BINDING_QUERY_NONE = 0,         // the binding is free
    FIELD_BINDING_QUERY_OTHER_OWNER = 1,  // another object owns it
    FIELD_BINDING_QUERY_LOADING = 2,
    FIELD_BINDING_QUERY_PLAYING = 3,  // its slot's tracks run
    FIELD_BINDING_QUERY_READY = 4,
};

// The actor's object state and its part, or null when its object index lies past the 13 objects.
FieldObjectState *field_actor_object_state(const FieldActor &actor);
FieldObjectPart *field_actor_object_part(const FieldActor &actor);
// Plays the actor's animation again from its first frame, once, with the object's movement sequence cleared.
void field_restart_actor_standing(FieldActor *actor);
// Binding min(object index, 2): objects 0 and 1 have their own, the others share the third.
FieldActorBinding &field_actor_binding(int object_index);
// Whether the actor's resource entry has the has-actions bit (party members and fighters).
bool field_actor_has_actions(const FieldActor &actor);
// Whether the actor lies down: knocked down or in one of the defeat commands; scripts do not start then.
bool field_actor_is_down(const FieldActor &actor);

// Key-addressed operations: the first object state holding the key names the actor. A key that no object
// holds gives -1, or the all-ones pointer for pointer results (not null), and changes nothing. The stop,
// the depth test and the revivals are the hit reactions' (hits.h); the retirement, the bound animation
// and the spawned animation actors the motion scripts' (motion_scripts.h).
inline bool field_is_no_actor(const void *found) { return reinterpret_cast<uintptr_t>(found) == UINTPTR_MAX; }
FieldActor *field_lookup_actor(int32_t key);
// The key's actor with the object state it reaches and its object index; empty for a key that no object
// holds.
struct FieldKeyedActor {
    FieldActor *actor = nullptr;
    FieldObjectState *object = nullptr;
    int32_t index = -1;  // the object index

    explicit operator bool() const { return actor != nullptr; }
};
FieldKeyedActor field_find_keyed_actor(int32_t key);
FieldObjectState *field_find_object_state(int32_t key);
int32_t field_get_actor_position(int32_t key, Vec3i *position);
// Position in map units; stored × 256.
int32_t field_set_actor_position(int32_t key, int32_t x, int32_t y, int32_t z);
// Replaces bits 0..3 of the group word.
void field_set_actor_group(int32_t key, int32_t group);
int32_t field_set_actor_control_mode(int32_t key, int32_t mode);
// Refused (-1) while the actor is down.
int32_t field_start_actor_script(int32_t key, int32_t script_index);
int32_t field_start_actor_private_script(int32_t key, const uint8_t *script);
void field_reset_actor_at(int32_t key, int32_t resource_entry_index, int32_t group, int32_t x, int32_t y, int32_t z);
// x, y and z all -1 keep the actor where it stands.
void field_reload_actor(int32_t key, int32_t resource_entry_index, int32_t resource_slot_id, int32_t package,
                        int32_t group, int32_t x, int32_t y, int32_t z, int32_t animation, int32_t has_actions);
// 1 when the looker faces the target, 0 when not.
int32_t field_actor_faces_actor(int32_t key, int32_t target_key);
int32_t field_face_actor(int32_t key, int32_t target_key);
int32_t field_set_actor_animation(int32_t key, uint8_t animation);
int32_t field_get_actor_animation(int32_t key);
// A heading, 256 a turn (0 right, 64 up); for an actor with actions 0 (left) or 128 (right).
int32_t field_get_actor_facing(int32_t key);
int32_t field_start_actor_turn(int32_t key);
int32_t field_toggle_actor_hidden(int32_t key);
int32_t field_is_actor_motion_idle(int32_t key);
int32_t field_get_actor_binding_state(int32_t key);
int32_t field_read_actor_binding_state(int32_t key);
int32_t field_knock_down_actor_by_key(int32_t key);
int32_t field_start_actor_defeat_by_key(int32_t key, int32_t value);
int32_t field_start_actor_jump_by_key(int32_t key, int32_t heading, int32_t animation, int32_t wait);

// The scene's script blocks: a table of u16 offsets at the start, script n at the block plus entry n; the
// table holds as many entries as its first offset counts 16-bit words.
// An event-script index outside the table records a diagnostic and gives null.
const uint8_t *field_get_event_script(int32_t index);
// The size of the scene's actor-script block as the scene loader kept it (0 when not known: the block then
// runs to the end of the memory that holds it).
extern size_t g_field_actor_scripts_bytes;
// The actor's next motion-script instruction and the bytes its script holds from there, or none when the
// script, its table entry or its offset lie outside the bytes it is kept in.
struct FieldScriptSpan {
    const uint8_t *command = nullptr;
    size_t bytes = 0;
};
FieldScriptSpan field_get_object_script_span(const FieldActor &actor);
const uint8_t *field_get_object_script_command(const FieldActor &actor);

// The diagnostics the actors record for bad scene data: the field's status and a code.
inline constexpr int32_t FIELD_DIAG_STATUS = 0x8001;
inline constexpr int32_t FIELD_DIAG_EVENT_SCRIPT_INDEX = 600;
inline constexpr int32_t FIELD_DIAG_SPRITE_FRAME_DATA = 601;
inline constexpr int32_t FIELD_DIAG_ACTOR_OBJECT_INDEX = 602;
inline constexpr int32_t FIELD_DIAG_RESOURCE_READ = 603;       // arg0 the disc resource
inline constexpr int32_t FIELD_DIAG_ACTOR_PACKAGE = 604;       // arg0 the entry, arg1 the fault
inline constexpr int32_t FIELD_DIAG_STREAMED_PACKAGE = 605;    // arg0 the owner, arg1 the fault
inline constexpr int32_t FIELD_DIAG_RESOURCE_ENTRY = 606;      // arg0 the entry
inline constexpr int32_t FIELD_DIAG_PORTRAITS = 607;           // arg0 the fault, arg1 the portrait
inline constexpr int32_t FIELD_DIAG_MOTION_SCRIPT = 609;       // arg0 the object, arg1 the fault
