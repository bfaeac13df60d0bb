// Battle actions resolved against the context: descriptors, guards and parries, damage with its elements and
// multipliers, the handlers, gauge, stagger, evasion, defeat and the end of the battle, hits, the target test
// and the place labels.
#include "tests/field_records/battle_fixture.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <string>

namespace kesh::test {
namespace {

// Attack stat 5 and defense stat 6 of the status view, no element, no effect.
ActionDescriptorSpec plain(uint8_t power = 16, uint8_t kind = 0) {
    // The descriptor power counts in sixteenths: 16 leaves an attack of 100 at 100, 32 makes it
    // 200 and 8 makes it 50. The tests below rely on 16 being neutral.
    ActionDescriptorSpec d;
    d.kind = kind;
    d.power = power;
    d.params = status_params(5, 6, 0);
    return d;
}

// The attacker is object 4 with key 20 and the target object 5 with key 21. Mind which number a
// call takes: resolve() and the events use keys, while hp() and the actor calls use object
// indexes.
class BattleActions : public BattleTest {
protected:
    static constexpr uint32_t kTargetHp = 100000;

    void SetUp() override {
        BattleTest::SetUp();
        attacker_ = &combatant(3, 4, 20);
        target_ = &combatant(4, 5, 21);
        // Two monsters are counted as standing so that the fall of the target does not end the
        // battle. Once it is over, later actions are ignored, and a test with several blows would
        // stop working.
        field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 2);
        field_set_script_var(0, FIELD_BATTLE_VAR_PARTY_STANDING, 1);
    }

    // The attack of the attacker: (stat 5 + 20) × power / 20; the target's defense (stat 6 + 20) × armour / 20.
    void set_attack(uint8_t stat, uint16_t power) {
        attacker_->stats[5] = stat;
        attacker_->power = power;
    }
    // The type is the damage type the armour counts against: an action of damage type 2 meets
    // equipment_stats[2], and plain actions meet entry 0.
    void set_defense(uint8_t stat, uint16_t armour, int type = 0) {
        target_->stats[6] = stat;
        target_->equipment_stats[type] = armour;
    }

    // The attacker's action 0 is `d`, against a target of 100,000 hit points; the damage it deals, or -1 when
    // the hit points did not fall.
    int32_t damage_of(const ActionDescriptorSpec &d, int32_t scale = 1, int32_t *result = nullptr) {
        // Each call installs the descriptor anew and refills the target, so the damage of one call
        // does not add to the next. Status flags, timers, counters, guards and ability slots are
        // not reset here; a test that cares must set them itself.
        give_actions(*attacker_, {d});
        target_->state->current_hp.word = kTargetHp;
        target_->state->maximum_hp = kTargetHp;
        const uint32_t before = hp(5);
        const int32_t r = resolve(20, 21, 0, 0, scale);
        if (result != nullptr) {
            *result = r;
        }
        // A target that was healed or left alone gives -1 and not 0, so a case expecting -1 fails
        // on as little as 1 point of damage.
        return hp(5) < before ? static_cast<int32_t>(before - hp(5)) : -1;
    }

    // Party member `slot` from the saved game, on object `slot`.
    FieldStatusRecord &member(int slot, const SavedMember &m) {
        // The image lives as long as the test, so members written earlier stay in it. The copy
        // replaces the saved game with the image, and changes made there directly since the last
        // call are lost.
        write_member(save_, slot, m);
        std::memcpy(g_saved_game, save_.bytes().data(), SaveImage::kBytes);
        return combatant(slot, slot, slot);
    }

    FieldStatusRecord *attacker_ = nullptr;
    FieldStatusRecord *target_ = nullptr;
    SaveImage save_{3};
};

TEST_F(BattleActions, TheDamageFormulaByItsEdgeCases) {
    struct Case {
        const char *name;
        uint8_t attack_stat;
        uint16_t power;
        uint8_t defense_stat;
        uint16_t armour;
        uint8_t descriptor_power;
        int32_t damage;
    };
    // Attack above defense loses half the defense: (5 + 20) × 80 / 20 = 100 and (20 + 20) × 20 /
    // 20 = 40 give 100 - 20 = 80. Attack below defense is halved, squared and divided by half the
    // defense: 20² / 50 = 8. The last row reaches 60000² = 3,600,000,000, which fits 32 bits only
    // without a sign.
    const Case cases[] = {
        {"attack 100 against defense 40: 100 - 20", 5, 80, 20, 20, 16, 80},
        {"attack 40 against defense 100: 20² / 50", 20, 20, 5, 80, 16, 8},
        {"a formula of 0 still deals 1", 0, 10, 0, 0, 1, 1},
        {"half the attack squared needs all 32 bits: 60000² / 61875", 20, 60000, 255, 9000, 16, 58181},
    };
    for (const Case &c : cases) {
        set_attack(c.attack_stat, c.power);
        set_defense(c.defense_stat, c.armour);
        EXPECT_EQ(c.damage, damage_of(plain(c.descriptor_power))) << c.name;
    }
}

TEST_F(BattleActions, AGuardedHitThatComputesNothingIsAMiss) {
    // Attack 10 at descriptor power 1 comes to 10 / 16 = 0. The formula test forces the same blow
    // up to 1; the guard takes that minimum away.
    set_attack(0, 10);
    g_field_actors[5].animation = 10;  // guarding: the guard armour counts, and no damage is forced
    int32_t result = -1;
    EXPECT_EQ(-1, damage_of(plain(1), 1, &result));
    // The result and the event say different things: the action passed the guards, so the result
    // is none, yet the target hears of a miss because nothing was dealt.
    EXPECT_EQ(FIELD_GUARD_NONE, result);
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{21, FIELD_ACTION_EVENT_MISS}}), hit_events());
    EXPECT_TRUE(battle().action_flags.guarded());
}

TEST_F(BattleActions, AbilityMultipliersApplyOncePerSlotInTheirOrder) {
    set_attack(5, 80);  // 100 against no armour: 100
    struct Case {
        const char *name;
        std::array<uint8_t, 3> attacker_slots, target_slots;
        uint32_t modifier_flags;
        int32_t damage;
    };
    // Each matching slot multiplies again and rounds down: two slots of might make 100 into 150
    // and 225, and a ward then gives 112. Three wards give 50, 25 and 12. An ability counts only
    // when it fits the action or the race set below: 0x42 goes with damage type 2, 0x17 with race
    // 7 and 0x23 with race 3.
    const Case cases[] = {
        {"none", {0, 0, 0}, {0, 0, 0}, 0, 100},
        {"two of the damage type's might: 150, then 225", {0x42, 0x42, 0}, {0, 0, 0}, 0, 225},
        {"and a ward of the kind halves it", {0x42, 0x42, 0}, {0x31, 0, 0}, 0, 112},
        {"the kind's might", {0x39, 0, 0}, {0, 0, 0}, 0, 150},
        {"the bane of the target's race", {0x17, 0, 0}, {0, 0, 0}, 0, 150},
        {"a ward against the attacker's race", {0, 0, 0}, {0x23, 0x23, 0x23}, 0, 12},
        {"the attacker doubles after the multipliers", {0x42, 0, 0}, {0, 0, 0}, FieldStatusRecord::kDoublesDamage, 300},
        {"the target takes no damage", {0x42, 0, 0}, {11, 0, 0}, 0, -1},
    };
    for (const Case &c : cases) {
        ActionDescriptorSpec d = plain();
        d.kind = 1;
        d.damage_type = 2;
        target_->race = 7;
        attacker_->race = 3;
        std::copy(c.attacker_slots.begin(), c.attacker_slots.end(), attacker_->status_slots);
        std::copy(c.target_slots.begin(), c.target_slots.end(), target_->status_slots);
        attacker_->modifier_flags = c.modifier_flags;
        EXPECT_EQ(c.damage, damage_of(d)) << c.name;
        // The low eight bits last for one action, even one that deals no damage as in the last
        // case, and the bits above them stay. The loop therefore sets the flags again for each
        // case.
        EXPECT_EQ(c.modifier_flags & ~0xFFu, attacker_->modifier_flags) << "the low modifiers are cleared: " << c.name;
    }
}

