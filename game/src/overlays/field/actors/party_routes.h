#pragma once
// The party's routes: the cells each actor passed, the followers walking the leader's route, the route
// re-sampled along a collision path, the path to another object and the catching-up command.
//
// A cell is a position in whole map units (x / 256, z / 256, truncated toward zero); squared distances are
// taken over whole map units.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/collision.h"

#include <cstdint>

// Non-zero while the followers' routes wait to be re-sampled; the pad-controlled actors stand meanwhile.
extern int32_t g_field_party_routes_stale;
// The animation the leader showed at each cell of object 0's route history.
extern uint8_t g_field_route_animation_history[FieldObjectState::kRouteHistory];
// By leader animation index (bits 0-6): the animation a has-actions follower shows.
inline constexpr int kFieldFollowerAnimations = 16;
extern uint8_t g_field_follower_animation_map[kFieldFollowerAnimations];

void field_record_actor_position(FieldActor *actor);
void field_reset_leader_position_history();
void field_refresh_party_routes();
// `count` evenly spaced route points from the actor toward the target, their animations into the leader's
// animation history from `heading_offset` on.
void field_sample_actor_route(FieldRoutePoint *points, int32_t count, FieldActor *actor, FieldActor *target,
                              int32_t heading_offset);
// `follower_index` counts the followers already updated this frame.
void field_follow_leader_route(FieldActor *actor, int32_t follower_index);
void field_follow_leader(FieldActor *actor);
// A path around the obstacles from the actor to a position (map units × 256) into its object's path: when
// either end lies outside the map or no path is found, the single point at the position.
void field_search_actor_path(FieldActor *actor, int32_t x, int32_t y, int32_t z);
// The path from the actor to actor `target_index` into its object's path; with `restart` the actor walks it.
void field_route_actor_to_object(FieldActor *actor, int32_t target_index, int32_t restart);
void field_route_stub();

// Whether a displacement (map units × 256) is fast enough to run; an actor with actions never runs.
bool field_runs_for(const FieldActor &actor, int32_t dx, int32_t dz);
// The actor's footprint (12 × 8 map units at full size, else 9 × 6; height tolerance 16) at a position.
FieldCollisionQuery field_actor_footprint(const FieldActor &actor, int32_t x, int32_t y, int32_t z);
// The actor's collision mover for a move by (dx, dz): its footprint, its object's node and flags.
FieldCollisionMover field_actor_mover(const FieldActor &actor, const FieldObjectState &object, int32_t dx, int32_t dz);
