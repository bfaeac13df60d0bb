#pragma once
// A field with a battle under way: the context bound, the battle tables of the field image in a neutral
// form (no immunities, durations that no stat scales, resisting slots by element), the eight action and four
// drop handlers in their tables, and combatants on object states of the map actors. Descriptors come from a monster's
// template in the scene's battle resource or from the action bank.

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/random.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/battle_neighbour_fakes.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

namespace kesh::test {

// The widths of the script variable classes: the battle's counters are 4-bit fields of one runtime word,
// its owner-relative words bytes.
inline constexpr uint8_t kBattleVarWidths[8] = {1, 8, 32, 1, 4, 8, 32, 32};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        g_battle_neighbour_fakes = {};
        std::copy(std::begin(kBattleVarWidths), std::end(kBattleVarWidths), g_field_script_var_widths);
        std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
        g_field_battle = &g_field_battle_context;
        g_field_action_bank = g_field_default_action_bank;
        std::memset(g_field_default_action_bank, 0, sizeof g_field_default_action_bank);
        for (int e = 0; e < 16; ++e) {
            g_field_status_immunity_masks[e] = static_cast<uint8_t>(1u << (e % 8));
            g_field_status_duration_stats[e] = 0x88;  // no stat scales the duration
            g_field_on_hit_statuses[2 * e] = 0;
            g_field_on_hit_statuses[2 * e + 1] = 0;
        }
        for (int i = 0; i < 8; ++i) {
            g_field_stat_change_signals[i] = static_cast<uint8_t>(i + 1);
            g_field_element_resist_slots[i] = static_cast<uint8_t>(i);
        }
        std::copy(std::begin(kActionHandlers), std::end(kActionHandlers), g_field_action_handlers);
        std::copy(std::begin(kDropHandlers), std::end(kDropHandlers), g_field_drop_handlers);
        std::fill(std::begin(g_field_drop_slots_by_level), std::end(g_field_drop_slots_by_level), 0);
        std::fill(std::begin(g_field_monster_level_by_rank), std::end(g_field_monster_level_by_rank), 0);
        std::fill(std::begin(g_field_equipment_status_flags), std::end(g_field_equipment_status_flags), 0);
        // The owners' own words apart, so that no two owners' variables share a place.
        for (int32_t key = 0; key < 32; ++key) {
            g_field_fakes.local_bases[key] = static_cast<uint32_t>(3 * key + 100);
        }
        kesh_native_srand(1);
    }
    void TearDown() override { g_field_battle = nullptr; }

    static FieldBattleContext &battle() { return g_field_battle_context; }

    // A monster's record as the templates build it, without a template: the key, its object state, kind 5,
    // 0x40's side, the counter at 5 and stats of 10.
    static FieldStatusRecord monster_record(int32_t key, FieldObjectState *state) {
        FieldStatusRecord record{};
        record.side = FieldStatusRecord::kSideMonster;
        record.meta.set_id(static_cast<uint32_t>(key));
        record.meta.set_active(true);
        record.meta.set_kind(FieldStatusRecordMeta::kKindMonster);
        record.counter = record.counter_reset = 5;
        record.state = state;
        std::fill(std::begin(record.stats), std::end(record.stats), uint8_t{10});
        std::fill(std::begin(record.base_stats), std::end(record.base_stats), uint8_t{10});
        return record;
    }

    // Record `record` for actor `object` holding `key`, with hit points, stats of 10 and the counter at 5.
    static FieldStatusRecord &combatant(int record, int object, int32_t key, uint32_t hp = 500) {
        place_field_actor(object, key);
        FieldObjectState &state = g_field_object_states[object];
        state.maximum_hp = std::max<uint32_t>(hp, 999);
        state.current_hp.word = hp;
        FieldStatusRecord &r = battle().records[record];
        r = monster_record(key, &state);
        if (key <= 2) {
            r.side = FieldStatusRecord::kSideParty;
            r.meta.set_ally(true);
            r.meta.set_kind(0);
            r.race = FieldStatusRecord::kRaceParty;
        }
        return r;
    }

    // Gives the monster record a template (`base` with its actions replaced by `actions`), in the scene's
    // battle resource.
    static void give_actions(FieldStatusRecord &record, const std::vector<ActionDescriptorSpec> &actions,
                             MonsterTemplate base = {}) {
        BattleResource resource;
        resource.templates.push_back(std::move(base));
        resource.templates[0].actions = actions;
        place_scene_resources({resource.bytes()});
        const auto *at = static_cast<const uint8_t *>(field_find_resource(BattleResource::kId));
        record.template_ = reinterpret_cast<const FieldActorTemplate *>(at + resource.template_at(0));
    }

    static int32_t resolve(int32_t attacker, int32_t target, int32_t slot = 0, int32_t param = 0, int32_t scale = 1) {
        const FieldBattleAction action{attacker, slot, param, target, scale};
        return field_battle_resolve_action(&action);
    }

    static uint32_t hp(int object) { return g_field_object_states[object].current_hp.value(); }

    // Monsters of trigger group `group` with these keys on objects 4, 5, …, each of template 0, in the
    // runtime's records 3, 4, ….
    static void group_members(int32_t group, std::initializer_list<int32_t> keys) {
        int i = 0;
        for (const int32_t key : keys) {
            place_field_actor(4 + i, key);
            FieldActorRecord &record = g_field_runtime_context.actors[3 + i];
            record.id = static_cast<uint8_t>(key);
            record.set_trigger_group(static_cast<uint32_t>(group));
            record.set_active(true);
            ++i;
        }
        g_field_runtime_context.set_actor_count(static_cast<uint32_t>(3 + i));
    }

    static int32_t var(uint32_t reference, int32_t owner = 0) { return field_get_script_var(owner, reference); }

    static std::tuple<int, int, int, int> diagnostic() {
        return {g_game_diagnostic_status, g_game_diagnostic_code, static_cast<int16_t>(g_game_diagnostic_arg0),
                static_cast<int16_t>(g_game_diagnostic_arg1)};
    }

    // The hit events (event 12) sent, as (key, argument) pairs.
    static std::vector<std::pair<int64_t, int64_t>> hit_events() {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const FieldCall &c : g_field_fakes.named("field_run_actor_event")) {
            if (c.args[1] == FIELD_EVENT_HIT) {
                out.emplace_back(c.args[0], c.args[2]);
            }
        }
        return out;
    }
};

}  // namespace kesh::test