TEST_F(BattleActions, ElementsRaiseTheAttackOnWeaknessAndLowerItOnResistance) {
    set_attack(5, 40);  // 50
    // The mask 0x05 picks elements 0 and 2, whose attack levels 3 and 1 make the sum of 4 in the
    // first case.
    attacker_->element_attack[0] = 3;
    attacker_->element_attack[2] = 1;
    struct Case {
        const char *name;
        uint8_t mask, weak, resist;
        uint8_t defense_1;
        uint8_t resist_slot_1;
        uint8_t resisting_ability;
        int32_t damage;
    };
    // Weakness is applied before resistance. An attack of 50 becomes (4 + 4) × 50 >> 2 = 100, and
    // resistance then leaves 50, or 25 with a defense of 9. The ability case has no weakness, so a
    // quarter of 50 rounds down to 12.
    const Case cases[] = {
        {"weak to elements whose levels sum to 4: (4 + 4) × 50 >> 2", 0x05, 0x05, 0, 0, 1, 0, 100},
        {"and resisted with a defense of 9: a quarter", 0x07, 0x05, 0x02, 9, 1, 0, 25},
        {"resisted with 8: a half", 0x07, 0x05, 0x02, 8, 1, 0, 50},
        {"resisted through a slot past the eight defenses: nothing resists, a half", 0x07, 0x05, 0x02, 9, 12, 0, 50},
        {"every element resisted with the ability", 0x02, 0, 0, 9, 1, FIELD_ABILITY_RESIST_ALL, 12},
        {"elements outside the mask", 0x08, 0x05, 0x02, 9, 1, 0, 50},
    };
    for (const Case &c : cases) {
        ActionDescriptorSpec d = plain();
        d.params = status_params(5, 6, c.mask);
        target_->weak_elements = c.weak;
        target_->resist_elements = c.resist;
        target_->element_defense[1] = c.defense_1;
        // This table leads from an element to its place in element_defense. Element 1 finds the
        // defense set above through place 1; place 12 is past the end, so the 9 is not read and
        // the resistance stays at a half.
        g_field_element_resist_slots[1] = c.resist_slot_1;
        target_->status_slots[0] = c.resisting_ability;
        EXPECT_EQ(c.damage, damage_of(d)) << c.name;
        // The mask of the action is stored whole, whether or not the target was weak to it or
        // resisted it, as the last case shows with 0x08.
        EXPECT_EQ(c.mask, var(FIELD_BATTLE_VAR_HIT_ELEMENTS, 21)) << "the elements of the last hit: " << c.name;
    }
}

TEST_F(BattleActions, GuardsAndParriesStopTheActionBeforeAnyDamage) {
    struct Case {
        const char *name;
        uint8_t kind;
        uint16_t guard;
        uint8_t animation;
        uint8_t target_slot;
        uint16_t status_flags;
        int32_t result;
        std::vector<FieldCall> spawns;
    };
    const std::vector<FieldCall> parry = {{"field_spawn_shared_animation_actor", {21, 144}}};
    // Blocked and ignored are two different results. The ability parries and the unbreakable guard
    // give ignored along with a parry signal, the spell guards give blocked with the same signal,
    // and the full block and the evasion give blocked with no signal.
    const Case cases[] = {
        {"unhittable", 0, 0x8000, 0, 0, 0, FIELD_GUARD_IGNORED, {}},
        {"blocking everything", 0, 0x4000, 0, 0, 0, FIELD_GUARD_BLOCKED, {}},
        {"blocking spells, kind 2", 2, 0x1000, 0, 0, 0, FIELD_GUARD_BLOCKED, parry},
        {"blocking spells, kind 3", 3, 0x1000, 0, 0, 0, FIELD_GUARD_BLOCKED, parry},
        {"kind 5 parried by its ability", 5, 0, 0, FIELD_ABILITY_PARRY_KIND_5, 0, FIELD_GUARD_IGNORED, parry},
        {"kind 4 parried by its ability", 4, 0, 0, FIELD_ABILITY_PARRY_KIND_4, 0, FIELD_GUARD_IGNORED, parry},
        {"kind 4 against a guard that no break passes", 4, 0, 11, 0, FieldStatusRecord::kGuardBreakProof, FIELD_GUARD_IGNORED, parry},
        {"kind 1 into an evasion", 1, 0, 59, 0, 0, FIELD_GUARD_BLOCKED, {}},
    };
    for (const Case &c : cases) {
        // The fakes keep one log over the whole test, so it is emptied for each case; otherwise
        // the spawns and hit events counted below would include those of earlier cases.
        g_field_fakes.calls.clear();
        target_->meta.set_guard_flags(c.guard);
        g_field_actors[5].animation = c.animation;
        target_->status_slots[0] = c.target_slot;
        target_->status_flags = c.status_flags;
        // The counter and the modifier bits are set to known values to show how far the action
        // got: a stopped action must not run the counter down, and what happens to the bits
        // depends on the kind of stop.
        target_->counter = 1;
        attacker_->modifier_flags = 0xFF;
        int32_t result = -1;
        EXPECT_EQ(-1, damage_of(plain(16, c.kind), 1, &result)) << c.name;
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(c.spawns, g_field_fakes.named("field_spawn_shared_animation_actor")) << c.name;
        EXPECT_EQ(1, target_->counter) << c.name;
        EXPECT_EQ(c.guard & 0x8000 ? 1u : 0u, hit_events().size()) << "only the unhittable hears of it: " << c.name;
        // The attacker keeps its low modifiers only when the action was parried with the result
        // ignored, the same cases that mark a follow-up. A block or an unhittable target uses them
        // up.
        EXPECT_EQ(c.spawns.empty() || c.result == FIELD_GUARD_BLOCKED ? 0u : 0xFFu, attacker_->modifier_flags) << c.name;
        EXPECT_EQ(c.result == FIELD_GUARD_IGNORED && !c.spawns.empty(), battle().action_flags.follow_up()) << c.name;
    }
}

TEST_F(BattleActions, AGuardThatAnswersBlowsStunsTheAttacker) {
    target_->meta.set_guard_flags(FieldStatusRecordMeta::kGuardAnswersBlowsBit);
    // The target starts asleep to show that a blow wakes it even though the guard blocks it and no
    // damage is dealt.
    target_->state->flags = 1u << FIELD_STATUS_SLEEP;
    attacker_->status_slots[0] = FIELD_ABILITY_IMMUNITY + FIELD_STATUS_STUN;  // ignored: the guard forces it
    int32_t result = -1;
    EXPECT_EQ(-1, damage_of(plain(16, 0), 1, &result));
    EXPECT_EQ(FIELD_GUARD_BLOCKED, result);
    EXPECT_TRUE(attacker_->state->flags & 1u << FIELD_STATUS_STUN);
    EXPECT_EQ(FIELD_STATUS_MAX_DURATION, attacker_->status_timers[FIELD_STATUS_STUN]) << "300 frames, at most 240";
    EXPECT_EQ(0u, target_->state->flags & 1u << FIELD_STATUS_SLEEP);
    // Both status words are emptied so that the second blow starts without the stun and the sleep.
    // The guard flag stays on the target, which makes the action's kind the only reason the blow
    // now passes.
    target_->state->flags = 0;
    attacker_->state->flags = 0;
    EXPECT_GT(damage_of(plain(16, 1)), 0) << "other kinds pass";
}

TEST_F(BattleActions, ASpearOrStaffDeflectsKindOneActionsInItsStance) {
    SavedMember m;
    m.name = "Lancer";
    m.equipment[0] = SavedItem::weapon("Spear", 10, FIELD_WEAPON_SPEAR);
    FieldStatusRecord &lancer = member(0, m);
    g_field_actors[0].animation = 34;
    give_actions(*attacker_, {plain(16, 1)});
    EXPECT_EQ(FIELD_GUARD_IGNORED, resolve(20, 0));
    EXPECT_EQ(500u, hp(0));
    // Between the two actions only the record's kind changes. The spear, animation 34 and the kind
    // of action stay the same, so the deflection must be asking who holds the weapon as well.
    lancer.meta.set_kind(2);
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 0)) << "a guest's kind does not deflect";
    EXPECT_LT(hp(0), 500u);
}

