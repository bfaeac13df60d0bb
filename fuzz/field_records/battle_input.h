#pragma once
// What the battle's fuzz targets share over the records' input reader: an empty field, the status rules'
// tables, the runtime's actor records, and the scene's record table placed at the end of the scene data with
// the battle resource (1) and the place labels (9).

#include "fuzz/field_records/fuzz_input.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace battle_fuzz {

constexpr size_t kResourceBytes = 512;

using fuzz::Input;

// A field with nothing in it: the runtime, the saved game bound, the scene's data, the objects, the actors
// and the battle context all zero.
inline void clear_field() {
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    std::memset(g_field_scene_data_buffer, 0, sizeof g_field_scene_data_buffer);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
    field_bind_saved_game_context();
}

// The status rules' tables: immunities, the durations' stats and the stat changes' signals.
inline void take_status_tables(Input &in) {
    in.take(g_field_status_immunity_masks, sizeof g_field_status_immunity_masks);
    in.take(g_field_status_duration_stats, sizeof g_field_status_duration_stats);
    in.take(g_field_stat_change_signals, sizeof g_field_stat_change_signals);
}

// The runtime's actor records with small keys, and an actor count that may claim more than they are.
inline void fill_runtime_actors(Input &in) {
    for (FieldActorRecord &record : g_field_runtime_context.actors) {
        record.id = in.byte() % 16;
        record.flags = in.byte();
    }
    g_field_runtime_context.set_actor_count(in.half());
}

// The two resources share one body of the input; the battle resource's start.
inline const uint8_t *place_resources(Input &in) {
    static uint8_t body[kResourceBytes];
    in.take(body, sizeof body);
    constexpr size_t kTable = 8;
    constexpr size_t kBytes = kTable + 2 * kResourceBytes;
    uint8_t *table = g_field_scene_data_buffer + kFieldSceneDataBytes - kBytes;
    for (uint32_t i = 0; i < 2; ++i) {
        const auto at = static_cast<uint32_t>(kTable + i * kResourceBytes);
        std::memcpy(table + 4 * i, &at, 4);
        std::memcpy(table + at, body, kResourceBytes);
        table[at] = i == 0 ? 1 : 9;
        table[at + 1] = 0;
    }
    g_field_scene_record_table = table;
    return table + kTable;
}

}  // namespace battle_fuzz
