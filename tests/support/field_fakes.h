#pragma once
// Link-time fakes of the field's neighbours the test leaves out: a test program links these in place of their
// real code. The scene is a flat map (the ground at height 0) with optional walls and markers; script
// variables live in the saved game's and the runtime context's words as the scripts address them; the
// event runner runs events of the runtime context's records. The other neighbours record their calls and
// answer what the test sets.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

struct FieldCall {
    std::string name;
    std::vector<int64_t> args;

    bool operator==(const FieldCall &) const = default;
};

// An area of the flat map, [x0, x1) × [z0, z1) in map units × 256.
struct FieldBox {
    int32_t x0 = 0;
    int32_t z0 = 0;
    int32_t x1 = 0;
    int32_t z1 = 0;
    int32_t label = 0;  // a marker's label
};

struct FieldFakes {
    std::vector<FieldCall> calls;
    std::vector<FieldBox> walls;    // a move whose end lies in one is refused
    std::vector<FieldBox> markers;  // the first holding a footprint's position answers its label
    std::set<int32_t> objects_with_tracks;      // field_object_has_active_actor_tracks
    int32_t free_slot = -1;                     // field_find_free_actor_slot
    int32_t free_slot_count = 48;               // field_count_free_actor_slots
    int32_t started = 1;                        // the built-in, streamed and bound animation starts
    int32_t spawns_left = -1;                   // spawns before field_spawn_actor_effect answers -1; -1: no end
    bool spawn_counts = true;                   // a spawn counts itself in the slot's part counters
    std::map<int32_t, uint32_t> local_bases;    // by script owner, in words
    std::vector<FieldBox> occupied;             // field_find_actor_overlap: the label is the object there
    std::vector<FieldPathPoint> path;           // field_collision_find_path's route; empty: none found
    int32_t history_match = 255;                // field_command_history_match
    int32_t reload_pending = 0;                 // field_party_reload_pending
    int32_t actor_text_pending = 0;             // field_actor_text_pending

    // The calls of one neighbour, in order.
    std::vector<FieldCall> named(std::string_view name) const;
};

extern FieldFakes g_field_fakes;

// Records a call of a fake.
template <typename... Args>
void record_field_call(const char *name, Args... args) {
    g_field_fakes.calls.push_back({name, {static_cast<int64_t>(args)...}});
}

// A fresh field: the fakes' answers and calls, the text windows closed, the actor arrays, parts, entries, bindings and slots, the
// runtime context, the saved game and the diagnostic words zeroed; the frame's state words cleared; every
// object state given a key no test uses; the saved-game pointers bound; the resource buffer empty, the
// disc buffer and the actor heap at their places, the read queue empty.
void reset_field();

// The index of an actor or effect record seen as an actor, -1 when it is neither.
int actor_index(const void *record);

}  // namespace kesh::test
