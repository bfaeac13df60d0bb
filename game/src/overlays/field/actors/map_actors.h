#pragma once
// The 13 map actors in three index-parallel arrays: the actor record, its object state and, for party
// members, the player record. So far only the members that hold addresses and those the records code reads
// are named; the bytes between them are carried as they are until the actors' own code names them.

#include "game/src/overlays/field/actors/animation_slots.h"

#include <cstddef>
#include <cstdint>

// 84 bytes in the console's layout; `frame_data` is a console address held in a pointer-sized integer.
struct FieldActor {
    int32_t x;  // map units × 256
    int32_t y;  // the height: 0 on the ground, negative above it
    int32_t z;
    uint8_t leading[52];  // texture_slot .. frame_status
    uintptr_t frame_data;
    int32_t work_x;
    int32_t work_y;
    int32_t work_z;
    uint8_t unused_50[4];
};

// Hit points in bits 0..23 with the panel timer and the boss bit above them; a zero word means defeated.
struct FieldValueWord {
    static constexpr uint32_t kValueMask = 0x00FFFFFF;

    uint32_t word;
};

struct FieldObjectState {
    uint32_t maximum_hp;
    FieldValueWord current_hp;
    FieldValueWord hp_display;
    uint32_t flags;
    int32_t group;
    int32_t key;                // the number by which scripts and other code name the object
    uint8_t events_to_hud[56];  // enabled_events .. hud
    int32_t target_x;           // target of walk-to, run-to and path commands
    int32_t target_y;
    int32_t target_z;
    uint8_t effect_angle_signal[8];
    union {
        const uint8_t *name;
        const void *template_;  // the game's `template`
    } label;
    uint8_t body[256];  // route_history and the members around it
    const uint8_t *script;
    uint8_t middle[48];
    void *collision_node;
    uint8_t tail[156];  // path and the members after it
};

// What only party members have; `actor` is the slot of the member's own sprite.
struct FieldPlayerRecord {
    uint8_t head[4];  // flags, weapon type, character id and kind
    FieldActorSlot actor;
    uint8_t tail[32];
};

static_assert(offsetof(FieldActor, leading) == 12 && offsetof(FieldActor, frame_data) == 64 &&
              sizeof(FieldActor) == 88);
static_assert(offsetof(FieldObjectState, current_hp) == 4 && offsetof(FieldObjectState, hp_display) == 8 &&
              offsetof(FieldObjectState, flags) == 12 && offsetof(FieldObjectState, group) == 16 &&
              offsetof(FieldObjectState, key) == 20 && offsetof(FieldObjectState, target_x) == 80 &&
              offsetof(FieldObjectState, target_z) == 88 && offsetof(FieldObjectState, label) == 104 &&
              offsetof(FieldObjectState, script) == 368 && offsetof(FieldObjectState, collision_node) == 424 &&
              sizeof(FieldObjectState) == 592);
static_assert(offsetof(FieldPlayerRecord, actor) == 8 && sizeof(FieldPlayerRecord) == 664);

inline constexpr int kFieldActors = 13;
extern FieldActor g_field_actors[kFieldActors];
extern FieldObjectState g_field_object_states[kFieldActors];

// Key-addressed operations: the first object state holding the key names the actor. A key that no object
// holds gives -1, or the all-ones pointer for pointer results (not null), and changes nothing.
inline bool field_is_no_actor(const void *found) { return reinterpret_cast<uintptr_t>(found) == UINTPTR_MAX; }
FieldActor *field_lookup_actor(int32_t key);
FieldObjectState *field_find_object_state(int32_t key);
// Position in map units; stored × 256.
int32_t field_set_actor_position(int32_t key, int32_t x, int32_t y, int32_t z);
// 1 when the looker faces the target, 0 when not.
int32_t field_actor_faces_actor(int32_t key, int32_t target_key);
int32_t field_stop_actor(int32_t key);