TEST_F(BattleActions, APowerOfZeroDealsNothingSoEvenAnAppliedStatusIsAMiss) {
    ActionDescriptorSpec d = plain(0);
    // The roll is not seeded here: the test counts on a threshold of 256 landing the status. Its
    // duration of 2 stands for 2 × 16 = 32 frames.
    d.params = status_params(5, 6, 0, 15, 3, 2);  // effect 3, threshold 256, 32 frames
    int32_t result = -1;
    EXPECT_EQ(-1, damage_of(d, 1, &result));
    EXPECT_EQ(FIELD_GUARD_NONE, result);
    EXPECT_TRUE(target_->state->flags & 1u << 3);
    EXPECT_EQ(32, target_->status_timers[3]);
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{21, FIELD_ACTION_EVENT_MISS}}), hit_events());
    // Every damaging handler deals nothing with it.
    for (uint8_t handler = 0; handler < 6; ++handler) {
        d.handler = handler;
        EXPECT_EQ(-1, damage_of(d)) << int{handler};
    }
}

TEST_F(BattleActions, AHitRunsTheEventsTheStaggerAndTheHitReaction) {
    set_attack(5, 80);
    // The counters are set so that this one action runs both out. A counter that runs out returns
    // to its reset value, 4 and 6 here, and staggers its owner, the attacker for 60 frames and the
    // target for 180.
    attacker_->counter = 0;
    attacker_->counter_reset = 4;
    target_->counter = 1;
    target_->counter_reset = 6;
    target_->modifier_flags = 0xFF000000;
    give_actions(*attacker_, {plain()});
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21, 0, 3));
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{20, FIELD_ACTION_EVENT_HIT}, {21, FIELD_ACTION_EVENT_HURT}}), hit_events());
    EXPECT_EQ(4, attacker_->counter);
    EXPECT_TRUE(attacker_->state->flags & 1u << FIELD_STATUS_STAGGER);
    EXPECT_EQ(60, attacker_->status_timers[FIELD_STATUS_STAGGER]);
    EXPECT_EQ(6, target_->counter) << "a parameter runs the target's counter down";
    EXPECT_EQ(180, target_->status_timers[FIELD_STATUS_STAGGER]);
    // Being hurt removes marks in the target's top modifier byte. A test that looks at modifier
    // flags after a blow has to keep this in mind.
    EXPECT_EQ(0u, target_->modifier_flags);
    EXPECT_TRUE(target_->state->flags & 0x10000000u) << "struck";
    EXPECT_EQ((std::vector<FieldCall>{{"field_start_actor_hit_reaction", {5, 0}}}), g_field_fakes.named("field_start_actor_hit_reaction"));

    // Without a parameter the target's counter stays; a miss runs the attacker's counter only.
    g_field_fakes.calls.clear();
    target_->counter = 1;
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21));
    EXPECT_EQ(1, target_->counter);
    give_actions(*attacker_, {plain(0)});
    // A counter that is already negative is also brought back to its reset value, so a count below
    // zero does not stay there.
    attacker_->counter = -3;
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21, 0, 3));
    EXPECT_EQ(4, attacker_->counter);
    EXPECT_EQ(1, target_->counter) << "a miss takes nothing off the target's counter";
}

TEST_F(BattleActions, TheGaugeRisesOnlyForTheFirstTwoPartyKeys) {
    target_ = &combatant(5, 6, 22);
    struct Case {
        int32_t key;
        uint8_t shift;
        uint8_t slot;
        uint32_t flags;
        uint16_t from, to;
    };
    // The gain is 4 << shift: 4 for shift 0 and 32 for shift 3, doubled to 64 by the ability.
    // Shift 7 would add 512, and the gauge stops at 255. A record with flag 0x200 gains nothing,
    // and neither does key 2.
    const Case cases[] = {
        {0, 0, 0, 0, 10, 14}, {1, 3, 0, 0, 10, 42}, {1, 3, FIELD_ABILITY_FAST_GAUGE, 0, 10, 74},
        {0, 7, 0, 0, 10, 255}, {0, 0, 0, 0x200, 10, 10}, {2, 3, 0, 0, 10, 10},
    };
    for (const Case &c : cases) {
        FieldStatusRecord &a = combatant(c.key, c.key, c.key);
        a.status_slots[0] = c.slot;
        a.state->flags = c.flags;
        a.state->technique_gauge = c.from;
        // The gauge goes by the key and not by the kind: it still rises for keys 0 and 1 although
        // the record is marked as a monster to take its action from a template.
        a.meta.set_kind(FieldStatusRecordMeta::kKindMonster);  // its descriptor from a template
        ActionDescriptorSpec d = plain();
        d.intensity_shift = c.shift;
        give_actions(a, {d});
        EXPECT_EQ(FIELD_GUARD_NONE, resolve(c.key, 22));
        EXPECT_EQ(c.to, a.state->technique_gauge) << "key " << c.key << " shift " << int{c.shift};
    }
}

TEST_F(BattleActions, EvasionAbove99AlwaysEvadesAndZeroNever) {
    // The fields are the source key, the action slot, a parameter, the target key and the damage
    // scale.
    const FieldBattleAction action{20, 0, 0, 21, 1};
    attacker_->stats[0] = 99;
    target_->stats[4] = 1;
    int evaded = 0;
    for (int i = 0; i < 200; ++i) {
        target_->evasion = 100;
        EXPECT_EQ(-1, field_battle_roll_evasion(&action));
        target_->evasion = 0;
        // An evasion of 0 makes a chance of 0, and 0 is not greater than a roll from 0 to 99, so a
        // roll of 0 does not evade either.
        evaded += field_battle_roll_evasion(&action) != 0 ? 1 : 0;
    }
    EXPECT_EQ(0, evaded);
    // 20 × 30 / 10 = 60 against a roll of (rand & 0xFFFF) % 100.
    attacker_->stats[0] = 20;
    target_->stats[4] = 10;
    target_->evasion = 30;
    kesh_native_srand(9);
    std::vector<int32_t> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(60 > (kesh_native_rand() & 0xFFFF) % 100 ? -1 : 0);
    }
    // Seeding again with 9 replays the numbers used for the expected list. The lists agree only
    // while each evasion roll draws exactly one number; a further draw inside it would shift all
    // later results.
    kesh_native_srand(9);
    std::vector<int32_t> rolled;
    for (int i = 0; i < 50; ++i) {
        // This entry takes the object indexes 4 and 5 where field_battle_roll_evasion takes an
        // action with keys.
        rolled.push_back(field_roll_object_evasion(4, 5));
    }
    EXPECT_EQ(expected, rolled);
    EXPECT_EQ(nullptr, battle().descriptor) << "evasion binds without a descriptor";
}

TEST_F(BattleActions, TheLastMonsterFallingFinishesTheBattleWithTheScenesFirstEvent) {
    set_attack(5, 80);
    target_->state->current_hp.word = 50;
    // All sixteen low flags are set to show which ones a defeat removes: bits 0 to 10 go, leaving
    // 0xF800, and the guard flag on the next line brings back bit 9, the defeated bit.
    target_->state->flags = 0xFFFF;
    target_->meta.set_guard_flags(FieldStatusRecordMeta::kGuardKeepsDefeatedBit);
    attacker_->status_slots[0] = FIELD_ABILITY_DROP_RARE;
    attacker_->status_slots[1] = FIELD_ABILITY_DROP_MORE;
    attacker_->status_flags = FieldStatusRecord::kDropMarkLow;
    attacker_->stats[7] = 255;  // the last stat's roll passes unless it draws 255
    // Only the target is left standing, so its fall takes the count from 1 to 0 and ends the
    // battle within the same action.
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 1);
    // An active actor record with the target's key is needed for two checks below: the defeat
    // marks it script-only, and the item that drops is left in its pickup field.
    g_field_runtime_context.actors[3].id = 21;
    g_field_runtime_context.actors[3].set_active(true);
    // Every drop of the fallen monster's template gives item 7, whatever the roll.
    MonsterTemplate dropping;
    dropping.drops.fill({2, 7});
    give_actions(*attacker_, {plain()}, dropping);
    // The drops come from the template of the one who falls, while give_actions sets up the
    // attacker's template, so the target has to be given the same one.
    target_->template_ = attacker_->template_;
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21));

    EXPECT_EQ(0u, hp(5));
    EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{20, FIELD_ACTION_EVENT_KILL}, {21, FIELD_ACTION_EVENT_DEFEATED}}), hit_events());
    EXPECT_EQ(0xF800u | 0x200u, target_->state->flags) << "the low flags cleared, bit 9 for the guard";
    EXPECT_FALSE(target_->meta.active());
    EXPECT_TRUE(g_field_runtime_context.actors[3].script_only()) << "its record left to its scripts";
    EXPECT_EQ(0x2D000000u, target_->modifier_flags & 0xFF000000u) << "drop marks 24, 26, 27 and 29";
    EXPECT_EQ((std::vector<FieldCall>{{"field_start_actor_defeat", {5, 32}}}), g_field_fakes.named("field_start_actor_defeat"));
    // The pickup is the item number 7 with bit 0x8000 set beside it.
    EXPECT_EQ(0x8007, g_field_runtime_context.actors[3].pickup) << "the item its drop left";
    EXPECT_EQ(0, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    // The result is 2 when the monsters are gone and 1 when the party is, as the test of the
    // fallen members shows.
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_RESULT));
    EXPECT_TRUE(battle().state.over());
    // The closing event goes to record 128 and has to be the last one run, after the kill and
    // defeated events of the two fighters.
    const std::vector<FieldCall> events = g_field_fakes.named("field_run_actor_event");
    EXPECT_EQ((FieldCall{"field_run_actor_event", {128, 13, 1}}), events.back());

    g_field_fakes.calls.clear();
    EXPECT_EQ(FIELD_GUARD_IGNORED, resolve(20, 21)) << "the battle is over";
    EXPECT_TRUE(g_field_fakes.calls.empty());
}

