// The battle's per-frame tick: partner abilities from the pair list, the party's ability codes, natural
// healing and its period, the status timers, drains every 16 frames and stat drift; the equipment status
// flags of a party record and the count of a combatant that got back up.
#include "tests/field_records/battle_fixture.h"

#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "src/mods/switches.h"

namespace kesh::test {
namespace {

// Drives the battle's status tick one frame at a time over combatants built in global state, then
// compares hit points, timers, flags, stats and gauges with worked values. Test data goes into the
// records, their object states, the actors' animations and the fake pair list, and must be in
// place before tick() runs, because the tick reads all of them through globals. Effects with a
// period depend on the frame number that tick() writes, so a test picks its frames to bring a
// periodic effect in or keep it out. The last two tests call their functions directly, without a
// tick.
class BattleTick : public BattleTest {
protected:
    void TearDown() override {
        // A switch held by a test, such as the one that turns natural healing off, would otherwise
        // stay held for the tests that run after it.
        kesh_native_switch_release();
        BattleTest::TearDown();
    }

    // Ticks `frames` frames from the runtime's frame `from` on, as the runtime counts them.
    static void tick(int frames, int32_t from = 1) {
        for (int i = 0; i < frames; ++i) {
            // Periods are measured against this number, not against how many ticks have run. A
            // second call with the default start goes back to frame 1, so tests that must reach
            // frame 16 or 400 in a later call pass that frame themselves.
            g_field_runtime_context.frame_count() = from + i;
            field_tick_battle_status();
        }
    }

