#pragma once
// Setting up the party's and the scene's actors: an actor record's defaults, the object part template,
// the hero's walk-in markers and the end of a party member's reload.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>

// Resets actor `index` to its defaults (command-driven, neutral tint, present), bound to resource entry
// `entry`; an index above 12 works through the record views.
void field_initialize_actor_record(int32_t index, int32_t entry);
void field_initialize_actor_part(int32_t index, int32_t timer_mode);
void field_check_marker_contact(FieldActor *player);
void field_finish_party_slot_reload(int32_t member);