TEST_F(BattleActions, AFallenPartyMemberIsScheduledToGetUpUnlessItsItemSavesIt) {
    struct Case {
        const char *name;
        uint16_t status_flags;
        uint8_t slot;
        uint8_t kind;
        int32_t standing;
        int32_t delay;  // -1: no revive scheduled
    };
    // The quick revive wins over the shorter delay: with both present and an action of kind 1 the
    // delay is 15 and not 450. With kind 2 the ability has no effect and the plain 900 stays. The
    // last member standing is still scheduled to get up although the battle ends with its fall.
    const Case cases[] = {
        {"the plain delay", 0, 0, 0, 2, 900},
        {"a shorter delay", FieldStatusRecord::kShortReviveDelay, 0, 0, 2, 450},
        {"the quick revive after a blow", FieldStatusRecord::kShortReviveDelay, FIELD_ABILITY_QUICK_REVIVE, 1, 2, 15},
        {"the quick revive needs a blow", 0, FIELD_ABILITY_QUICK_REVIVE, 2, 2, 900},
        {"no automatic revive", FieldStatusRecord::kNoAutomaticRevive, 0, 0, 2, -1},
        {"the last member without an item", 0, 0, 0, 1, 900},
    };
    for (const Case &c : cases) {
        g_field_fakes.calls.clear();
        // The over mark would make the next action be ignored, so each case starts with an empty
        // battle state.
        battle().state.flags = 0;
        FieldStatusRecord &hero = combatant(0, 0, 0, 10);
        // The record is made afresh with 10 hit points, so an attack of 100 is sure to fell it in
        // each case.
        hero.status_flags = c.status_flags;
        hero.status_slots[0] = c.slot;
        field_set_script_var(0, FIELD_BATTLE_VAR_PARTY_STANDING, c.standing);
        field_battle_set_watched_record(0);
        set_attack(5, 80);
        give_actions(*attacker_, {plain(16, c.kind)});
        EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 0)) << c.name;
        EXPECT_EQ(0u, hp(0)) << c.name;
        EXPECT_EQ(0x200u, hero.state->flags) << c.name;
        // The hero was the watched record, and its fall sets the variable to -1, which reads back
        // as 15, the low four bits all set.
        EXPECT_EQ(15, var(FIELD_BATTLE_VAR_WATCHED_RECORD)) << "-1: " << c.name;
        EXPECT_EQ((std::vector<FieldCall>{{"field_start_actor_defeat", {0, -1}}}), g_field_fakes.named("field_start_actor_defeat"));
        const std::vector<FieldCall> revives = g_field_fakes.named("field_schedule_actor_revive");
        if (c.delay < 0) {
            EXPECT_TRUE(revives.empty()) << c.name;
        } else {
            EXPECT_EQ((std::vector<FieldCall>{{"field_schedule_actor_revive", {0, 30, 44, -1, c.delay}}}), revives) << c.name;
        }
        EXPECT_EQ(c.standing - 1, var(FIELD_BATTLE_VAR_PARTY_STANDING)) << c.name;
        EXPECT_EQ(c.standing == 1, battle().state.over()) << c.name;
        if (c.standing == 1) {
            EXPECT_EQ(1, var(FIELD_BATTLE_VAR_RESULT));
        }
    }
}

TEST_F(BattleActions, TheLastMemberStandingIsSavedByItsReviveItem) {
    SavedMember m;
    m.name = "Hero";
    m.equipment[1] = SavedItem::armour("Charm", {});
    m.equipment[1].effect_index = 0x02;  // an item that may save, but without the special
    m.equipment[2] = SavedItem::armour("Feather", {});
    m.equipment[2].effect_index = 0x03;
    m.equipment[2].special_ids = {0x11, 0x58, 0x58, 0xFF};
    FieldStatusRecord &hero = member(0, m);
    // This table leads from an item's effect index to status flags: the charm, index 2, carries
    // the revive flag, while the feather, index 3, carries 0x0040 and has the special 0x58. The
    // flag and the special thus sit on different items, which shows that the item with the special
    // is the one used up.
    g_field_equipment_status_flags[2] = FieldStatusRecord::kReviveItem;
    g_field_equipment_status_flags[3] = 0x0040;
    // The flags are written by hand as the two items together would give them, so that the rebuild
    // after the rescue has something to take away.
    hero.status_flags = FieldStatusRecord::kReviveItem | 0x0040;
    hero.state->current_hp.word = 10;
    hero.state->maximum_hp = 640;
    set_attack(5, 80);
    give_actions(*attacker_, {plain()});
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 0));

    // The rescue refills the hit points to the maximum of 640 and does not return to the 10 from
    // before the blow.
    EXPECT_EQ(640u, hp(0));
    EXPECT_EQ((std::vector<FieldCall>{{"field_spawn_shared_animation_actor", {0, 44}}}), g_field_fakes.named("field_spawn_shared_animation_actor"));
    const FieldItemRecord &feather = g_field_game_state->characters[0].equipment[2];
    // One rescue uses up one special: the first 0x58 becomes 0xFF and the second stays. The item's
    // effect index is set to 0 all the same, which is why its 0x0040 leaves the status flags.
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0xFF, 0x58, 0xFF}), std::vector<uint8_t>(feather.special_ids, feather.special_ids + 4));
    EXPECT_EQ(0, feather.effect_index);
    EXPECT_EQ(0x02, g_field_game_state->characters[0].equipment[1].effect_index);
    EXPECT_EQ(0x0002, hero.status_flags) << "rebuilt: the charm's flags, the feather's gone with its effect";
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_FALSE(battle().state.over());
    EXPECT_TRUE(g_field_fakes.named("field_start_actor_defeat").empty());
}

TEST_F(BattleActions, AScriptDefeatsARecordAndEndsTheBattleWhenItsSideIsGone) {
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 2);
    // No action is needed for this defeat, so the descriptor stays null. The monster count still
    // falls, 2 to 1 and then to 0 with the second call, and the same end of the battle follows.
    field_battle_defeat_record(21);
    EXPECT_FALSE(target_->meta.active());
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_FALSE(battle().state.over());
    EXPECT_EQ(nullptr, battle().descriptor);
    field_battle_defeat_record(20);
    EXPECT_TRUE(battle().state.over());
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_RESULT));
    g_field_fakes.calls.clear();
    field_battle_defeat_record(99);
    // The four numbers are the diagnostic's status, code and two arguments. A key without a record
    // reports code 104 with the key and starts no event.
    EXPECT_EQ(std::make_tuple(0x8001, 104, 99, -1), diagnostic());
    EXPECT_TRUE(g_field_fakes.calls.empty());
}

