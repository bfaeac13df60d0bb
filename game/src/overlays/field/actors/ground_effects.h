#pragma once
// The ground effects that grow under an object while it prepares an action: domes, rings and aimed shapes
// drawn on the ground around the actor.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// Starts the object's ground effect of `kind` (the low byte of its action slot's flags; 0 none).
void field_start_object_ground_effect(FieldActor *actor, int32_t kind);
