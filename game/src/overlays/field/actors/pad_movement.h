#pragma once
// Pad-driven movement: a pad-controlled actor's frame (stick or direction buttons into a walk or run step
// with collision), the walking animation for a direction of travel, the run button, and the attack input
// turned into an action command through the player's action command map; also the action command maps and
// the weapon parameters of the party's action rows.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/vectors.h"

#include <cstddef>
#include <cstdint>

struct FieldActionSlot {
    static constexpr uint16_t kTargetFilterMask = 0x00FF;  // of flags: 0xFF no targets
    static constexpr uint16_t kTargetGroupMask = 0x0300;
    static constexpr uint16_t kInstrumentBit = 0x0400;

    uint16_t command;  // an ability or animation number; bit 15 a technique
    uint16_t flags;
    uint16_t animation;
    uint16_t parameter;  // the action animation's request word; bit 15 a streamed resource
};

struct FieldActionRow {
    static constexpr int kSlots = 50;
    FieldActionSlot slots[kSlots];
};
static_assert(sizeof(FieldActionSlot) == 8 && sizeof(FieldActionRow) == 400);

inline constexpr int kFieldActionRows = 9;
inline constexpr int kFieldWeaponActionParams = 5;
inline constexpr int kFieldBindingButtons = 8;

// The button word of the pad being handled; 0 for a disconnected pad and during a battle entry.
extern uint32_t g_field_pad_buttons;
extern FieldActionRow g_field_resource_actions[kFieldActionRows];
// The action row of resource entry 0..12: the field image holds the first nine, the scene loader keeps the
// others.
FieldActionRow &field_resource_action_row(int32_t entry);
// The binding code of actions 0-7, and each button position's bit in the high byte of the raw held word.
extern uint8_t g_field_action_binding_codes[kFieldBindingButtons];
extern uint8_t g_field_binding_buttons[kFieldBindingButtons];
// Which five slots of a row get weapon parameters, and the parameters by kind of weapon.
extern uint8_t g_field_weapon_action_slots[kFieldWeaponActionParams];
extern uint8_t g_field_weapon_action_default_params[kFieldWeaponActionParams];
extern uint8_t g_field_weapon_action_blunt_params[kFieldWeaponActionParams];
extern uint8_t g_field_weapon_action_bow_params[kFieldWeaponActionParams];
// By heading octant: the standing animation (facing index 0-4 plus the mirror bit), and the walks of actors
// with actions for level and for depth movement (the first 8 entries of the second).
extern int32_t g_field_direction_animation_modes[8];
extern int32_t g_field_actor_walk_animations[8];
extern int32_t g_field_actor_diagonal_walk_animations[12];

// The moving bits (control bits 9-10) after the frame; 0 when the actor did not get to move.
int32_t field_update_actor_input(FieldActor *actor, int32_t pad_index);
void field_update_actor_movement_animation(FieldActor *actor, int32_t delta_x, int32_t delta_z);
void field_update_actor_run_button(FieldActor *actor, int32_t player);
// 1 when moving by `delta` would take the actor off the visible screen in the direction of travel.
int32_t field_move_leaves_screen(FieldActor *actor, const Vec3i *delta);
// The command word the player's input asks for, or 0.
int32_t field_resolve_action_command(FieldActor *actor, int32_t player);
// The held buttons bound to an action; non-zero while held.
int32_t field_get_held_action_buttons(int32_t player, int32_t action, FieldActor *actor);
void field_reset_action_command_map(int32_t map_index);
void field_reset_action_command_maps();
void field_apply_weapon_action_params(int32_t player_index);

// The moving bits (control bits 9-10) to 1, 0 when moving, else both clear.
void field_set_actor_moving(FieldActor &actor, bool moving);
// Shows the animation from its first frame and restarts the sprite on it.
void field_show_actor_animation(FieldActor &actor, uint8_t animation);