TEST_F(BattleActions, TheHandlersAfterTheirDamage) {
    set_attack(5, 80);  // 100 against no armour
    attacker_->state->current_hp.word = 200;
    attacker_->state->maximum_hp = 999;
    target_->race = 4;
    // The helper repeats a handler's roll from the same seed: the first number drawn, modulo the
    // spread, plus the base. The expectations hold only if that roll is the first draw the action
    // makes, which is why the seed is set again before each action.
    const auto roll = [](uint32_t base, uint32_t spread) {
        kesh_native_srand(3);
        return static_cast<int32_t>(kesh_native_rand() % spread + base);
    };
    {
        SCOPED_TRACE("drain: the attacker heals (roll × damage) >> 7");
        ActionDescriptorSpec d = plain();
        d.handler = 1;
        d.params = roll_params(status_params(5, 6, 0), 100, 50);
        const int32_t r = roll(100, 50);
        kesh_native_srand(3);
        EXPECT_EQ(100, damage_of(d));
        // The roll lies between 100 and 149, so the attacker gains between 100 × 100 >> 7 = 78 and
        // 149 × 100 >> 7 = 116 points. From 200 that stays well below its maximum of 999.
        EXPECT_EQ(200u + static_cast<uint32_t>(r * 100 >> 7), attacker_->state->current_hp.value());
        attacker_->state->current_hp.word = 0;
        int32_t result = -1;
        EXPECT_EQ(100, damage_of(d, 1, &result)) << "the target still takes it";
        EXPECT_EQ(FIELD_GUARD_NONE, result);
        EXPECT_EQ(FIELD_ACTION_EVENT_MISS, hit_events().back().second) << "but an attacker down counts a miss";
        // The block that takes its attack from the attacker's hit points needs this 200 again.
        attacker_->state->current_hp.word = 200;
    }
    {
        SCOPED_TRACE("stat change: both stats scaled, with signals");
        ActionDescriptorSpec d = plain();
        d.handler = 2;
        d.params = stat_change_params(status_params(5, 6, 0), 12, 1, 4, 2);
        // Both sides start from a base of 40, so the attacker's 60 is half as much again and the
        // target's 10 is a quarter. The results go to stats, the values in use.
        std::fill(std::begin(attacker_->base_stats), std::end(attacker_->base_stats), 40);
        std::fill(std::begin(target_->base_stats), std::end(target_->base_stats), 40);
        g_field_fakes.calls.clear();
        EXPECT_EQ(100, damage_of(d));
        EXPECT_EQ(60, attacker_->stats[1]);
        EXPECT_EQ(10, target_->stats[2]);
        EXPECT_EQ((std::vector<FieldCall>{{"field_spawn_shared_animation_actor", {20, 159}},
                                          {"field_spawn_shared_animation_actor", {21, 169}}}),
                  g_field_fakes.named("field_spawn_shared_animation_actor"));
        d.kind = 2;  // a kind-2 action changes stats only against a weakness
        // The 10 is a marker: the target has no weakness to the action, so the kind-2 action must
        // leave it, while the damage of 100 is dealt as before.
        attacker_->stats[1] = 10;
        EXPECT_EQ(100, damage_of(d));
        EXPECT_EQ(10, attacker_->stats[1]);
    }
    {
        SCOPED_TRACE("from the attacker's hit points: attack (roll × 200) >> 4 against no defense");
        ActionDescriptorSpec d = plain();
        d.handler = 3;
        d.params = roll_params(0, 4, 3);
        kesh_native_srand(3);
        // The product is formed before the shift, so the three possible rolls 4, 5 and 6 give 800
        // >> 4 = 50, 1000 >> 4 = 62 and 1200 >> 4 = 75.
        const int32_t attack = (static_cast<int32_t>(kesh_native_rand() % 3) + 4) * 200 >> 4;
        kesh_native_srand(3);
        EXPECT_EQ(attack, damage_of(d));
    }
    {
        SCOPED_TRACE("conditional on the race: doubled on a match, with its status");
        ActionDescriptorSpec d = plain();
        d.handler = 4;
        d.params = conditional_params(5, 6, 4, 1, 15, 2, 1);
        EXPECT_EQ(2 * 100 + 0, damage_of(d)) << "attack 200, no armour";
        EXPECT_TRUE(target_->state->flags & 1u << 2);
        // The target's race is 4 and the action now asks for 5. The attack is not doubled, status
        // 3 is not applied, and the diagnostic names the wanted race and then the one found.
        d.params = conditional_params(5, 6, 5, 1, 15, 3, 1);
        EXPECT_EQ(100, damage_of(d));
        EXPECT_EQ(std::make_tuple(0x8003, 5, 4, 0), diagnostic());
        EXPECT_FALSE(target_->state->flags & 1u << 3);
    }
    {
        SCOPED_TRACE("modify: the gauge, the modifier halves and the weaknesses");
        ActionDescriptorSpec d = plain();
        d.handler = 5;
        target_->state->technique_gauge = 90;
        d.params = modify_params(5, 6, 0, 0);
        EXPECT_EQ(100, damage_of(d));
        EXPECT_EQ(0, target_->state->technique_gauge);
        // The third parameter chooses what is replaced: 0 the gauge, 1 the upper half of the
        // modifiers, 2 the lower half and 3 the weaknesses. The value 0x0130 leaves 0x30 because
        // only its low byte is kept for the weaknesses.
        d.params = modify_params(5, 6, 3, 0x0130);
        EXPECT_EQ(100, damage_of(d));
        EXPECT_EQ(0x30, target_->weak_elements);
        target_->modifier_flags = 0;
        d.params = modify_params(5, 6, 1, 0x00AB);
        damage_of(d);
        d.params = modify_params(5, 6, 2, 0x0C00);
        damage_of(d);
        // Each of the two actions replaces its own half and leaves the other, so the order would
        // not matter. Both values keep clear of the top byte, which a hurt target loses.
        EXPECT_EQ(0x00AB0C00u, target_->modifier_flags);
    }
    {
        SCOPED_TRACE("scaling the target's hit points: a hit without damage");
        ActionDescriptorSpec d = plain();
        d.handler = 6;
        d.params = roll_params(0, 8, 1);  // (8 × hp) >> 4: a half
        give_actions(*attacker_, {d});
        target_->state->current_hp.word = 300;
        EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21));
        EXPECT_EQ(150u, hp(5));
        EXPECT_EQ(FIELD_ACTION_EVENT_HURT, hit_events().back().second);
        // From 1 the scaling gives 8 × 1 >> 4 = 0, and the floor of 1 keeps this handler from
        // felling anyone.
        target_->state->current_hp.word = 1;
        EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21));
        EXPECT_EQ(1u, hp(5)) << "never below 1";
    }
    {
        SCOPED_TRACE("none: a miss");
        ActionDescriptorSpec d = plain();
        d.handler = 7;
        EXPECT_EQ(-1, damage_of(d));
        EXPECT_EQ(FIELD_ACTION_EVENT_MISS, hit_events().back().second);
    }
}

TEST_F(BattleActions, OnHitStatusesFollowTheAttackersAbilities) {
    set_attack(5, 80);
    // Each effect has two bytes, the threshold and then the duration in units of 16 frames, so
    // effect 9 starts at byte 18. A threshold of 255 fails only on a roll of exactly 255.
    g_field_on_hit_statuses[2 * 9] = 255;  // effect 9: threshold 255, 3 × 16 frames
    g_field_on_hit_statuses[2 * 9 + 1] = 3;
    attacker_->status_slots[2] = FIELD_ABILITY_ON_HIT_EFFECT + 9;
    kesh_native_srand(4);
    std::vector<bool> applied;
    for (int i = 0; i < 40; ++i) {
        applied.push_back((kesh_native_rand() & 0xFF) < 255);
    }
    // The seed is set again so that the actions meet the same numbers as the list above. This
    // works because each action draws once, for the status; another draw on the way would put the
    // two out of step.
    kesh_native_srand(4);
    for (int i = 0; i < 40; ++i) {
        // The flag has to be cleared each time, or a status left from an earlier blow would hide a
        // roll that failed.
        target_->state->flags = 0;
        target_->state->current_hp.word = 500;
        damage_of(plain());
        EXPECT_EQ(applied[i], (target_->state->flags >> 9 & 1) != 0) << i;
    }
    EXPECT_EQ(48, target_->status_timers[9]);
    target_->state->flags = 0;
    damage_of(plain(16, 2));
    EXPECT_EQ(0u, target_->state->flags & 1u << 9) << "kind 2 brings no on-hit status";
}

