#pragma once
// Action commands: the ACTION and RECOVER steps, the recovery that follows an action, and the start of an
// object's bound animation.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"

#include <cstdint>

// Ability numbers (also the action animations' numbers).
enum FieldAbility : uint8_t {
    FIELD_ABILITY_JUMP = 8,
    FIELD_ABILITY_DEFEND = 10,
    FIELD_ABILITY_LUNGE = 47,
    FIELD_ABILITY_RETREAT = 48,
    FIELD_ABILITY_CROUCH = 49,
    FIELD_ABILITY_CHEER = 51,
    FIELD_ABILITY_SPIN = 52,
    FIELD_ABILITY_GRAPPLE = 53,
    FIELD_ABILITY_BASH = 55,
    FIELD_ABILITY_SOMERSAULT = 56,
    FIELD_ABILITY_BACK_ROLL = 57,
    FIELD_ABILITY_BACK_FLIP = 58,
    FIELD_ABILITY_MOONSAULT = 59,
    FIELD_ABILITY_HIGH_JUMP = 60,
    FIELD_ABILITY_DOUBLE_JUMP = 61,
    FIELD_ABILITY_TACKLE = 62,
    FIELD_ABILITY_TAUNT = 65,
    FIELD_ABILITY_DEFENSIVE_LUNGE = 68,
    FIELD_ABILITY_SLIDE = 69,
    FIELD_ABILITY_FOLLOW_UP_4E = 78,
    FIELD_ABILITY_FLIP_KICK = 79,
    FIELD_ABILITY_FOLLOW_UP_50 = 80,
    FIELD_ABILITY_FOLLOW_UP_51 = 81,
};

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
