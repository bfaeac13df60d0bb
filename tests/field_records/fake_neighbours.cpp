/*
 * Stands in for the map actors so that the field records can be tested without a map. Lookups
 * search the keys in g_field_object_states, and an actor shares its index with the object state
 * that holds its key. Calls that would move, stop, script or heal an actor change nothing but
 * append their name and arguments to g_neighbours.calls. reset_field must run before a test sets
 * its keys, since it overwrites them.
 */
#include "tests/field_records/fake_neighbours.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/actor_events.h"

#include <cstring>

namespace field_test {

Neighbours g_neighbours;

namespace {

constexpr int32_t kUnusedKey = -100;

// With duplicate keys the lowest index wins.
int index_of_key(int32_t key) {
    for (int i = 0; i < kFieldActors; ++i) {
        if (g_field_object_states[i].key == key) {
            return i;
        }
    }
    return -1;
}

template <typename T>
T *no_actor() {
    // A failed lookup gives an all-ones pointer, not null, so a null check does not catch it and
    // it must not be dereferenced.
    return reinterpret_cast<T *>(UINTPTR_MAX);
}

template <typename... Args>
void record(const char *name, Args... args) {
    // Arguments widen by value: an unsigned 0xFFFFFFFF is recorded as 4294967295, not -1.
    g_neighbours.calls.push_back({name, {static_cast<int64_t>(args)...}});
}

}  // namespace

void reset_field() {
    g_neighbours = {};
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    for (FieldObjectState &object : g_field_object_states) {
        // Zeroed states would otherwise all answer to key 0.
        object.key = kUnusedKey;
    }
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    field_bind_saved_game_context();
}

}  // namespace field_test

using field_test::g_neighbours;

FieldActor *field_lookup_actor(int32_t key) {
    const int i = field_test::index_of_key(key);
    return i < 0 ? field_test::no_actor<FieldActor>() : &g_field_actors[i];
}

FieldObjectState *field_find_object_state(int32_t key) {
    const int i = field_test::index_of_key(key);
    return i < 0 ? field_test::no_actor<FieldObjectState>() : &g_field_object_states[i];
}

int32_t field_set_actor_position(int32_t key, int32_t x, int32_t y, int32_t z) {
    field_test::record("set_actor_position", key, x, y, z);
    return field_test::index_of_key(key) < 0 ? -1 : 0;
}

int32_t field_actor_faces_actor(int32_t key, int32_t target_key) {
    if (field_test::index_of_key(key) < 0 || field_test::index_of_key(target_key) < 0) {
        return -1;
    }
    return g_neighbours.faced_keys.contains(target_key) ? 1 : 0;
}

int32_t field_stop_actor(int32_t key) {
    field_test::record("stop_actor", key);
    return 0;
}

int32_t field_run_actor_event(int32_t key, int32_t event, int32_t argument) {
    field_test::record("run_actor_event", key, event, argument);
    return event;
}

void field_heal_status(FieldObjectState *state, uint32_t amount) {
    // Records the index of the state's key, not the key itself.
    field_test::record("heal_status", field_test::index_of_key(state->key), amount);
}
