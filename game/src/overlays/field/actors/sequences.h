#pragma once
// Actor sequences, techniques and action chains: the interpreter of the party members' weapon sequences
// (animations, effect starts with the collected targets, delays, toggles), the per-frame steps of the
// technique, instrument and sequence commands, the release of the animation a sequence left bound, the
// combo continuation of an attack and the follow-ups that held buttons turn a move into.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

inline constexpr int kFieldSequenceWeaponTypes = 11;
inline constexpr int kFieldSequencesPerWeapon = 24;
inline constexpr int kFieldSequenceBytes = 32;
inline constexpr int kFieldSequenceDataBytes = kFieldSequenceWeaponTypes * kFieldSequencesPerWeapon * kFieldSequenceBytes;

// The sequence bytes: below 235 an animation number, from 235 the operations.
enum FieldSequenceOperation : uint8_t {
    FIELD_SEQUENCE_START_TARGETS_0 = 235,
    FIELD_SEQUENCE_START_TARGETS_1 = 236,
    FIELD_SEQUENCE_START_TARGETS_2 = 237,
    FIELD_SEQUENCE_START_CURRENT_TARGETS = 238,
    FIELD_SEQUENCE_WAIT_REPEAT = 239,
    FIELD_SEQUENCE_DELAY = 240,
    FIELD_SEQUENCE_WAIT_ANIMATION = 241,
    FIELD_SEQUENCE_TOGGLE_DASH = 242,
    FIELD_SEQUENCE_TOGGLE_CHAINING = 243,
    FIELD_SEQUENCE_TOGGLE_FACING = 244,
    FIELD_SEQUENCE_START_RESOURCE = 245,
    FIELD_SEQUENCE_START_0 = 246,
    FIELD_SEQUENCE_START_1 = 247,
    FIELD_SEQUENCE_START_2 = 248,
    FIELD_SEQUENCE_START_CURRENT = 249,
    FIELD_SEQUENCE_SET_ANIMATION = 250,
    FIELD_SEQUENCE_ALLOCATE_0 = 251,
    FIELD_SEQUENCE_ALLOCATE_1 = 252,
    FIELD_SEQUENCE_ALLOCATE_2 = 253,
    FIELD_SEQUENCE_ALLOCATE_CURRENT = 254,
    FIELD_SEQUENCE_END = 255,
};
inline constexpr uint8_t kFieldFirstSequenceOperation = FIELD_SEQUENCE_START_TARGETS_0;

// The field image's sequences: 11 weapon types of 24 sequences of 32 bytes.
extern uint8_t g_field_actor_sequence_data[kFieldSequenceDataBytes];

// Runs the actor's sequence from its position up to the next wait: 0 while it runs, 1 at its end (also for
// a weapon type or sequence past the table).
int32_t field_execute_actor_sequence(FieldActor *actor, int32_t sequence);
// The TECHNIQUE step, every frame.
void field_update_technique_command(FieldActor *actor, int32_t sequence);
// The INSTRUMENT step, every frame.
void field_update_instrument_command(FieldActor *actor);
// Lets the animation a sequence left bound finish by itself, or releases the binding once it has ended
// (switching its slot off with `release`).
void field_update_sequence_actor_binding(FieldActor *actor, int32_t release);
void field_restart_sequence_animation(FieldActor *actor);
// The SEQUENCE_STEP step: moves the actor by the frame's share of its movement budget.
void field_apply_sequence_displacement(FieldActor *actor, int32_t dx, int32_t vertical_step, int32_t dz);
// Copies the object's template slot into a free slot for request word `request`: the slot, or -1.
int32_t field_allocate_sequence_actor(int32_t object_index, int32_t request);
// The combo continuation of an ended attack: 1 when the combo wait started, else 0.
int32_t field_update_pending_action(FieldActor *actor);
// The follow-ups that held buttons make of the running move.
void field_update_actor_action_chain(FieldActor *actor);
