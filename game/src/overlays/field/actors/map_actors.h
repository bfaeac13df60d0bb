#pragma once
// The 13 map actors in three index-parallel arrays: the actor record, its object state and, for party
// members, the player record. So far only the members that hold addresses are named; the bytes between them
// are carried as they are until the actors' own code names them.

#include "game/src/overlays/field/actors/animation_slots.h"

#include <cstddef>
#include <cstdint>

// 84 bytes in the console's layout; `frame_data` is a console address held in a pointer-sized integer.
struct FieldActor {
    uint8_t leading[64];  // x .. frame_status
    uintptr_t frame_data;
    int32_t work_x;
    int32_t work_y;
    int32_t work_z;
    uint8_t unused_50[4];
};

struct FieldObjectState {
    uint8_t head[100];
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

static_assert(offsetof(FieldActor, frame_data) == 64 && sizeof(FieldActor) == 88);
static_assert(offsetof(FieldObjectState, label) == 104 && offsetof(FieldObjectState, script) == 368 &&
              offsetof(FieldObjectState, collision_node) == 424 && sizeof(FieldObjectState) == 592);
static_assert(offsetof(FieldPlayerRecord, actor) == 8 && sizeof(FieldPlayerRecord) == 664);
