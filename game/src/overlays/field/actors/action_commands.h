#pragma once
// Action commands: the ACTION and RECOVER steps, the recovery that follows an action, and the start of an
// object's bound animation.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// The ACTION step: prepares, charges and starts the action of the actor's action row.
void field_update_action_command(FieldActor *actor);
// The RECOVER step: a combined move of two held buttons is tried, then the recovery runs.
void field_update_recover_command(FieldActor *actor);
void field_update_actor_action(FieldActor *actor, int32_t update_action);
// Prepares the action command the pad input gave the actor.
void field_prepare_actor_action(FieldActor *actor);
// 1 when started, 0 when the object's actor binding is not its own or not ready.
int32_t field_start_bound_action_animation(int32_t object_index, int32_t target_count, uint8_t *targets,
                                           int32_t request);
