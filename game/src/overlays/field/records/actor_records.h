#pragma once
// The field runtime's scripted records as the rest of the field reaches them: found by actor id, allocated,
// spawned as item pickups, marked script-only, stopped, and the nearest item the hero faces.

#include "game/src/overlays/field/scripts/actor_events.h"

#include <cstdint>

// Ids 0..2 are the party records, 128 and 129 the event records, 3..127 the first active scene record with
// that id; null otherwise.
FieldActorRecord *field_find_actor_record(int32_t id);
// The same, or event record 129 when nothing matches.
FieldActorRecord *field_find_actor_record_or_default(int32_t id);
// The first inactive record, set up for `id` with no event and no scripts; null when all 16 are active.
FieldActorRecord *field_alloc_actor_record(int32_t id);
// Item 255 takes the pickup record of `key` away; any other item gets a record of its own that runs the
// scene's item scripts.
void field_spawn_item_record(int32_t key, int32_t item);
// Flags bit 0 also stops the actor, bit 1 moves it out of sight.
void field_set_actor_record_script_only(int32_t key, int32_t flags);
void field_clear_actor_record_script_only(int32_t key);
// Flags bit 0 first stops the actor; the record whose script was stopped.
FieldActorRecord *field_stop_actor_script(int32_t id, int32_t flags);
void field_stop_non_script_actors();
// The actor id of the nearest spawned item that the hero (key 6) faces, or 255.
int32_t field_find_nearest_faced_item();
void field_actor_loop_stub();