    // A party record on object `slot` with key `slot`; its actor stands (animation 0) and has stat 4 of 99.
    static FieldStatusRecord &member(int slot, uint32_t hp = 100, uint32_t maximum = 500) {
        FieldStatusRecord &r = combatant(slot, slot, slot, hp);
        r.state->maximum_hp = maximum;
        // With 99 a standing member heals every frame, since (1 × 4) / 16 is 0. Base and current
        // value are equal so that the drift towards the base leaves the stat alone.
        r.stats[4] = r.base_stats[4] = 99;
        g_field_actors[slot].animation = 0;
        return r;
    }
};

TEST_F(BattleTick, StatusTimersRunDownAndClearTheirEffectAtZero) {
    FieldStatusRecord &monster = combatant(3, 4, 20);
    // Bits 0, 1 and 2 are the effects of timers 0, 1 and 2. After one tick timers 0 and 2 have
    // ended and cleared their bits, which leaves 0x0002 for the timer that stood at 0.
    monster.state->flags = 0x0007;
    monster.status_timers[0] = 1;
    monster.status_timers[1] = 0;  // never runs down: its effect stays until cleared otherwise
    monster.status_timers[2] = 0x8001;  // below zero as a signed count after one step
    tick(1);
    EXPECT_EQ(0x0002u, monster.state->flags);
    EXPECT_EQ(0, monster.status_timers[0]);
    EXPECT_EQ(0, monster.status_timers[2]);
    monster.status_timers[3] = 3;
    monster.state->flags |= 0x8;
    // Two steps take timer 3 from 3 to 1, so its bit 3 is still set beside bit 1 (0x000A). The
    // third step reaches 0 and clears it.
    tick(2);
    EXPECT_EQ(1, monster.status_timers[3]);
    EXPECT_EQ(0x000Au, monster.state->flags);
    tick(1);
    EXPECT_EQ(0x0002u, monster.state->flags);

    // Nothing runs once the battle is over, nor without a battle.
    monster.status_timers[3] = 1;
    monster.state->flags |= 0x8;
    // The timer is one step from its end here, so a tick that did any work would be visible as a
    // 0. With the battle pointer null the tick must return without touching the record either.
    battle().state.set_over();
    tick(1);
    EXPECT_EQ(1, monster.status_timers[3]);
    g_field_battle = nullptr;
    tick(1);
    EXPECT_EQ(1, monster.status_timers[3]);
}

TEST_F(BattleTick, NaturalHealingFollowsStatFourAndThePose) {
    // One row gives the hero's state for 64 frames. The period is ((100 - stat) × 4) / 16 frames
    // when standing and half of that when resting; a result of 0 means every frame.
    struct Case {
        const char *name;
        uint8_t stat4;
        uint8_t animation;
        uint16_t status_flags;
        uint8_t slot_code;
        uint32_t object_flags;
        int healed_in_64;  // hit points healed over frames 1 to 64
    };
    const Case cases[] = {
        {"standing, stat 36: (64 × 4) / 16 = every 16 frames", 36, 0, 0, 0, 0, 4},
        {"the second standing pose heals the same", 36, 1, 0, 0, 0, 4},
        {"resting, stat 36: every 8 frames", 36, 49, 0, 0, 0, 8},
        {"resting, stat 99: every frame", 99, 49, 0, 0, 0, 64},
        {"stat 0 reads as 1: (99 × 4) / 16 = every 24 frames", 0, 0, 0, 0, 0, 2},
        {"a stat above 100 heals every frame", 200, 0, 0, 0, 0, 64},
        {"any other pose heals nothing", 36, 2, 0, 0, 0, 0},
        {"fast healing by the equipment: every 32 frames whatever the pose", 36, 2, FieldStatusRecord::kFastHealing, 0, 0, 2},
        {"fast healing by a partner", 36, 2, 0, FIELD_ABILITY_FAST_HEALING, 0, 2},
        {"extra healing adds one a slot", 36, 0, 0, FIELD_ABILITY_EXTRA_HEALING, 0, 8},
        {"no healing by the equipment", 99, 49, FieldStatusRecord::kNoNaturalHealing, 0, 0, 0},
        {"a holding status stops it", 99, 49, 0, 0, 0x0200, 0},
        {"other statuses do not", 99, 49, 0, 0, 0x0002, 64},
    };
    for (const Case &c : cases) {
        // Building the hero again puts it back to 100 of 500 hit points. The largest gain is 64,
        // so the maximum never cuts a result short.
        FieldStatusRecord &hero = member(0);
        hero.stats[4] = hero.base_stats[4] = c.stat4;
        hero.status_flags = c.status_flags;
        hero.companion_ability = c.slot_code;
        hero.state->flags = c.object_flags;
        g_field_actors[0].animation = c.animation;
        // The hero lends its ability to itself through a pair, so that it holds the code every frame.
        g_battle_neighbour_fakes.pairs = {0, 0, 0xFF};
        // Frames 1 to 64 contain four multiples of 16, two of 24 and two of 32. The pair of the
        // hero with itself is the first in the list and fills one slot, so extra healing gives 1 +
        // 1 points at each of the four steps, 8 in all.
        tick(64);
        EXPECT_EQ(100u + c.healed_in_64, hp(0)) << c.name;
    }
}

TEST_F(BattleTick, WithoutNaturalHealingThePartyDoesNotHealButPoisonStillDrains) {
    // The hold lasts until TearDown releases it. The hero would gain a point in every one of the
    // 32 frames without it.
    kesh_native_switch_hold(KESH_SWITCH_NO_NATURAL_HEALING, 1);
    member(0);
    FieldStatusRecord &poisoned = member(1, 300);
    // 500 >> 5 is 15, so the two drains take 30 and leave 270. This member has stat 99 too, so any
    // healing would show up in the sum.
    poisoned.state->flags = 0x0010;
    FieldStatusRecord &monster = combatant(3, 4, 20, 100);
    monster.state->maximum_hp = 100;
    // Bit 0 drains a monster but not a member, which the drain table below checks from both sides.
    monster.state->flags = 0x0001;
    tick(32);
    EXPECT_EQ(100u, hp(0));
    EXPECT_EQ(300u - 2 * (500 >> 5), hp(1)) << "frames 16 and 32";
    EXPECT_EQ(100u - 2 * 3, hp(4)) << "100 >> 5 every 16 frames";
}

TEST_F(BattleTick, DrainsEverySixteenFramesStopAtOneHitPoint) {
    // One row is a single combatant and what it has left after frame 16. The drain is the maximum
    // shifted right by 5, or by 8 for a boss, raised to at least 1, and it leaves at least 1 hit
    // point to a combatant that still stands.
    struct Case {
        const char *name;
        int key;
        uint32_t flags;
        uint32_t maximum;
        uint32_t hp;
        bool boss;
        uint32_t after;  // after the drain of frame 16
    };
    const Case cases[] = {
        {"a monster loses a 32nd", 20, 0x0080, 100, 100, false, 97},
        {"at 2 it goes to 1", 20, 0x0100, 100, 2, false, 1},
        {"at 1 it stays", 20, 0x0100, 100, 1, false, 1},
        {"a drain of 0 counts as 1", 20, 0x0001, 16, 10, false, 9},
        {"a boss loses a 256th", 20, 0x0010, 2560, 2000, true, 1990},
        {"a member's drain", 1, 0x0010, 640, 600, false, 580},
        {"bit 0 drains no member", 1, 0x0001, 640, 600, false, 600},
        {"no draining status", 20, 0x0002, 100, 100, false, 100},
        {"a fallen combatant has nothing to drain", 20, 0x0010, 100, 0, false, 0},
    };
    for (const Case &c : cases) {
        // Every row starts with empty records. Otherwise the combatant of the row before would
        // still be in the battle and be ticked along with the new one.
        std::memset(static_cast<void *>(&battle().records), 0, sizeof battle().records);
        FieldStatusRecord &r = c.key <= 2 ? member(c.key, c.hp, c.maximum) : combatant(3, 4, c.key, c.hp);
        // Set for both branches, because combatant() is given no maximum. For example 16 >> 5 is
        // 0, which counts as a drain of 1, and 2560 >> 8 is 10 for the boss.
        r.state->maximum_hp = c.maximum;
        r.state->current_hp.word = c.hp;
        r.state->flags = c.flags;
        // The state pointer points into the object array, so the subtraction gives the object's
        // index, which is also the actor's: 1 for the member, 4 for the monster.
        g_field_actors[r.state - g_field_object_states].animation = 2;  // a pose that heals nothing
        MonsterTemplate boss;
        boss.flags = c.boss ? FieldActorTemplate::kBossBit : 0;
        give_actions(r, {}, boss);
        // Frames 1 to 15 must change nothing, frame 16 drains once and frame 17 shows that the
        // drain does not repeat on the next frame.
        tick(15);
        EXPECT_EQ(c.hp, r.state->current_hp.value()) << c.name << ": nothing before frame 16";
        tick(1, 16);
        EXPECT_EQ(c.after, r.state->current_hp.value()) << c.name;
        tick(1, 17);
        EXPECT_EQ(c.after, r.state->current_hp.value()) << c.name;
    }
}

TEST_F(BattleTick, RaisedAndLoweredStatsDriftBackToTheirBase) {
    FieldStatusRecord &monster = combatant(3, 4, 20);
    monster.base_stats[0] = 100;
    // The stat starts 25 above its base and the other one 5 below. Each multiple of 16 moves a
    // stat one point towards its base, so the lower one arrives at frame 80 and then has to stay
    // at 50.
    monster.stats[0] = 125;
    monster.base_stats[1] = 50;
    monster.stats[1] = 45;
    tick(399);
    EXPECT_EQ(101, monster.stats[0]) << "24 steps in frames 16 to 384";
    EXPECT_EQ(50, monster.stats[1]);
    tick(1, 400);
    EXPECT_EQ(100, monster.stats[0]) << "25 steps at frame 400";
    // These frames include 416, a further step, which must not carry the stat past its base.
    tick(16, 401);
    EXPECT_EQ(100, monster.stats[0]);
}

TEST_F(BattleTick, PairsLendTheirPartnersAbilitiesForAsLongAsThePairLasts) {
    FieldStatusRecord &hero = member(0);
    FieldStatusRecord &second = member(1);
    FieldStatusRecord &third = member(2);
    hero.companion_ability = 0x71;
    second.companion_ability = 0x72;
    third.companion_ability = 0x73;
    hero.status_slots[2] = 0x44;  // rebuilt every frame: what the last frame left goes
    // The second member stands in two pairs and receives two abilities, in the slots of the two positions.
    g_battle_neighbour_fakes.pairs = {0, 1, 2, 1, 0xFF};
    tick(1);
    EXPECT_EQ((std::vector<uint8_t>{0x72, 0, 0}), std::vector<uint8_t>(hero.status_slots, hero.status_slots + 3));
    EXPECT_EQ((std::vector<uint8_t>{0x71, 0x73, 0}), std::vector<uint8_t>(second.status_slots, second.status_slots + 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 0x72, 0}), std::vector<uint8_t>(third.status_slots, third.status_slots + 3));
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{1, 6}, {2, 6}}), hit_events())
        << "members 1 and 2 hear event 12 with argument 6 while they hold an ability";

    // Forgetting the recorded calls makes the next check see the events of the second tick alone.
    // With 0xFF at the front the list is empty, so the slots go back to 0 and no event is sent.
    g_field_fakes.calls.clear();
    g_battle_neighbour_fakes.pairs = {0xFF};
    tick(1);
    EXPECT_EQ(std::vector<uint8_t>(3, 0), std::vector<uint8_t>(second.status_slots, second.status_slots + 3));
    EXPECT_TRUE(hit_events().empty());

    // A fourth pair (the list has room for no more) lends nothing and is reported.
    g_battle_neighbour_fakes.pairs = {0, 1, 0, 2, 1, 2, 2, 0};
    tick(1);
    EXPECT_EQ((std::vector<uint8_t>{0x72, 0x73, 0}), std::vector<uint8_t>(hero.status_slots, hero.status_slots + 3));
    EXPECT_EQ((std::vector<uint8_t>{0, 0x71, 0x72}), std::vector<uint8_t>(third.status_slots, third.status_slots + 3));
    EXPECT_EQ(std::make_tuple(0x8001, 111, 4, 0), diagnostic());
}