TEST_F(BattleActions, TheGolemsCellDetailAddsToThePower) {
    FieldStatusRecord &golem = combatant(2, 2, 2);
    golem.meta.set_kind(FieldStatusRecordMeta::kKindGolem);
    golem.stats[5] = 5;
    golem.power = 80;  // attack 100
    // The golem's descriptors come from the third party script page.
    std::memset(g_field_party_script_pages[2], 0, kFieldPartyScriptPageBytes);
    ByteWriter page;
    // The first four words fill 16 bytes, so the 16 in three of them is the offset of the word 1
    // that stands before the descriptor.
    page.u32le(16).u32le(16).u32le(16).u32le(0).u32le(1).bytes(plain(16).bytes());
    std::memcpy(g_field_party_script_pages[2], page.data().data(), page.size());
    // The blow is the same both times, and only the detail stored under the companion's key
    // differs: with 0 it deals 100, with 2 half as much again. The hit points are refilled because
    // resolve() does not do it.
    for (const auto &[detail, damage] : {std::pair{0, 100}, std::pair{2, 150}}) {
        field_set_script_var(FIELD_BATTLE_COMPANION_KEY, FIELD_BATTLE_VAR_CELL_DETAIL, detail);
        target_->state->current_hp.word = 500;
        EXPECT_EQ(FIELD_GUARD_NONE, resolve(2, 21));
        EXPECT_EQ(static_cast<uint32_t>(500 - damage), hp(5)) << "detail " << detail;
    }
}

TEST_F(BattleActions, TheDebuggingSwitchesTraceOrSpareTheDamage) {
    set_attack(5, 80);
    field_set_script_var(0, FIELD_BATTLE_VAR_TRACE_DAMAGE, 1);
    EXPECT_EQ(100, damage_of(plain()));
    EXPECT_EQ(std::make_tuple(0x8002, 20, 21, 100), diagnostic());
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_UNHURT, 1);
    int32_t result = -1;
    EXPECT_EQ(-1, damage_of(plain(), 1, &result));
    EXPECT_EQ(FIELD_ACTION_EVENT_HURT, hit_events().back().second) << "a hit all the same";
    field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_UNHURT, 0);
    field_set_script_var(0, FIELD_BATTLE_VAR_PARTY_UNHURT, 1);
    // The party's switch does not cover a monster target, so the damage is back to 100.
    EXPECT_EQ(100, damage_of(plain()));
}

TEST_F(BattleActions, AMonstersActionsComeFromItsTemplateWithinTheScenesData) {
    set_attack(5, 80);
    give_actions(*attacker_, {plain(), plain(32)});
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21, 1));
    EXPECT_EQ(300u, hp(5)) << "slot 1: power 32";
    struct Case {
        int32_t slot;
        bool diagnosed;
    };
    // The template has two actions, so slot 2 is the first one past them. It and -1 are reported
    // with code 105, while 23 and 24 are turned down without a report; the result is the same for
    // all four.
    for (const Case c : {Case{2, true}, Case{23, false}, Case{24, false}, Case{-1, true}}) {
        g_game_diagnostic_status = 0;
        EXPECT_EQ(FIELD_GUARD_IGNORED, resolve(20, 21, c.slot)) << c.slot;
        // The code and arguments keep their values from an earlier report, so a case without a
        // diagnostic can compare only the status, which the loop clears.
        EXPECT_EQ(c.diagnosed ? std::make_tuple(0x8001, 105, 20, c.slot) : std::make_tuple(0, 0, 0, 0),
                  c.diagnosed ? diagnostic() : std::make_tuple(int{g_game_diagnostic_status}, 0, 0, 0))
            << c.slot;
    }
    // A count past the scene's data gives no action there.
    MonsterTemplate t;
    t.actions = {plain()};
    // The count claims a million actions while the resource holds one. Slot 0 still works, and
    // slot 5000 passes the count but lies beyond the scene's data, so both limits have to be
    // checked.
    t.action_count = 1000000;
    BattleResource resource;
    resource.templates = {t};
    place_scene_resources({resource.bytes()});
    // Placing new scene resources replaces the ones the attacker's template came from, so its
    // pointer has to be set again before the next action.
    attacker_->template_ = reinterpret_cast<const FieldActorTemplate *>(
        static_cast<const uint8_t *>(field_find_resource(1)) + resource.template_at(0));
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21, 0));
    EXPECT_EQ(FIELD_GUARD_IGNORED, resolve(20, 21, 5000));
    attacker_->template_ = nullptr;
    EXPECT_EQ(FIELD_GUARD_IGNORED, resolve(20, 21, 0)) << "no template";
}

TEST_F(BattleActions, AHandlerOutsideTheTableOrRefusedByTheUnitIsAMiss) {
    set_attack(5, 80);
    ActionDescriptorSpec d = plain();
    d.handler = 8;
    EXPECT_EQ(-1, damage_of(d));
    EXPECT_EQ(std::make_tuple(0x8001, 101, 8, 0), diagnostic());
    EXPECT_EQ(FIELD_ACTION_EVENT_MISS, hit_events().back().second);
    // An empty entry within the table is treated like handler 8 past its end: the same code 101,
    // the handler's number, and a miss.
    g_field_action_handlers[3] = nullptr;
    d.handler = 3;
    EXPECT_EQ(-1, damage_of(d));
    EXPECT_EQ(std::make_tuple(0x8001, 101, 3, 0), diagnostic());
}

TEST_F(BattleActions, TheHeavyBlowsAbilityChangesOnlyThisAttackersCopyOfTheDescriptor) {
    FieldStatusRecord &second = combatant(5, 6, 22);
    second.stats[5] = 5;
    second.power = 80;
    set_attack(5, 80);
    set_defense(0, 0);
    // Only the entry for damage type 3 has armour, so the hit points alone show which type a blow
    // had: type 0 meets no armour and type 3 meets 105.
    target_->equipment_stats[3] = 100;  // armour against damage type 3 only: defense 105
    give_actions(*attacker_, {plain()});
    second.template_ = attacker_->template_;  // the two share one template
    attacker_->status_slots[0] = FIELD_ABILITY_HEAVY_BLOWS;
    // The eight bytes of the shared descriptor are copied before the blow. If the ability wrote
    // its type and power into the template, this comparison would fail and the second attacker
    // would strike with type 3 as well.
    const Bytes before(second.template_->action_bytes(0), second.template_->action_bytes(0) + 8);

    const uint32_t hp_before = hp(5);
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(20, 21));
    EXPECT_EQ(3u, battle().descriptor->damage_type());
    EXPECT_EQ(120, battle().power) << "the power grows by half";
    EXPECT_EQ(hp_before - 98, hp(5)) << "attack 150 against the type-3 armour: 150 - 105 / 2";
    EXPECT_EQ(before, Bytes(second.template_->action_bytes(0), second.template_->action_bytes(0) + 8));
    EXPECT_EQ(FIELD_GUARD_NONE, resolve(22, 21));
    EXPECT_EQ(0u, battle().descriptor->damage_type());
    // The two blows add up: 98 from the first and 100 from the second make 198.
    EXPECT_EQ(hp_before - 198, hp(5)) << "the other attacker keeps type 0: 100 against no armour";
}

