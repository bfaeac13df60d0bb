#pragma once
// Action commands: the ACTION and RECOVER steps, the recovery that follows an action, and the start of an
// object's bound animation.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"

#include <cstdint>

// The ACTION step: prepares, charges and starts the action of the actor's action row.
void field_update_action_command(FieldActor *actor);
// The RECOVER step: a combined move of two held buttons is tried, then the recovery runs.
void field_update_recover_command(FieldActor *actor);
void field_update_actor_action(FieldActor *actor, int32_t update_action);
// Prepares the action command the pad input gave the actor.
void field_prepare_actor_action(FieldActor *actor);
// Starts the action's own animation and enters RECOVER.
void field_apply_action_animation(FieldActor *actor, FieldObjectState *state, FieldActionSlot *action);
// 1 when the action's airborne part is over.
int32_t field_update_actor_landing(FieldActor *actor);
// Removes the candidates that cannot be hit now; the kept indices move to the front in order; their number.
int32_t field_filter_action_targets(int32_t count, int32_t *indices);
// Starts the action's animation (a built-in one, or from 0x8000 the bound one) on the targets: 1, or 0 when
// a bound animation is not ready.
int32_t field_start_action_animation(int32_t object_index, int32_t target_count, uint8_t *targets, int32_t request);
// 1 when started, 0 when the object's actor binding is not its own or not ready.
int32_t field_start_bound_action_animation(int32_t object_index, int32_t target_count, uint8_t *targets,
                                           int32_t request);
