#include "tests/field_records/fake_neighbours.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <cstring>

namespace field_test {

Neighbours g_neighbours;

namespace {

constexpr int32_t kUnusedKey = -100;

}  // namespace

void reset_field() {
    g_neighbours = {};
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    for (FieldObjectState &object : g_field_object_states) {
        object.key = kUnusedKey;
    }
    field_bind_saved_game_context();
}

}  // namespace field_test