TEST_F(BattleActions, APartyMembersActionsComeFromTheBankByCommandWeaponAndSkill) {
    ActionBank bank;
    for (int t = 0; t < 4; ++t) {
        for (uint8_t i = 0; i < 40; ++i) {
            // The power serves as a label, table × 50 + index, so a bound descriptor tells where
            // it came from. The largest, 3 × 50 + 39 = 189, still fits a byte. Tables 0 to 3 hold
            // weapon, technique, spell and command entries.
            ActionDescriptorSpec d = plain(static_cast<uint8_t>(t * 50 + i));  // the power names the entry
            d.handler = 7;
            bank.tables[t].push_back(d);
        }
    }
    const Bytes bytes = bank.bytes();
    std::memcpy(g_field_default_action_bank, bytes.data(), bytes.size());
    SavedMember m;
    m.name = "Hero";
    m.commands = {0x36, 0x4F};
    // A skill code below 0x80 is a technique of the equipped weapon; with the high bit set, the
    // rest picks an instrument. So 3 leads to 24 × 1 + 3 = 27 in the technique table, and 0x81 to
    // instrument 1 with 14 × 2 + 3 = 31 in the spell table.
    m.skills = {3, 0x81, 0x84, 0xFF};
    m.equipment[0] = SavedItem::weapon("Sword", 90, 1, {4, 5, 6, 7, 8, 9});
    m.equipment[0].status_flags = 0x21;
    m.instruments[1] = SavedItem::instrument("Harp", 2, 3, 77);
    member(0, m).power = 90;  // the weapon's power, as the set-up gives it
    struct Case {
        int32_t slot;
        int32_t param;
        int entry;  // table × 50 + index; -1 none
        uint16_t power;
        uint8_t power_flags;
    };
    // For weapon slots an index comes from a weapon byte, and the parameter is added for slot 2: 4
    // + 3 = 7 is found, while 4 + 40 = 44 and 4 - 5 = -1 fall outside the 40 entries and bind
    // nothing. Power and element flags come from the weapon, except for a spell, which takes the
    // instrument's.
    const Case cases[] = {
        {0, 0, 150 + 1, 90, 0x21},   // command 0x36: command entry 1
        {1, 0, 150 + 14, 90, 0x21},  // command 0x4F: 14
        {2, 3, 4 + 3, 90, 0x21},     // weapon byte 2 + the parameter
        {2, 40, -1, 90, 0x21},       // past the weapon table
        {2, -5, -1, 90, 0x21},
        {3, 0, 5, 90, 0x21},         // weapon byte 3
        {4, 0, 50 + 24 + 3, 90, 0x21},  // the sword's technique 3: 24 × type + code
        {5, 0, 100 + 2 * 14 + 3, 77, 0},  // the second instrument's spell, its power, no weapon elements
        {6, 0, -1, 90, 0x21},        // code 0x84: no ninth item record
        {8, 0, 6, 90, 0x21},         // weapon byte 4
        {10, 0, 8, 90, 0x21},        // byte 6
        {11, 0, 150 + 4, 90, 0x21},  // the command table from slot 11
        {7 + 600, 0, -1, 90, 0x21},  // the last table ends with the bank
    };
    for (const Case &c : cases) {
        // The descriptor is cleared first so that one bound by an earlier case cannot be taken for
        // the result of this one.
        battle().descriptor = nullptr;
        const FieldBattleAction action{0, c.slot, c.param, 21, 1};
        field_battle_bind_action(&action, 1);
        const FieldActionDescriptor *d = battle().descriptor;
        if (c.entry < 0) {
            EXPECT_EQ(nullptr, d) << c.slot << " " << c.param;
            continue;
        }
        ASSERT_NE(nullptr, d) << c.slot << " " << c.param;
        EXPECT_EQ(c.entry, d->power) << c.slot << " " << c.param;
        EXPECT_EQ(c.power, battle().power) << c.slot;
        EXPECT_EQ(c.power_flags, battle().power_flags) << c.slot;
    }

    // A bank whose table lies outside it, and the bank's header table of a later table.
    ActionBank broken = bank;
    broken.offsets[ACTION_TABLE_WEAPON] = 5000;
    const Bytes broken_bytes = broken.bytes();
    std::memcpy(g_field_default_action_bank, broken_bytes.data(), broken_bytes.size());
    // Slot 3 bound entry 5 with the whole bank. With the weapon table's offset moved to 5000 the
    // same slot has to bind nothing.
    const FieldBattleAction weapon{0, 3, 0, 21, 1};
    field_battle_bind_action(&weapon, 1);
    EXPECT_EQ(nullptr, battle().descriptor);
}

TEST_F(BattleActions, TheCommandButtonsCodes) {
    ActionBank bank;
    // Seventeen entries are needed because code 0x33 leads to the last one, 16; the codes do not
    // follow the order of the entries.
    for (uint8_t i = 0; i < 17; ++i) {
        bank.tables[ACTION_TABLE_COMMAND].push_back(plain(i));
    }
    const Bytes bytes = bank.bytes();
    std::memcpy(g_field_default_action_bank, bytes.data(), bytes.size());
    struct Case {
        uint8_t code;
        int entry;  // -1 none
        bool diagnosed;
    };
    // Code 0x37 and code 0x40 both bind nothing, but only 0x40 is reported, with code 102, as a
    // command that is not known.
    const Case cases[] = {{0x32, 0, false}, {0x33, 16, false}, {0x34, 15, false}, {0x36, 1, false}, {0x37, -1, false},
                          {0x3E, 2, false}, {0x43, 3, false},  {0x45, 4, false},  {0x4F, 14, false}, {0x40, -1, true}};
    for (const Case &c : cases) {
        SavedMember m;
        m.name = "Hero";
        m.commands = {c.code, 0};
        FieldStatusRecord &hero = member(0, m);
        g_field_fakes.calls.clear();
        g_game_diagnostic_status = 0;
        const FieldBattleAction action{0, 0, 0, 21, 1};
        // Nothing is resolved here: the party event of 0x33 and the counter's step from 5 to 4 for
        // 0x34 come from the binding itself. Binding the same action twice would bring them twice.
        field_battle_bind_action(&action, 1);
        if (c.entry < 0) {
            EXPECT_EQ(nullptr, battle().descriptor) << int{c.code};
        } else {
            ASSERT_NE(nullptr, battle().descriptor) << int{c.code};
            EXPECT_EQ(c.entry, battle().descriptor->power) << int{c.code};
        }
        EXPECT_EQ(c.diagnosed ? std::make_tuple(0x8001, 102, int{c.code}, -1) : std::make_tuple(0, 0, 0, 0),
                  c.diagnosed ? diagnostic() : std::make_tuple(int{g_game_diagnostic_status}, 0, 0, 0));
        EXPECT_EQ(c.code == 0x33 ? 3u : 0u, hit_events().size()) << "the party event first, for 0x33";
        EXPECT_EQ(c.code == 0x34 ? 4 : 5, hero.counter) << "the counter down first, for 0x34";
    }
}

TEST_F(BattleActions, TheTargetTestByGuardSelectorAndSide) {
    give_actions(*attacker_, {plain()});
    struct Case {
        uint8_t selector;
        bool target_ally;
        uint16_t guard;
        int32_t applies;
    };
    // An answer of -1 means the action applies and 0 that it does not. Selector 1 is tried on an
    // ally, 2 and 3 on a target that is not one, and the blocking guard 0x4000 turns down even
    // selector 3.
    const Case cases[] = {{0, false, 0, 0}, {1, true, 0, -1}, {2, false, 0, -1}, {3, false, 0, -1}, {3, false, 0x4000, 0}};
    for (const Case &c : cases) {
        ActionDescriptorSpec d = plain();
        d.target_selector = c.selector;
        give_actions(*attacker_, {d});
        target_->meta.set_ally(c.target_ally);
        target_->meta.set_guard_flags(c.guard);
        const FieldBattleAction action{20, 0, 0, 21, 1};
        // The test that follows takes no arguments and reads the fighters and the descriptor from
        // the battle context, so the action has to be bound first.
        field_battle_bind_action(&action, 1);
        EXPECT_EQ(c.applies, field_action_target_applies()) << int{c.selector};
    }
}