TEST_F(BattleTick, ThePartysAbilityCodesActEveryFrame) {
    FieldStatusRecord &hero = member(0);
    FieldStatusRecord &second = member(1);
    FieldStatusRecord &monster = combatant(3, 4, 20);
    // The hero receives the second member's code in slot 0, and the second member the hero's. A
    // code is therefore set on one member and acts on the other.
    g_battle_neighbour_fakes.pairs = {0, 1, 0xFF};

    struct Case {
        const char *name;
        uint8_t code;
        uint32_t flags_after;  // of the hero, from 0x0FFF
    };
    const Case cases[] = {
        {"code 5 clears every effect", FIELD_ABILITY_CLEANSE, 0},
        {"code 0x60 + 3 clears effect 3", FIELD_ABILITY_IMMUNITY + 3, 0x0FF7},
        {"code 0x6B clears effect 11", FIELD_ABILITY_IMMUNITY + 11, 0x07FF},
        {"code 0x6C clears nothing", FIELD_ABILITY_IMMUNITY + 12, 0x0FFF},
    };
    for (const Case &c : cases) {
        second.companion_ability = c.code;
        hero.state->flags = 0x0FFF;
        // Timers of 100 cannot end within one tick, so a cleared bit can come only from the
        // ability code.
        std::fill(std::begin(hero.status_timers), std::end(hero.status_timers), uint16_t{100});
        tick(1, 1);
        EXPECT_EQ(c.flags_after, hero.state->flags) << c.name;
    }

    // Code 6 fills the hero's gauge only; code 0x70 + s raises stat s to 10/8 of its base without a signal.
    second.companion_ability = FIELD_ABILITY_FULL_GAUGE;
    // Both members hold code 6 through the pair, yet the second one's gauge stays at 3: holding
    // the code is not enough, the key has to be the hero's.
    hero.companion_ability = FIELD_ABILITY_FULL_GAUGE;
    hero.state->technique_gauge = 3;
    second.state->technique_gauge = 3;
    tick(1, 1);
    EXPECT_EQ(255, hero.state->technique_gauge);
    EXPECT_EQ(3, second.state->technique_gauge);
    second.companion_ability = FIELD_ABILITY_STAT_GROWTH + 2;
    // 40 × 10 / 8 is 50. Frame 1 is no multiple of 16, so the drift does not take a point back
    // before the check.
    hero.base_stats[2] = hero.stats[2] = 40;
    hero.state->signal.stat_change = 0;
    tick(1, 1);
    EXPECT_EQ(50, hero.stats[2]);
    EXPECT_EQ(0, hero.state->signal.stat_change);
    EXPECT_TRUE(g_field_fakes.named("field_spawn_shared_animation_actor").empty());

    // The debugging switch fills the gauges of keys 0 and 1; monsters hold no codes.
    field_set_script_var(0, FIELD_BATTLE_VAR_GAUGES_FULL, 1);
    second.state->technique_gauge = 3;
    monster.state->technique_gauge = 3;
    // The code is written straight into the monster's slot, since no pair names it. Code 5 would
    // clear both bits if the tick looked at a monster's slots.
    monster.status_slots[0] = FIELD_ABILITY_CLEANSE;
    monster.state->flags = 0x3;
    tick(1, 1);
    EXPECT_EQ(255, second.state->technique_gauge);
    EXPECT_EQ(3, monster.state->technique_gauge);
    EXPECT_EQ(0x3u, monster.state->flags);
}

