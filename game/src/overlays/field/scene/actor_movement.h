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
