#pragma once
// The party's routes: the cells each actor passed, the followers walking the leader's route, and the
// catching-up command.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// Non-zero while the followers' routes wait to be re-sampled; the pad-controlled actors stand meanwhile.
extern int32_t g_field_party_routes_stale;

void field_record_actor_position(FieldActor *actor);
void field_refresh_party_routes();
// `follower_index` counts the followers already updated this frame.
void field_follow_leader_route(FieldActor *actor, int32_t follower_index);
void field_follow_leader(FieldActor *actor);
