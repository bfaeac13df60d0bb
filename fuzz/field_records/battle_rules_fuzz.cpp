// Random monster templates, reward tables, level and drop tables, handler tables and object states, then 300
// field frames of the battle's tick and the objects' status visuals with random status changes, drops,
// pickups and get-ups: whatever the data says, nothing is read or written outside the field's objects and
// the scene's data. A neighbour's fake may stop the field; that stop ends the one frame.
#include "fuzz/field_records/battle_input.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/field/field_failure.h"
#include "tests/support/battle_fixtures.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

extern int32_t g_field_duel_mode;

namespace {

std::jmp_buf s_stopped;

constexpr int kFrames = 300;
constexpr size_t kCharacterBytes = sizeof(FieldCharacterRecord);
constexpr size_t kEventBytes = 4;  // what a frame changes
constexpr size_t kEvents = 64;     // the changes the frames go through in turn

constexpr FieldObjectFlagFunction kFlagHandlers[] = {
    field_handle_object_paralysis, field_handle_object_hypnosis,     field_handle_object_mini,
    field_handle_object_sleep,     field_handle_object_petrification, field_handle_object_freeze,
    field_handle_object_knocked_out, field_handle_object_chaining,   field_handle_object_dash,
};

// The battle's script variables that the rules read, given random values.
constexpr uint32_t kVariables[] = {
    FIELD_BATTLE_VAR_DIFFICULTY, FIELD_BATTLE_VAR_LEVEL_BY_LANDS, FIELD_BATTLE_VAR_LEVEL_MIN,
    FIELD_BATTLE_VAR_LEVEL_MAX,  FIELD_BATTLE_VAR_FORCED_LEVEL,   FIELD_BATTLE_VAR_MONSTERS_ONE_HP,
    FIELD_BATTLE_VAR_GAUGES_FULL,
};

void fill_tables(fuzz::Input &in) {
    in.take(g_field_script_var_widths, sizeof g_field_script_var_widths);
    in.take(g_field_monster_level_by_rank, sizeof g_field_monster_level_by_rank);
    in.take(g_field_drop_slots_by_level, sizeof g_field_drop_slots_by_level);
    in.take(g_field_equipment_status_flags, sizeof g_field_equipment_status_flags);
    in.take(g_field_element_level_by_land_level, sizeof g_field_element_level_by_land_level);
    battle_fuzz::take_status_tables(in);
    const uint8_t refused = in.byte();  // drop handler entries the unit refused
    for (int h = 0; h < kFieldDropHandlers; ++h) {
        g_field_drop_handlers[h] = (refused >> h & 1) ? nullptr : kesh::test::kDropHandlers[h];
    }
    // A flag's entry: a number, one of the handlers, or refused.
    for (FieldObjectFlagHandler &entry : g_field_object_flag_handlers) {
        const uint8_t choice = in.byte();
        entry.function = nullptr;
        if (choice < 0x80) {
            entry.animation = in.byte();
        } else if (choice < 0xF0) {
            entry.function = kFlagHandlers[choice % std::size(kFlagHandlers)];
        } else {
            entry.animation = FieldObjectFlagHandler::kNoVisual;  // as the unit decodes a refused address
        }
    }
}

void fill_objects(fuzz::Input &in) {
    for (int object = 0; object < kFieldActors; ++object) {
        FieldObjectState &state = g_field_object_states[object];
        FieldActor &actor = g_field_actors[object];
        state.key = in.byte() % 16;
        state.current_hp.word = in.half();
        state.maximum_hp = in.half();
        in.take(&state.flags, sizeof state.flags);
        in.take(&state.previous_flags, sizeof state.previous_flags);
        in.take(&state.group.flags, sizeof state.group.flags);
        in.take(&state.hud.word, sizeof state.hud.word);
        in.take(&state.contact.word, sizeof state.contact.word);
        actor.object_index = static_cast<uint8_t>(object);
        actor.animation = in.byte();
        actor.presence = in.byte();
    }
    battle_fuzz::fill_runtime_actors(in);
}

// One frame's change: a status flag, a drop, a pickup's reward, a get-up or a record's modifiers.
void change(const uint8_t *e) {
    FieldStatusRecord &record = g_field_battle_context.records[e[1] % FieldBattleContext::kRecords];
    FieldObjectState &object = g_field_object_states[e[1] % kFieldActors];
    switch (e[0] % 6) {
    case 0:
        object.flags ^= uint32_t{1} << (e[2] % 32);
        break;
    case 1:
        field_roll_defeat_drop(&record);
        break;
    case 2:
        field_grant_reward(e[2] % 8, e[3] % 16, e[3] >> 4);
        break;
    case 3:
        field_count_revived_record(e[2] % 16);
        break;
    case 4:
        record.modifier_flags = static_cast<uint32_t>(e[2]) << 24 | e[3];
        record.status_timers[e[2] % FieldStatusRecord::kTimedEffects] = e[3];
        break;
    default:
        field_init_monster_record(e[2] % 16, &record, &object);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Input in{data, size};
    battle_fuzz::clear_field();
    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    field_initialize_actor_slots();
    // What steers the battle comes first, the bulky saved characters and lands last, so that short inputs
    // already reach the frames' changes.
    const uint8_t group = in.byte();
    fill_tables(in);
    g_current_land = in.half();
    g_field_duel_mode = 0;
    fill_objects(in);
    battle_fuzz::place_resources(in);
    for (const uint32_t reference : kVariables) {
        field_set_script_var(0, reference, static_cast<int32_t>(in.half() | in.half() << 16));
    }
    // The frames' changes, four bytes a frame, over and over.
    static uint8_t events[kEvents * kEventBytes];
    in.take(events, sizeof events);
    for (FieldCharacterRecord &character : g_field_game_state->characters) {
        in.take(&character, kCharacterBytes);
    }
    in.take(g_field_game_state->lands, sizeof g_field_game_state->lands);

    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stopped, 1); });
    if (setjmp(s_stopped) == 0) {
        field_battle_setup(group % 4);
    }
    g_field_battle = &g_field_battle_context;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (setjmp(s_stopped) != 0) {
            continue;
        }
        g_field_runtime_context.frame_count() = frame;
        change(events + kEventBytes * (static_cast<size_t>(frame) % kEvents));
        field_tick_battle_status();
        for (int object = 0; object < kFieldActors; ++object) {
            field_update_object_effects(object);
        }
        field_update_actor_animations();
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_battle = nullptr;
    return 0;
}
