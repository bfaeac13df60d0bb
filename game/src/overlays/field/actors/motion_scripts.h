#pragma once
// The actors' motion scripts: the per-frame interpreter step, and the key-addressed operations that retire
// an actor, load its bound animation or spawn animation actors for it.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

void field_step_actor_script(FieldActor *actor);
int32_t field_retire_actor(int32_t key, int32_t resource_index);
int32_t field_load_bound_animation(int32_t key, int32_t resource_id);
int32_t field_spawn_animation_actor(int32_t key, int32_t resource_index);
int32_t field_spawn_shared_animation_actor(int32_t key, int32_t resource_index);
int32_t field_spawn_targeted_animation_actor(int32_t key, int32_t resource_index, int32_t target_count,
                                             const int32_t *target_keys);
// Forgets the three bindings' pending restarts (when the actor resources are reset).
void field_clear_pending_binding_restarts();
