#pragma once
// Three one-line actor queries: the behaviour update of a scene actor's scripted record, the scene's record
// table and whether an actor stands idle.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// The actor whose scripted record is being updated.
extern FieldActor *g_field_updating_actor;

// Runs the per-frame update of the actor's scripted record (named by its object's key); its result.
int32_t field_update_spawned_actor(FieldActor *actor);
// The scene's record table.
void *field_get_scene_record_table();
// 1 when the actor with the key runs neither a script nor a command, 0 when it does, -1 when no actor has it.
int32_t field_is_actor_idle(int32_t key);
