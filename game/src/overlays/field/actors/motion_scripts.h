#pragma once
// The actors' motion scripts: the per-frame interpreter step, and the key-addressed operations that retire
// an actor, load its bound animation or spawn animation actors for it.
//
// A motion script is a byte string of instructions, one opcode byte and its operands (bytes, or 16-bit
// little-endian words at any alignment). The instructions that start a command store their own opcode into
// the actor's `command`, which is the command of the same value, and the script waits until it has ended.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

enum FieldScriptOp : uint8_t {
    FIELD_SCRIPT_OP_NOP = 0x00,
    FIELD_SCRIPT_OP_STEP = 0x81,
    FIELD_SCRIPT_OP_HIT = 0x82,
    FIELD_SCRIPT_OP_ACTION_0 = 0x83,
    FIELD_SCRIPT_OP_ACTION_1 = 0x84,
    FIELD_SCRIPT_OP_ACTION = 0x85,
    FIELD_SCRIPT_OP_WALK = 0x88,
    FIELD_SCRIPT_OP_RISE = 0x89,
    FIELD_SCRIPT_OP_SINK = 0x8A,
    FIELD_SCRIPT_OP_WALK_TO_TARGET = 0x8B,
    FIELD_SCRIPT_OP_WALK_FROM_TARGET = 0x8C,
    FIELD_SCRIPT_OP_SEQUENCE_STEP = 0x8D,
    FIELD_SCRIPT_OP_KNOCK_DOWN = 0x8E,
    FIELD_SCRIPT_OP_JUMP = 0x8F,
    FIELD_SCRIPT_OP_DEFEAT = 0x90,
    FIELD_SCRIPT_OP_MOVE_TEXTURE = 0x97,
    FIELD_SCRIPT_OP_TIMED_LIFT = 0x9C,
    FIELD_SCRIPT_OP_DESCEND_TO_GROUND = 0x9D,
    FIELD_SCRIPT_OP_LOAD_TECHNIQUE = 0x9E,
    FIELD_SCRIPT_OP_PLAY_BOUND_ACTION = 0x9F,
    FIELD_SCRIPT_OP_APPROACH_TARGET = 0xA0,
    FIELD_SCRIPT_OP_LOAD_BOUND_ANIMATION = 0xA1,
    FIELD_SCRIPT_OP_CLEAR_SCRIPT_BUSY = 0xA2,
    FIELD_SCRIPT_OP_SET_SCRIPT_BUSY = 0xA3,
    FIELD_SCRIPT_OP_ACTION_END = 0xA4,
    FIELD_SCRIPT_OP_SET_PART_FLAG = 0xA5,
    FIELD_SCRIPT_OP_CLEAR_PART_FLAG = 0xA6,
    FIELD_SCRIPT_OP_TIMED_WALK = 0xA7,
    FIELD_SCRIPT_OP_WAIT_ANIMATION = 0xA8,
    FIELD_SCRIPT_OP_LOAD_ACTION = 0xA9,
    FIELD_SCRIPT_OP_PLAY_SOUND = 0xAA,
    FIELD_SCRIPT_OP_PLAY_OBJECT_SOUND = 0xAB,
    FIELD_SCRIPT_OP_RUN_TO_TARGET = 0xAC,
    FIELD_SCRIPT_OP_RUN = 0xAD,
    FIELD_SCRIPT_OP_WALK_PATH = 0xB0,
    FIELD_SCRIPT_OP_RUN_PATH = 0xB1,
    FIELD_SCRIPT_OP_TURN = 0xB2,
    FIELD_SCRIPT_OP_TOGGLE_HIDDEN = 0xB4,
    FIELD_SCRIPT_OP_TIMED_SLIDE = 0xB6,
    FIELD_SCRIPT_OP_WAIT = 0xB7,
    FIELD_SCRIPT_OP_SPAWN_ATTACHED = 0xB9,
    FIELD_SCRIPT_OP_START_BOUND_ANIMATION = 0xBC,
    FIELD_SCRIPT_OP_END = 0xFF,
};

// The bytes of an instruction with its operands; 0 for a byte that is no instruction (a script stays on it).
int32_t field_motion_script_instruction_length(uint8_t opcode);

// By binding (0 and 1 for objects 0 and 1, 2 for the others): a bound animation that a script loaded
// starts once its resource has arrived.
inline constexpr int kFieldBindingRestarts = 3;
extern int32_t g_field_binding_restart_pending[kFieldBindingRestarts];

// One instruction of the actor's script, when it runs one and no command holds it.
void field_step_actor_script(FieldActor *actor);
// -1 for a key that no object holds, else 0; resource_index -1 retires the actor without an animation.
int32_t field_retire_actor(int32_t key, int32_t resource_index);
// -1 for a key that no object holds, 1 when the resource could not be requested, 0 when requested.
int32_t field_load_bound_animation(int32_t key, int32_t resource_id);
// -1 for a key that no object holds, 1 with no free slot or when the animation did not start, 0 started.
int32_t field_spawn_animation_actor(int32_t key, int32_t resource_index);
int32_t field_spawn_shared_animation_actor(int32_t key, int32_t resource_index);
// Targets the objects that hold the first `target_count` keys (a slot holds at most 9 targets).
int32_t field_spawn_targeted_animation_actor(int32_t key, int32_t resource_index, int32_t target_count,
                                             const int32_t *target_keys);
// Starts built-in animation `animation_id` for the object in a free slot searched on behalf of
// `search_owner`, on the targets (object indexes); the slot, or -1 when none was free or it did not start.
int32_t field_start_builtin_in_free_slot(int32_t search_owner, int32_t object_index, int32_t animation_id,
                                         int32_t target_count, const int32_t *targets);
// Forgets the three bindings' pending restarts (when the actor resources are reset).
void field_clear_pending_binding_restarts();
