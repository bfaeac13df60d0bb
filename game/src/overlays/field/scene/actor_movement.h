#pragma once
// Actor movement through the scene: a wanted displacement turned into a permitted position, and the
// leader's probe of the spot in front of it.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/vectors.h"

#include <cstdint>

// `displacement` (map units × 256) holds the wanted move on entry and the permitted position on return;
// 1 when the actor moved, 0 when it was held back. `mode` 1 tests overlaps with the other side only.
int32_t field_resolve_actor_movement(FieldActor *actor, Vec3i *displacement, int32_t mode);
// Picks up an item actor in front of the leader or starts the talk script of an object that allows it.
void field_probe_actor_interaction(FieldActor *leader);
// Reads the actors' sequence data for the field's entry.
void field_load_actor_sequence_data();

// 0, or 0x8000 | the index of the actor last found overlapping.
extern int32_t g_field_last_actor_contact;
// The actors' sequence data, 11 banks of 768 bytes.
extern uint8_t g_field_actor_sequence_data[8448];

// A place an actor would take, with its screen point, for the overlap test.
struct FieldOverlapProbe {
    int32_t x;
    int32_t y;
    int32_t z;
    int16_t screen_x;
    int16_t screen_y;
};
// 0x8000 | the index of the first other actor the actor would overlap at the probe's place, or 0.
int32_t field_find_actor_overlap(FieldActor *actor, const FieldOverlapProbe *probe, int32_t mode);
// Starts the contact talk script of the object with the leader.
void field_start_actor_contact_interaction(FieldActor *actor, int32_t object_index);
// Moves an actor inside the map by the vector through the collision; outside the map nothing happens.
void field_move_actor_position(FieldActor *actor, const Vec3i *motion);