TEST_F(BattleActions, TheActorsHitsResolveWhileTheTargetStandsAndTheSourceIsNotPerforming) {
    set_attack(5, 80);
    give_actions(*attacker_, {plain(), plain(), plain(), plain(32)});
    FieldObjectState &source = g_field_object_states[4];
    FieldObjectState &struck = g_field_object_states[5];
    source.action = 3;
    source.contact.word = 2 << 2;  // a damage scale of 2
    struck.contact.set_targeted(true);
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_contact_hit(&g_field_actors[4], &g_field_actors[5]));
    // Power 32 makes the attack of 100 into 200, and the scale of 2 doubles it to 400, which
    // leaves 100 of the 500.
    EXPECT_EQ(500u - 400u, hp(5)) << "the source's action 3 (power 32), twice";
    EXPECT_FALSE(struck.contact.targeted());
    EXPECT_EQ((std::vector<FieldCall>{{"field_count_chain_hit", {4}}}), g_field_fakes.named("field_count_chain_hit"));

    source.action = 12;  // above 10: action 0
    struck.current_hp.word = 500;
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_contact_hit(&g_field_actors[4], &g_field_actors[5]));
    // Action 0 has power 16, so the blow is 100 × 2 = 200 with the contact's scale still at 2. The
    // next call also leaves 300, but through slot 3 at a scale of 1.
    EXPECT_EQ(300u, hp(5));
    struck.current_hp.word = 500;
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_object_hit(&g_field_actors[4], &g_field_actors[5], 3));
    EXPECT_EQ(300u, hp(5)) << "the given slot, a scale of 1";

    for (const int16_t command : {FIELD_ACTOR_COMMAND_INSTRUMENT, FIELD_ACTOR_COMMAND_TECHNIQUE}) {
        g_field_actors[4].command = command;
        struck.contact.set_targeted(true);
        EXPECT_EQ(0, field_resolve_contact_hit(&g_field_actors[4], &g_field_actors[5]));
        EXPECT_EQ(0, field_resolve_object_hit(&g_field_actors[4], &g_field_actors[5], 0));
        EXPECT_TRUE(struck.contact.targeted()) << "nothing at all while the source performs";
    }
    g_field_actors[4].command = 0;
    // A fallen target is handled unlike a performing source: the blow is dropped in both cases,
    // but here the targeted mark is taken off, while above it had to stay.
    struck.current_hp.word = 0;
    g_field_fakes.calls.clear();
    EXPECT_EQ(0, field_resolve_contact_hit(&g_field_actors[4], &g_field_actors[5]));
    EXPECT_FALSE(struck.contact.targeted());
    EXPECT_TRUE(g_field_fakes.named("field_count_chain_hit").empty()) << "a fallen target is not resolved";
}

TEST_F(BattleActions, CollectedTargetsEachTakeOneAction) {
    set_attack(5, 80);
    give_actions(*attacker_, {plain(), plain(8)});
    combatant(5, 6, 22);
    combatant(6, 7, 23);
    FieldObjectState &source = g_field_object_states[4];
    source.action = 1;
    // Of the four places only the first leads to damage, and power 8 makes it 50. The others are
    // passed over without ending the walk through the list, since object 7 in the last place still
    // loses its mark.
    source.targets[0] = 5;
    source.targets[1] = 6;   // no hit test
    source.targets[2] = 40;  // no such object
    source.targets[3] = 7;   // fallen
    // The count is a claim and not a bound: the walk has to stop at the 13 places, and the count
    // is set to 0 afterwards so that the same targets are not struck again.
    source.contact.set_target_count(200);  // more than the 13 places
    g_field_object_states[6].contact.word = FieldContactWord::kNoHitTestBit | FieldContactWord::kTargetedBit;
    g_field_object_states[7].current_hp.word = 0;
    g_field_object_states[7].contact.set_targeted(true);
    field_resolve_collected_hits(4);
    EXPECT_EQ(450u, hp(5));
    EXPECT_EQ(500u, hp(6));
    EXPECT_FALSE(g_field_object_states[6].contact.targeted());
    EXPECT_FALSE(g_field_object_states[7].contact.targeted());
    EXPECT_EQ(0u, source.contact.target_count());
}

TEST_F(BattleActions, AStruckActorReactsUnlessWhatItDoesKeepsItFromIt) {
    struct Case {
        const char *name;
        int object;
        int16_t command;
        uint8_t action;
        uint32_t flags;
        bool reacts;
    };
    // While acting, action 2 allows a reaction and action 5 does not, unless flag 0x40 opens the
    // actor to hits. Recovering from action 11 and performing keep it from reacting too.
    const Case cases[] = {
        {"idle", 5, 0, 0, 0, true},
        {"playing an instrument", 5, FIELD_ACTOR_COMMAND_INSTRUMENT, 0, 0, false},
        {"in a technique", 5, FIELD_ACTOR_COMMAND_TECHNIQUE, 0, 0, false},
        {"acting with action 2", 5, FIELD_ACTOR_COMMAND_ACTION, 2, 0, true},
        {"acting with action 5", 5, FIELD_ACTOR_COMMAND_ACTION, 5, 0, false},
        {"recovering from action 11", 5, FIELD_ACTOR_COMMAND_RECOVER, 11, 0, false},
        {"acting with action 5 but open to hits", 5, FIELD_ACTOR_COMMAND_ACTION, 5, 0x40, true},
    };
    for (const Case &c : cases) {
        g_field_fakes.calls.clear();
        g_field_actors[c.object].command = c.command;
        g_field_object_states[c.object].action = c.action;
        g_field_object_states[c.object].flags = c.flags;
        EXPECT_EQ(0, field_register_actor_hit(21, 7)) << c.name;
        EXPECT_EQ(c.reacts ? 1u : 0u, g_field_fakes.named("field_start_actor_hit_reaction").size()) << c.name;
        // The struck flag is set even when no reaction starts, so the flag alone does not tell
        // whether the actor reacted.
        EXPECT_TRUE(g_field_object_states[c.object].flags & 0x10000000u) << c.name;
    }
    EXPECT_EQ(-1, field_register_actor_hit(99, 0));

    // The hero's hits are counted; party members show the hit, a boss shakes its panel.
    combatant(0, 0, 0);
    g_field_game_state->hero_hits_taken = 4;
    field_register_actor_hit(0, 0);
    EXPECT_EQ(5, g_field_game_state->hero_hits_taken);
    EXPECT_EQ(5, g_field_player_records[0].hit_state);
    // A count of -1 is left as it is, where adding one would turn it into 0.
    g_field_game_state->hero_hits_taken = -1;
    field_register_actor_hit(0, 0);
    EXPECT_EQ(-1, g_field_game_state->hero_hits_taken);
    g_field_boss_hud_shake_frame = 0;
    g_field_object_states[5].hp_display.word = FieldValueWord::kBossBit;
    field_register_actor_hit(21, 0);
    EXPECT_EQ(5, g_field_boss_hud_shake_frame);
}

TEST_F(BattleActions, ThePlaceLabelsFollowTheGuest) {
    ByteWriter labels;
    labels.u16le(9).u16le(0);
    for (uint16_t group = 0; group < 4; ++group) {  // group g's three labels at 100 + 10 g + i
        for (uint16_t i = 0; i < 3; ++i) {
            labels.u16le(static_cast<uint16_t>(100 + 10 * group + i));
        }
    }
    labels.fill(200, 0x41);
    const Bytes resource = labels.take();
    place_scene_resources({resource});
    const auto *base = static_cast<const uint8_t *>(field_find_resource(9)) + 4;
    SavedGameLayout &saved = *g_field_game_state;
    struct Case {
        const char *name;
        uint8_t name_byte, type, variant;
        int32_t guest;
        int group;  // -1: no labels
    };
    // A name byte of 0 means there is no second member, and the type and variant are then not
    // looked at: the first case has those of guest 1 and still gets group 0. Variant 1 gets group
    // 2, so its labels lie at 120, 121 and 122 past the base.
    const Case cases[] = {
        {"no second member", 0, 2, 1, 0, 0},
        {"a second member who is no guest", 'A', 1, 1, 0, 0},
        {"guest 1", 'A', 2, 1, 1, 2},
        {"guest 200, whose group lies past the resource", 'A', 2, 200, 1, -1},
    };
    for (const Case &c : cases) {
        saved.characters[1].name[0] = c.name_byte;
        saved.characters[1].info.actions.type = c.type;
        saved.characters[1].info.actions.variant = c.variant;
        field_select_coordinate_labels();
        // The guest is noted even when its labels cannot be found: variant 200 still counts as a
        // guest while all three labels are null.
        EXPECT_EQ(c.guest, g_field_party_has_guest) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.group < 0 ? nullptr : base + 100 + 10 * c.group + i, g_field_coordinate_labels[i]) << c.name;
        }
    }
    place_scene_resources({scene_resource(2, {})});
    saved.characters[1].name[0] = 0;
    field_select_coordinate_labels();
    EXPECT_EQ(nullptr, g_field_coordinate_labels[0]) << "no labels resource";
}

}  // namespace
}  // namespace kesh::test