TEST_F(BattleTick, EquipmentStatusFlagsComeFromThePresentItemsWithAnEntry) {
    SavedGameLayout &save = *g_field_game_state;
    FieldCharacterRecord &member = save.characters[1];
    const uint16_t indexes[4] = {3, 31, 32, 5};
    for (int i = 0; i < 4; ++i) {
        member.equipment[i].name[0] = 'A';
        member.equipment[i].effect_index = indexes[i];
    }
    member.equipment[3].name[0] = 0;  // not present
    g_field_equipment_status_flags[3] = 0x0101;
    g_field_equipment_status_flags[31] = 0x0010;
    g_field_equipment_status_flags[5] = 0x8000;
    FieldStatusRecord record{};
    record.meta.set_id(1);
    // Starting with all bits set shows that the flags are built anew, not added to what was there.
    // The result is 0x0101 | 0x0010 = 0x0111, from the items with indexes 3 and 31.
    record.status_flags = 0xFFFF;
    field_rebuild_equipment_status_flags(&record);
    EXPECT_EQ(0x0111, record.status_flags) << "index 32 has no entry; the absent item lends nothing";
    for (FieldItemRecord &item : member.equipment) {
        item.name[0] = 0;
    }
    field_rebuild_equipment_status_flags(&record);
    EXPECT_EQ(0, record.status_flags);
}

TEST_F(BattleTick, AGetUpCountsOnItsSideWhileTheBattleRuns) {
    member(1);
    combatant(3, 4, 20);
    field_set_script_var(0, FIELD_BATTLE_VAR_PARTY_STANDING, 1);
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 2);
    field_count_revived_record(1);
    field_count_revived_record(20);
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_EQ(3, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    // No combatant has key 9, so the call is reported with that key. The last check still finds
    // the party at 2, so this call did not count there.
    field_count_revived_record(9);
    EXPECT_EQ(std::make_tuple(0x8001, 104, 9, -1), diagnostic());
    // After the end of the battle a get-up no longer counts, even for a key that has a record.
    battle().state.set_over();
    field_count_revived_record(1);
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_PARTY_STANDING));
}

}  // namespace
}  // namespace kesh::test
