#pragma once
// Hits, knock-downs, defeat and revival: the HIT, KNOCKED_DOWN and DEFEAT_DELAY steps, what starts those
// commands, and the key-addressed stop, depth test and revival.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// By weapon type (the first twelve): how many chained hits a party member's combo lands before it is broken
// off.
inline constexpr int kFieldWeaponChainLimits = 12;
extern uint8_t g_field_weapon_chain_limits[kFieldWeaponChainLimits];

// The HIT step: an actor struck in the air comes down, and the reaction ends with its animation.
void field_update_hit_reaction(FieldActor *actor);
// The KNOCKED_DOWN step: a party member's get-up countdown.
void field_update_get_up_countdown(FieldActor *actor);
void field_collapse_defeated_actor(FieldActor *actor);
void field_knock_down_actor(FieldActor *actor, int32_t clear_recovery);
void field_start_actor_jump(FieldActor *actor, int32_t direction, int32_t animation, int32_t command_param);
void field_start_actor_defeat(FieldActor *actor, int32_t value);
int32_t field_stop_actor(int32_t key);
int32_t field_test_actor_depth_overlap(int32_t first_key, int32_t second_key);
int32_t field_schedule_actor_revive(int32_t key, int32_t animation, int32_t effect, int32_t sound, int32_t delay);
int32_t field_revive_actor(int32_t key, int32_t animation, int32_t effect, int32_t sound);
// Collects the hits of the slot's attack spheres around the part for track g_field_track_index.
void field_collect_attack_sphere_hits(FieldActorSlot *slot, FieldObjectPart *part);
// The battle rules of a hit (the battle's actions, records/battle_actions.*): with the given action slot, or
// with the source's own action and contact scale; the resolution's result, 0 when nothing was resolved.
int32_t field_resolve_object_hit(FieldActor *attacker, FieldActor *target, int32_t reaction);
int32_t field_resolve_contact_hit(FieldActor *attacker, FieldActor *target);
// Puts a struck actor into the HIT command, unless what it does keeps it from reacting.
void field_start_actor_hit_reaction(FieldActor *actor, int32_t guard);
// Counts a hit of the object's combo chain, breaking the combo off past its weapon's limit.
void field_count_chain_hit(int32_t object_index);
// Lets go of what the hit object was linked to.
void field_release_object_link(FieldActor *actor);
