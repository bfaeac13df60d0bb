#pragma once
// Actor sequences and techniques: the steps of the sequence commands, and the binding and restart of the
// animation a sequence left.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

void field_update_technique_command(FieldActor *actor, int32_t sequence);
void field_update_instrument_command(FieldActor *actor);
void field_update_sequence_actor_binding(FieldActor *actor, int32_t release);
void field_restart_sequence_animation(FieldActor *actor);
void field_apply_sequence_displacement(FieldActor *actor, int32_t dx, int32_t vertical_step, int32_t dz);
// Starts technique `sequence` of the actor's sequences.
void field_execute_actor_sequence(FieldActor *actor, int32_t sequence);
// One frame of the action chain that an action's animation runs (combo swings, grapples).
void field_update_actor_action_chain(FieldActor *actor);
// Starts a queued follow-up of the ended action; non-zero when one started.
int32_t field_update_pending_action(FieldActor *actor);
