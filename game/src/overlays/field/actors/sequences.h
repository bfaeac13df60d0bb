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
