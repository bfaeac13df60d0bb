#pragma once
// Pad-driven movement: a pad-controlled actor's frame, and the walking animation for a direction of
// movement.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// The moving bits (control bits 9-10) after the frame; 0 when the actor did not get to move.
int32_t field_update_actor_input(FieldActor *actor, int32_t pad_index);
void field_update_actor_movement_animation(FieldActor *actor, int32_t delta_x, int32_t delta_z);
