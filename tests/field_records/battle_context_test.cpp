// The status records' operations: finding records, status effects with their immunities and durations,
// stats and their scaling with signals, damage and healing, the companion's gauge, the golem's logic cells
// and the boss test.
#include "tests/field_records/battle_fixture.h"

#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <string>

namespace kesh::test {
namespace {

using BattleContext = BattleTest;

// Checks the operations on status records one at a time, each test building its own small battle
// through the fixture's combatant(), which ties a record to an actor's object state. The
// operations are called directly and judged by what they leave in the record, the object state,
// the script variables or the diagnostic, and by the calls the field fakes recorded. Several tests
// run a table of cases over one record, so a loop has to put back whatever the previous row
// changed. Battle context, fakes and random seed start afresh in SetUp for each test.
TEST_F(BattleContext, RecordsAreFoundByKeyAndFreeOnesFromTheMonstersOn) {
    combatant(0, 0, 0);
    combatant(4, 5, 20);
    combatant(6, 6, 20);
    EXPECT_EQ(&battle().records[4], field_find_status_record(20)) << "the first of two with the key";
    EXPECT_EQ(&battle().records[0], field_find_status_record(0));
    EXPECT_EQ(0, g_game_diagnostic_status);
    // A key that no record holds gives null and also reports diagnostic 104 with the key, while
    // the successful lookups before it left the status at 0.
    EXPECT_EQ(nullptr, field_find_status_record(21));
    EXPECT_EQ(std::make_tuple(0x8001, 104, 21, -1), diagnostic());
    EXPECT_EQ(nullptr, field_find_status_record(20 + 256)) << "the whole key, not its low byte";

    // Records 1 and 2 are inactive as well, yet the first free one is 3: the search leaves the
    // records below the monsters alone.
    EXPECT_EQ(&battle().records[3], field_find_free_status_record());
    // With 3 to 10 active nothing is free, though 1 and 2 still are. Releasing 9 afterwards makes
    // it the one found.
    for (int r = 3; r <= 10; ++r) {
        battle().records[r].meta.set_active(true);
    }
    EXPECT_EQ(nullptr, field_find_free_status_record());
    battle().records[9].meta.set_active(false);
    EXPECT_EQ(&battle().records[9], field_find_free_status_record());

    // Without a bound battle both lookups must return null instead of reading through the pointer.
    g_field_battle = nullptr;
    EXPECT_EQ(nullptr, field_find_free_status_record());
    EXPECT_EQ(nullptr, companion_status());
}

// An effect is applied if the target has hit points, is not immune, does not already have it and
// the roll passes; the flags waive the immunity or the activity check. Rows that should not depend
// on the roll use a threshold of 256. With source stat 3 at 4 and target stat 2 at 2, a duration
// of 60 becomes 60 × 4 / 2 = 120. A duration of 600 would give 1200 the same way, but the timer
// holds 240, so long durations are bounded.
TEST_F(BattleContext, StatusEffectsPassImmunitiesActivityAndTheRollInOrder) {
    FieldStatusRecord &source = combatant(0, 0, 0);
    FieldStatusRecord &target = combatant(3, 4, 20);
    source.stats[3] = 4;
    target.stats[2] = 2;
    g_field_status_duration_stats[1] = 0x32;  // source stat 3 multiplies, target stat 2 divides
    struct Case {
        const char *name;
        int32_t effect, flags, threshold, duration;
        // The fixture gives effect e the mask 1 << (e % 8), so effect 1 has mask 0x02. Slot 0x69
        // is 0x60 plus effect 9, whose mask is also 0x02, and therefore protects against effect 1
        // too.
        uint8_t immunity = 0;
        uint8_t slot = 0;
        bool active = false;
        uint32_t hp = 500;
        bool applied = true;
        uint16_t timer = 0;
    };
    const Case cases[] = {
        {"plain, the duration scaled", 1, 0, 256, 60, 0, 0, false, 500, true, 120},
        {"600 frames over a divisor of 2 stores 240", 1, 0, 256, 600, 0, 0, false, 500, true, 240},
        {"a threshold of 0 never passes", 1, 0, 0, 60, 0, 0, false, 500, false},
        {"immune by its flags", 1, 0, 256, 60, 0x02, 0, false, 500, false},
        {"immune through a 0x60 slot of an effect sharing the mask", 1, 0, 256, 60, 0, 0x69, false, 500, false},
        {"both immunities ignored", 1, FIELD_STATUS_APPLY_IGNORE_IMMUNITY, 256, 60, 0x02, 0x69, false, 500, true, 120},
        {"already active", 1, 0, 256, 60, 0, 0, true, 500, false},
        {"already active, allowed", 1, FIELD_STATUS_APPLY_ALLOW_ACTIVE, 256, 60, 0, 0, true, 500, true, 120},
        {"never at 0 hit points, whatever the flags", 1, 3, 256, 60, 0, 0, false, 0, false},
        {"effect 15 is past the fifteen", 15, 3, 256, 60, 0, 0, false, 500, false},
        {"effect 13 sets its bit and has no timer", 13, 0, 256, 60, 0, 0, false, 500, true, 0},
    };
    for (const Case &c : cases) {
        FieldObjectState &state = *target.state;
        // Flags and timers are rebuilt for each row, since an effect or timer left by the row
        // before would look like a result of this one.
        state.flags = c.active ? 1u << c.effect : 0;
        state.current_hp.word = c.hp;
        target.immunity_flags = c.immunity;
        target.status_slots[1] = c.slot;
        std::fill(std::begin(target.status_timers), std::end(target.status_timers), 0);
        field_apply_status_effect(&source, &target, c.flags, c.effect, c.threshold, c.duration);
        // A target that already had the effect keeps its bit even when the new application is
        // refused; there the untouched timer of 0 shows the refusal.
        EXPECT_EQ(c.applied || c.active, (state.flags >> c.effect & 1) != 0) << c.name;
        // There are twelve timers for fifteen effects, so reading one for effect 13 or 15 would
        // run past the array.
        if (c.effect < 12) {
            EXPECT_EQ(c.applied ? c.timer : 0, target.status_timers[c.effect]) << c.name;
        }
    }
}

// The flag word holds the effects in its low bits and other state above them. Clearing effect 3
// removes bit 3 (0xFFF becomes 0xFF7) and its timer only; clearing all empties the low half and
// the twelve timers. The upper half, 0xABCD, has to survive both.
TEST_F(BattleContext, ClearingOneEffectOrAllOfThemKeepsTheHighFlags) {
    FieldStatusRecord &r = combatant(3, 4, 20);
    r.state->flags = 0xABCD0FFF;
    std::fill(std::begin(r.status_timers), std::end(r.status_timers), 9);
    field_clear_status_effect(&r, 3);
    EXPECT_EQ(0xABCD0FF7u, r.state->flags);
    EXPECT_EQ(0, r.status_timers[3]);
    EXPECT_EQ(9, r.status_timers[4]);
    field_clear_status_effect(&r, FIELD_STATUS_CLEAR_ALL);
    EXPECT_EQ(0xABCD0000u, r.state->flags);
    EXPECT_EQ(std::vector<uint16_t>(12, 0), std::vector<uint16_t>(std::begin(r.status_timers), std::end(r.status_timers)));
}

// The scale counts eighths of the base stat: 10 on a base of 100 gives 125, 4 gives 50 and 7 gives
// 87, rounded down. Scales above 8 keep the larger of the current and the scaled value, the others
// the smaller. The result is cut to eight bits after that comparison: 200 × 15 / 8 is 375, which
// beats 200 and is stored as 119.
TEST_F(BattleContext, StatsScaleFromTheirBaseAndSignalTheChange) {
    FieldStatusRecord &r = combatant(3, 4, 20);
    struct Case {
        const char *name;
        int32_t selector, scale, emit;
        uint8_t current;  // every stat's, over bases of 100
        std::vector<uint8_t> stats;
        // Asking for a signal is not enough to get one: scale 0, the two group rows and the
        // selectors out of range pass emit 1, yet store nothing and spawn no animation.
        int signal;  // -1: unchanged
        std::vector<FieldCall> spawns;
    };
    const std::vector<uint8_t> c100(8, 100);
    const Case cases[] = {
        {"raising 10 on base 100", 3, 10, 1, 100, {100, 100, 100, 125, 100, 100, 100, 100}, 3, {{"field_spawn_shared_animation_actor", {20, 161}}}},
        {"raising never lowers", 3, 10, 1, 130, std::vector<uint8_t>(8, 130), 3, {{"field_spawn_shared_animation_actor", {20, 161}}}},
        {"lowering 8 keeps min(current, base)", 2, 8, 1, 120, {120, 120, 100, 120, 120, 120, 120, 120}, 1, {{"field_spawn_shared_animation_actor", {20, 169}}}},
        {"lowering 4 halves", 2, 4, 0, 100, {100, 100, 50, 100, 100, 100, 100, 100}, -1, {}},
        {"lowering 0 has no signal to store", 2, 0, 1, 100, {100, 100, 0, 100, 100, 100, 100, 100}, -1, {}},
        {"group A", FIELD_STAT_SELECT_GROUP_A, 12, 1, 100, {150, 150, 150, 100, 100, 100, 100, 100}, -1, {}},
        {"group B", FIELD_STAT_SELECT_GROUP_B, 12, 1, 100, {100, 100, 100, 150, 100, 150, 150, 100}, -1, {}},
        {"all, lowering", FIELD_STAT_SELECT_ALL, 7, 1, 100, std::vector<uint8_t>(8, 87), 2, {{"field_spawn_shared_animation_actor", {20, 166}}}},
        {"selector 8", 8, 12, 1, 100, c100, -1, {}},
        {"selector 12", 12, 12, 1, 100, c100, -1, {}},
        {"the result keeps its low eight bits", 0, 15, 0, 200, {119, 200, 200, 200, 200, 200, 200, 200}, -1, {}},
    };
    for (const Case &c : cases) {
        g_field_fakes.calls.clear();
        // The base is 200 for a row whose name starts with 't', which is just the last one.
        // Renaming a row can therefore change its base and break its expected values.
        std::fill(std::begin(r.base_stats), std::end(r.base_stats), c.name[0] == 't' ? 200 : 100);
        std::fill(std::begin(r.stats), std::end(r.stats), c.current);
        // 0xEE lies outside the signals 1 to 8 of the fixture's table, so finding it afterwards
        // means nothing was stored.
        r.state->signal.stat_change = 0xEE;
        field_scale_status_stat(&r, c.selector, c.scale, c.emit);
        EXPECT_EQ(c.stats, std::vector<uint8_t>(std::begin(r.stats), std::end(r.stats))) << c.name;
        EXPECT_EQ(c.signal < 0 ? 0xEE : c.signal, r.state->signal.stat_change) << c.name;
        EXPECT_EQ(c.spawns, g_field_fakes.named("field_spawn_shared_animation_actor")) << c.name;
    }
    // The bases are still 200 from the last row, so scale 12 would have stored 300 cut to 44; the
    // 100 that stays shows the refusal.
    r.state->current_hp.word = 0;
    std::fill(std::begin(r.stats), std::end(r.stats), 100);
    field_scale_status_stat(&r, 3, 12, 0);
    EXPECT_EQ(100, r.stats[3]) << "nothing changes at 0 hit points";
}

// A stat of 0 and an index outside 0 to 7 both read as 1, so callers never get a zero from these
// reads.
TEST_F(BattleContext, StatReadsAndTheLastStatsRoll) {
    FieldStatusRecord &r = combatant(3, 4, 20);
    r.stats[0] = 0;
    r.stats[5] = 42;
    EXPECT_EQ(1, field_get_status_stat(&r, 0));
    EXPECT_EQ(42, field_get_status_stat(&r, 5));
    EXPECT_EQ(1, field_get_status_stat(&r, 8));
    EXPECT_EQ(1, field_get_status_stat(&r, -1));
    r.stats[7] = 0;  // read as 1: only a roll of 0 passes
    kesh_native_srand(5);
    int passed = 0;
    for (int i = 0; i < 2000; ++i) {
        passed += field_roll_last_stat(&r);
    }
    // The same seed replays the same 2000 numbers, and counting those with a low byte of 0 gives
    // the expected passes. This relies on the roll taking one random number per call.
    kesh_native_srand(5);
    int zeros = 0;
    for (int i = 0; i < 2000; ++i) {
        zeros += (kesh_native_rand() & 0xFF) == 0 ? 1 : 0;
    }
    EXPECT_EQ(zeros, passed);
}

// The result is -1 for in front and 0 otherwise. Facings 64, 128 and 192 look towards smaller x,
// so an actor at 100 is in front of an observer at 200. Animation 131 is 128 + 3, the mirrored
// form of animation 3: its facing of 160 turns into 224, which looks towards larger x, and an
// equal x still counts as in front.
TEST_F(BattleContext, TheActorIsInFrontWhereTheObserverFaces) {
    place_field_actor(1, 30);
    place_field_actor(2, 31);
    struct Case {
        uint8_t observer_animation;  // facings by animation: 0 -> 64, 2 -> 128, 4 -> 192, 3 -> 160
        int32_t actor_x, observer_x;
        int32_t in_front;
    };
    const Case cases[] = {
        {0, 100, 200, -1}, {0, 300, 200, 0}, {2, 100, 200, -1}, {4, 100, 200, -1},
        {131, 300, 200, -1}, {131, 200, 200, -1}, {131, 100, 200, 0},  // mirrored: facing 224
    };
    for (const Case &c : cases) {
        g_field_actors[2].animation = c.observer_animation;
        g_field_actors[1].x = c.actor_x;
        g_field_actors[2].x = c.observer_x;
        EXPECT_EQ(c.in_front, field_is_actor_in_front(30, 31)) << int{c.observer_animation} << " " << c.actor_x;
    }
    EXPECT_EQ(0, field_is_actor_in_front(30, 99)) << "no observer";
}

TEST_F(BattleContext, DamageStopsAtZeroAndHealingAtTheMaximum) {
    FieldStatusRecord &r = combatant(3, 4, 20, 50);
    FieldObjectState &s = *r.state;
    s.maximum_hp = 80;
    s.current_hp.word = 50 | 0x7F000000;  // the panel timer above the hit points stays
    field_damage_status(&s, 20);
    EXPECT_EQ(30u, s.current_hp.value());
    EXPECT_EQ(0x7F000000u, s.current_hp.word & ~FieldValueWord::kValueMask);
    // Negative damage is reported with the key and the amount and does not act as healing.
    field_damage_status(&s, -5);
    EXPECT_EQ(std::make_tuple(0x8001, 122, 20, -5), diagnostic());
    EXPECT_EQ(30u, s.current_hp.value());
    field_heal_status(&s, 30);
    EXPECT_EQ(60u, s.current_hp.value());
    // In 32 bits 60 + 0xFFFFFFF0 wraps round to 44, so the limit has to hold without trusting that
    // sum.
    field_heal_status(&s, 0xFFFFFFF0u);
    EXPECT_EQ(80u, s.current_hp.value()) << "a huge amount heals to the maximum";
    field_damage_status(&s, 1000);
    EXPECT_EQ(0u, s.current_hp.value());

    // A script's capacity fraction heals through the same operation.
    s.maximum_hp = 999;
    // The fraction is in 256ths of the maximum: 999 × 64 / 256 is 249.75, rounded down to 249.
    field_restore_actor_capacity_fraction(20, 64);
    EXPECT_EQ(249u, s.current_hp.value());
    field_restore_actor_capacity_fraction(20, 256);
    EXPECT_EQ(999u, s.current_hp.value());
    field_restore_actor_capacity_fraction(21, 256);  // no such object: nothing

    // The record supplies only its key, 20; the other three arguments go on to the actor's revival
    // unchanged.
    field_revive_status_record(&r, 30, 44, -1);
    EXPECT_EQ((std::vector<FieldCall>{{"field_revive_actor", {20, 30, 44, -1}}}), g_field_fakes.named("field_revive_actor"));
}

// The gauge's value before the raise picks the factor: 4 below 64, then 3, 2 and 1 in the cases
// from 64, 128 and 192. So 63 + 1 gives 67, while 64 + 10 gives 94. Anything past 255 goes to 0
// and keeps no remainder: 250 + 10 is 0, not 4.
TEST_F(BattleContext, TheCompanionsGaugeRisesFasterWhileLowAndWrapsPastItsTop) {
    EXPECT_EQ(nullptr, companion_status());
    field_raise_companion_intensity(10);  // nothing without a companion
    FieldStatusRecord &companion = combatant(2, 2, 2);
    EXPECT_EQ(&companion, companion_status());
    struct Case {
        uint16_t from;
        int32_t amount;
        uint16_t to;
    };
    for (const Case c : {Case{0, 10, 40}, Case{63, 1, 67}, Case{64, 10, 94}, Case{128, 10, 148}, Case{192, 10, 202},
                         Case{250, 10, 0}, Case{300, 1, 0}, Case{255, 1, 0}}) {
        companion.state->technique_gauge = c.from;
        field_raise_companion_intensity(c.amount);
        EXPECT_EQ(c.to, companion.state->technique_gauge) << c.from << " + " << c.amount;
    }
}

// Selecting stores a cell index in a script variable, and publishing turns an index into block,
// detail and edge variables. 99 and 100 are special values, not cells: 99 for a gauge or grid
// bound out of range, 100 when the golem fails.
TEST_F(BattleContext, TheGolemChoosesAndPublishesItsLogicCells) {
    FieldStatusRecord &companion = combatant(2, 2, 2);
    place_field_actor(5, 40);
    SavedGameLayout &saved = *g_field_game_state;
    FieldItemDerived &golem = saved.characters[2].instruments[0].derived;
    // The grid bound is the high four bits of the byte: 0x52 gives 5, and 0x70 below gives 7.
    golem.golem.logic_layout.byte = 0x52;  // grid bound 5
    golem.golem.failure_rate = 0;
    saved.golem_grid[7] = {11, 2, 99, 0};
    const auto cell = [] { return field_get_script_var(FIELD_BATTLE_COMPANION_KEY, FIELD_BATTLE_VAR_GOLEM_CELL); };

    companion.state->technique_gauge = 128;  // row (5 × 128) >> 8 = 2
    field_golem_select_logic_cell(40);
    // Row 2 begins at cell 12 and the bound of 5 allows five columns. The column is not fixed
    // here, hence a range.
    const int32_t chosen = cell();
    EXPECT_GE(chosen, 12);
    EXPECT_LE(chosen, 16) << "a bucket of the row";
    companion.state->technique_gauge = 256;
    field_golem_select_logic_cell(40);
    EXPECT_EQ(99, cell()) << "a gauge past 255";
    // The gauge returns to a valid value first, so that the 99 can come only from the grid bound.
    companion.state->technique_gauge = 0;
    golem.golem.logic_layout.byte = 0x70;
    field_golem_select_logic_cell(40);
    EXPECT_EQ(99, cell()) << "a grid bound of 7";
    golem.golem.logic_layout.byte = 0x42;
    golem.golem.failure_rate = 100;
    field_golem_select_logic_cell(40);
    EXPECT_EQ(100, cell()) << "the golem always fails";

    const auto published = [] {
        return std::make_tuple(field_get_script_var(2, FIELD_BATTLE_VAR_CELL_BLOCK), field_get_script_var(2, FIELD_BATTLE_VAR_CELL_DETAIL),
                               field_get_script_var(2, FIELD_BATTLE_VAR_CELL_EDGE));
    };
    golem.golem.failure_rate = 0;
    field_golem_publish_logic_cell(7);
    EXPECT_EQ(std::make_tuple(11, 2, 99), published());
    // Index 36 is just past the grid and publishes block 129 with detail 0 instead of reading a
    // cell; -1 is treated the same way.
    field_golem_publish_logic_cell(36);
    EXPECT_EQ(std::make_tuple(129, 0, 99), published());
    field_golem_publish_logic_cell(-1);
    EXPECT_EQ(std::make_tuple(129, 0, 99), published()) << "any index past the grid is 36";
    // A certain failure overrides the index: cell 7 is filled in, yet the empty block is published
    // and the edge becomes 100.
    golem.golem.failure_rate = 101;
    field_golem_publish_logic_cell(7);
    EXPECT_EQ(std::make_tuple(129, 0, 100), published());
}

// The path runs from the group's members in the runtime to their object states, which name a
// template id, and on to the templates of the scene's battle resource. Two templates share id 9
// and only the later has the boss bit, so a search that stopped at the first match would miss it.
TEST_F(BattleContext, ABossInTheGroupIsFoundByItsTemplate) {
    BattleResource resource;
    resource.templates.resize(3);
    resource.templates[0].id = 7;
    resource.templates[1].id = 9;
    resource.templates[2].id = 9;
    resource.templates[2].flags = FieldActorTemplate::kBossBit;  // the second template of id 9
    FieldRuntimeContext &runtime = g_field_runtime_context;
    const auto member = [&](int record, uint8_t id, uint32_t group, int object, uint32_t template_id) {
        runtime.actors[record].id = id;
        runtime.actors[record].set_trigger_group(group);
        place_field_actor(object, id);
        // The word packs the template id above the group: id 9 in group 2 is 0x902.
        g_field_object_states[object].group.flags = static_cast<int32_t>(template_id << 8 | group);
    };
    member(3, 50, 1, 4, 7);
    member(4, 51, 2, 5, 9);
    runtime.set_actor_count(5);
    place_scene_resources({resource.bytes()});
    EXPECT_EQ(0, field_group_has_boss(1));
    EXPECT_EQ(1, field_group_has_boss(2));
    EXPECT_EQ(0, field_group_has_boss(3));

    // The walk must stop at the end of the runtime's records whatever the count says, and still
    // find the boss.
    runtime.set_actor_count(0xFFFF);  // the count says more records than the runtime has
    EXPECT_EQ(1, field_group_has_boss(2));

    // The offset that is replaced belongs to the boss template, so group 2 loses its boss when
    // that entry is rejected.
    resource.template_offsets = {std::nullopt, std::nullopt, 0x7FFFFFF0};
    place_scene_resources({resource.bytes()});
    EXPECT_EQ(0, field_group_has_boss(2)) << "a template past the scene's data is none";
    resource.template_offsets = {};
    resource.templates_offset = -100000;
    place_scene_resources({resource.bytes()});
    EXPECT_EQ(0, field_group_has_boss(2)) << "a table before the scene's data";
    place_scene_resources({scene_resource(2, {})});
    EXPECT_EQ(0, field_group_has_boss(2)) << "no battle resource";
}

}  // namespace
}  // namespace kesh::test
