#pragma once
// Fade primitives, ground shadows and actor queries: the behaviour record of a scene actor.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// Runs the per-frame update of the actor's scripted record; its result.
int32_t field_update_spawned_actor(FieldActor *actor);
