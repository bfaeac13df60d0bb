#pragma once
// The map actors' frame: once a frame every present actor advances its sprite, its status visuals, its
// motion script and the driver of its control mode (pad input, following, or the command state machine);
// later in the frame the actors' sprites are drawn. Also the small state updates the commands share.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/render_context.h"

#include <cstdint>

// The scene's turn animations: the TURN command steps through them until an entry of 255.
inline constexpr int kFieldTurnAnimations = 48;
inline constexpr uint8_t kFieldTurnEnd = 255;
extern uint8_t g_field_actor_turn_animations[kFieldTurnAnimations];

void field_update_actor_objects();
// Draws the 13 actors' sprites at the context's packet cursor and advances the cursor.
void field_render_actor_objects(FieldRenderContext *render_context);
// One step of the running command; values that are no command resolve a zero move and clear themselves.
void field_update_actor_command(FieldActor *actor);
// Whether the actor stands in the visible area around the camera.
bool field_actor_on_screen(const FieldActor &actor);
void field_update_object_tints();
void field_poll_leader_interaction();

// A step along a direction (a unit step of 256 a map unit), spending this tick's share of the frame's
// movement budget.
void field_move_actor_step(FieldActor *actor, int32_t direction_x, int32_t vertical_step, int32_t direction_z);
void field_update_timed_slide(FieldActor *actor, int32_t x, int32_t z);
void field_update_actor_jump(FieldActor *actor, int32_t x, int32_t y, int32_t z);
void field_update_actor_lift(FieldActor *actor, int32_t rising);
void field_slide_actor(FieldActor *actor, int32_t dx, int32_t dz);
void field_update_timed_walk(FieldActor *actor, int32_t dx, int32_t dz);
void field_update_defeated(FieldActor *actor);
void field_update_defeat_end(FieldActor *actor);
// The command the start gave (KNOCKED_DOWN or DEFEAT_END), 1 while the object's animation hides it, else 0.
int32_t field_start_defeat_bound_animation(FieldActor *actor);
int32_t field_start_defeat_wait_animation(FieldActor *actor);
void field_restart_idle_animation(FieldActor *actor);
void field_idle_actor_after_animation(FieldActor *actor);
void field_idle_actor_after_reload(FieldActor *actor);
void field_play_object_animation(FieldActor *actor, int32_t animation_id);
