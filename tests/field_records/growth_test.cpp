// Experience, levels and growth: the experience a level needs, level-ups by the weapon or a pet's growth
// bytes against a Python model (tests/field_records/growth_model.py), battle experience and its sharing,
// stored pets' level-ups, the reset to a level and the stat increase.
#include "tests/field_records/party_fixture.h"

#include "game/src/overlays/field/records/battle_context.h"
#include "tests/support/run_program.h"

#include <vector>

namespace kesh::test {
namespace {

using Growth = PartyTest;

// A stat made of points alone. Four points make one of the bare stat, rounded down: 31 points give
// 7.
FieldStat stat_of(uint32_t points) {
    FieldStat s{};
    s.set_points(points);
    return s;
}

TEST_F(Growth, EachLevelNeedsItsExperienceAndLevel99NeedsNone) {
    // The model prints one number for each of the levels 1..98, hence the 98.
    const std::vector<int32_t> expected = model_numbers(KESH_PYTHON3, "tests/field_records/growth_model.py", "0 need");
    ASSERT_EQ(98u, expected.size());
    std::vector<int32_t> got;
    FieldCharacterRecord &hero = game().characters[0];
    for (uint32_t level = 1; level <= 98; ++level) {
        hero.progress.set_level(level);
        got.push_back(field_get_next_level_experience(0));
    }
    EXPECT_EQ(expected, got);
    hero.progress.set_level(99);
    hero.progress.set_experience(1234);
    // At level 99 the call returns the experience already held, so nothing remains to be earned.
    // Slot 3 is past the three characters and gives 0.
    EXPECT_EQ(1234, field_get_next_level_experience(0));
    EXPECT_EQ(0, field_get_next_level_experience(3));
}

TEST_F(Growth, TheLevelStopsAt99) {
    FieldCharacterRecord &hero = game().characters[0];
    hero.progress.set_level(98);
    // Exactly the total that level 98 needs: 98 * (25 * 99 - 35) = 239120. The needs are running
    // totals, not amounts per level.
    hero.progress.set_experience(239'120);
    // -1 reports a level gained and 0 none. The second argument asks for the level-up animation,
    // recorded below for slot 0.
    EXPECT_EQ(-1, field_try_character_level_up(0, 1));
    EXPECT_EQ(99u, hero.progress.level());
    EXPECT_EQ((std::vector<FieldCall>{{"field_spawn_shared_animation_actor", {0, 35}}}),
              g_field_fakes.named("field_spawn_shared_animation_actor"));
    hero.progress.set_experience(9'999'999);
    const SavedGameLayout before = game();
    EXPECT_EQ(0, field_try_character_level_up(0, 1));
    // Compares the whole record, so any field touched at level 99 would show.
    EXPECT_EQ(0, std::memcmp(&before.characters[0], &hero, sizeof hero)) << "no growth at 99";
    hero.progress.set_level(150);  // a damaged save's level
    // The level is brought back to 99 although the call returns 0, for no level was gained.
    EXPECT_EQ(0, field_try_character_level_up(0, 0));
    EXPECT_EQ(99u, hero.progress.level());
}

TEST_F(Growth, StatPointsStopAt396AndHitPointsGrowByTheBareStat4) {
    std::array<uint32_t, 16> growth{};
    // The word holds eight 4-bit gains, one for each stat, so all ones give each stat 15 points.
    growth[3] = 0xFFFFFFFF;  // 15 points a stat
    write_level_tables({}, growth);
    struct Case {
        uint32_t stat4_points;  // after the growth
        uint16_t hp;
        uint16_t hp_after;
    };
    // Stats grow before hit points, so each case starts 15 points short of the stat it means to
    // test. Hit points gain 5 plus half of the bare stat beyond 5, rounded down: stat 6 still
    // gives 5, stat 7 gives 6, stat 99 gives 5 + 47 = 52. 990 + 52 stops at 999.
    const Case cases[] = {{5 * 4 - 15, 100, 105}, {6 * 4 - 15, 100, 105}, {7 * 4 - 15, 100, 106},
                          {99 * 4 - 15, 100, 152}, {99 * 4 - 15, 990, 999}};
    for (const Case &c : cases) {
        // Starts each case from a fresh party, so the growth of the last one does not carry over.
        // The tables and the hero are then written after it.
        SetUp();
        write_level_tables({}, growth);
        FieldCharacterRecord &hero = game().characters[0];
        hero.equipment[0].info.set_item_type(3);
        hero.progress.set_level(1);
        hero.progress.set_experience(15);
        hero.hp = c.hp;
        hero.stats[0] = stat_of(395);
        hero.stats[4] = stat_of(c.stat4_points);
        ASSERT_EQ(-1, field_try_character_level_up(0, 0));
        EXPECT_EQ(396u, hero.stats[0].points()) << "395 + 15";
        EXPECT_EQ(c.hp_after, hero.hp) << c.stat4_points;
    }
}

TEST_F(Growth, AWeaponTypePastTheGrowthTableGrowsHitPointsAlone) {
    std::array<uint32_t, 16> growth;
    // A point for each stat in all 16 entries: were type 40 wrapped or cut to a valid entry, stat
    // 4 would rise above 40 points.
    growth.fill(0x11111111);
    write_level_tables({}, growth);
    FieldCharacterRecord &hero = game().characters[0];
    hero.equipment[0].info.set_item_type(40);
    hero.progress.set_level(1);
    hero.progress.set_experience(15);
    hero.hp = 10;
    hero.stats[4] = stat_of(40);
    ASSERT_EQ(-1, field_try_character_level_up(0, 0));
    EXPECT_EQ(40u, hero.stats[4].points());
    EXPECT_EQ(17, hero.hp) << "bare stat 10: 5 + 5 / 2";
}

// Runs the model's awards on the hero (a weapon) or on a pet companion, one level at a time.
void check_against_model(const std::string &mode, int seed) {
    const std::vector<int32_t> n = model_numbers(KESH_PYTHON3, "tests/field_records/growth_model.py",
                                                 std::to_string(seed) + " " + mode);
    size_t at = 0;
    // Reads the model's output in order, one number a call, so the reads below must keep the
    // script's order exactly. at() throws when the numbers run out.
    const auto next = [&] { return n.at(at++); };
    SavedGameLayout &game = *g_field_game_state;
    const bool pet = mode == "pet";
    const int slot = pet ? 2 : 0;
    FieldCharacterRecord &member = game.characters[slot];
    PetRecord &stored = game.pets[1];
    if (pet) {
        for (FieldGrowth &g : stored.stat_growth) {
            g.byte = static_cast<uint8_t>(next());
        }
        for (FieldGrowth &g : stored.total_growth) {
            g.byte = static_cast<uint8_t>(next());
        }
        stored.extra_growth.word = static_cast<uint32_t>(next());
        member.info.set_type(3);
        game.joined_pet = 1;
        stored.name[0] = 'P';
        member.equipment[0].name[0] = 'W';
        // As the companion was loaded: the pet's power on its weapon, its totals on its first armor.
        stored.power = member.equipment[0].derived.weapon.power = static_cast<uint16_t>(next());
        member.equipment[1].name[0] = 'A';
        member.equipment[1].info.set_category(FIELD_ITEM_CATEGORY_ARMOR);
        for (size_t k = 0; k < 4; ++k) {
            stored.equipment_totals[k] = member.equipment[1].derived.values[k] = static_cast<uint16_t>(next());
        }
        // Must follow the equipment writes: it carries the weapon's power and the armor's totals
        // into the member's own fields, which are compared after each level.
        field_refresh_equipment_stats(&member);
    } else {
        std::array<uint32_t, 16> growth{};
        growth[FIELD_WEAPON_SPEAR] = static_cast<uint32_t>(next());
        write_level_tables({}, growth);
        member.equipment[0].info.set_item_type(FIELD_WEAPON_SPEAR);
    }
    for (FieldStat &s : member.stats) {
        s = stat_of(static_cast<uint32_t>(next()));
    }
    member.hp = static_cast<uint16_t>(next());
    member.progress.set_level(1);
    member.progress.set_experience(0);
    // From here the model gives a count of awards; each award is an amount and the levels it
    // brings, and each level lists the level, eight stats and the hit points, then for a pet its
    // power and four totals.
    const int32_t awards = next();
    int levels_checked = 0;
    for (int a = 0; a < awards; ++a) {
        const int64_t amount = next();
        const int32_t levels = next();
        // Added in 64 bits before the limit is applied, so a large award cannot wrap.
        member.progress.set_experience(static_cast<uint32_t>(std::min<int64_t>(member.progress.experience() + amount, 9'999'999)));
        for (int l = 0; l < levels; ++l) {
            // One call gains one level, even when the experience covers several. A failure leaves
            // this helper only, not the test that called it.
            ASSERT_EQ(-1, field_try_character_level_up(slot, 0)) << mode << " award " << a;
            EXPECT_EQ(static_cast<uint32_t>(next()), member.progress.level());
            for (uint32_t k = 0; k < 8; ++k) {
                EXPECT_EQ(static_cast<uint32_t>(next()), member.stats[k].points()) << mode << " level " << member.progress.level() << " stat " << k;
            }
            EXPECT_EQ(next(), member.hp) << mode << " level " << member.progress.level();
            if (pet) {
                EXPECT_EQ(next(), member.power);
                for (size_t k = 0; k < 4; ++k) {
                    // Read once and compared twice: the companion and its stored record must grow
                    // together.
                    const int32_t total = next();
                    EXPECT_EQ(total, member.equipment_totals[k]);
                    EXPECT_EQ(total, stored.equipment_totals[k]);
                }
                EXPECT_EQ(member.progress.level(), stored.progress.level());
                EXPECT_EQ(member.hp, stored.hp);
                EXPECT_EQ(member.power, stored.power);
            }
            ++levels_checked;
        }
        // The award's levels are used up, so one more call must find the next need unmet.
        EXPECT_EQ(0, field_try_character_level_up(slot, 0)) << mode << " award " << a << ": no more levels";
    }
    EXPECT_EQ(99u, member.progress.level());
    EXPECT_EQ(98, levels_checked);
    // A surplus number would mean that the model and these reads had drifted apart.
    EXPECT_EQ(n.size(), at);
}

TEST_F(Growth, ACharacterLevelledTo99FollowsTheModel) {
    for (const int seed : {1, 2, 3}) {
        SetUp();
        check_against_model("weapon", seed);
    }
}

TEST_F(Growth, APetCompanionLevelledTo99FollowsTheModel) {
    // Each seed gives the pet other growth bytes, stats and awards, and each run starts from a
    // fresh party.
    for (const int seed : {1, 2, 3}) {
        SetUp();
        check_against_model("pet", seed);
    }
}

TEST_F(Growth, APetCompanionWithoutItsRecordGrowsHitPointsAlone) {
    FieldCharacterRecord &member = game().characters[2];
    member.info.set_type(3);
    // No pet record answers to 7. The level is still gained and the diagnostic names the missing
    // pet, but there are no growth bytes to apply: 28 points are a bare 7, so hit points gain 5 +
    // 1.
    game().joined_pet = 7;
    member.progress.set_level(1);
    member.progress.set_experience(15);
    member.stats[4] = stat_of(28);
    member.hp = 50;
    ASSERT_EQ(-1, field_try_character_level_up(2, 0));
    EXPECT_EQ(std::make_tuple(0x8001, 121, 7, 0), diagnostic());
    EXPECT_EQ(28u, member.stats[4].points());
    EXPECT_EQ(56, member.hp);
}

// Sets up a battle with three standing members, where slot, record id and object key are the same
// number.
class BattleExperience : public PartyTest {
protected:
    void SetUp() override {
        PartyTest::SetUp();
        std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
        for (FieldStatusRecord &r : g_field_battle_context.records) {
            // A zeroed record would carry id 0 and pass for the hero's, so unused ones get 255
            // before the first three are given ids.
            r.meta.set_id(255);
        }
        g_field_battle = &g_field_battle_context;
        for (int k = 0; k < 3; ++k) {
            FieldCharacterRecord &c = game().characters[k];
            c.name[0] = 'A' + k;
            c.progress.set_level(1);
            g_field_battle_context.records[k].meta.set_id(k);
            g_field_object_states[k].key = k;
            g_field_object_states[k].current_hp.word = 10;
        }
        // Variant 4 makes member 1 the guest whose experience is also kept in words[104 + 4].
        game().characters[1].info.actions.variant = 4;
    }
    // Marks the record so that an award to its member is split among the party.
    static void shared(int record) { g_field_battle_context.records[record].status_flags |= 0x0004; }
    static uint32_t experience(int k) { return game().characters[k].progress.experience(); }
};

TEST_F(BattleExperience, AnAwardGoesToItsMemberAndTheGuestsCarriedWord) {
    field_award_experience(1, 10);
    EXPECT_EQ(std::make_tuple(0u, 10u, 0u), std::make_tuple(experience(0), experience(1), experience(2)));
    EXPECT_EQ(10, game().words[104 + 4]);
    EXPECT_EQ(1u, game().characters[1].progress.level()) << "10 is below need(1)";
    // 10 + 5 = 15 is exactly need(1), so reaching the need is enough for the level.
    field_award_experience(1, 5);
    EXPECT_EQ(2u, game().characters[1].progress.level());
    EXPECT_EQ((std::vector<FieldCall>{{"field_spawn_shared_animation_actor", {1, 35}}}),
              g_field_fakes.named("field_spawn_shared_animation_actor"));
    // Slots outside 0..2 must change nobody.
    field_award_experience(3, 100);
    field_award_experience(-1, 100);
    EXPECT_EQ(std::make_tuple(0u, 15u, 0u), std::make_tuple(experience(0), experience(1), experience(2)));
}

TEST_F(BattleExperience, ASharedAwardSplitsAmongTheStandingMembers) {
    struct Case {
        const char *name;
        int32_t amount;
        std::array<uint32_t, 3> start;
        int fallen;  // a member whose object has no hit points, -1 none, 3: member 2 has no object
        std::array<uint32_t, 3> after;
    };
    // The share is the amount divided by the members standing, with the remainder dropped: 10 / 3
    // = 3. A share of 0 is raised to 1, and a member's total stops at 9999999.
    const Case cases[] = {
        {"10 among three", 10, {0, 0, 0}, -1, {3, 3, 3}},
        {"2 among three: never 0", 2, {0, 0, 0}, -1, {1, 1, 1}},
        {"10 among two standing", 10, {0, 0, 0}, 2, {5, 5, 0}},
        {"a member without a field object", 10, {0, 0, 0}, 3, {5, 5, 0}},
        {"one member at the limit", 30, {9'999'995, 0, 0}, -1, {9'999'999, 10, 10}},
    };
    for (const Case &c : cases) {
        SetUp();
        for (int k = 0; k < 3; ++k) {
            game().characters[k].progress.set_level(99);  // no level-ups in the way
            game().characters[k].progress.set_experience(c.start[k]);
        }
        if (c.fallen == 3) {
            // The record for member 2 remains, so this tests a failed object lookup apart from an
            // object with no hit points.
            g_field_object_states[2].key = 99;  // no object holds key 2
        } else if (c.fallen >= 0) {
            g_field_object_states[c.fallen].current_hp.word = 0;
        }
        shared(0);
        field_award_experience(0, c.amount);
        EXPECT_EQ(c.after, (std::array<uint32_t, 3>{experience(0), experience(1), experience(2)})) << c.name;
        EXPECT_EQ(static_cast<int32_t>(c.after[1]), game().words[104 + 4]) << c.name << ": the guest's word";
    }
}

TEST_F(BattleExperience, GrazingPetsTakeAnEighthOfTheHerosAward) {
    for (int p : {0, 3}) {
        game().pets[p].name[0] = 'P';
        game().pets[p].status.set_grazing(true);
    }
    game().pets[1].name[0] = 'Q';  // not grazing
    // 80 / 8 = 10 would take this pet to 10000000, one past the limit.
    game().pets[3].progress.set_experience(9'999'990);
    field_award_experience(0, 7);
    EXPECT_EQ(0u, game().pets[0].progress.experience()) << "7 / 8 = 0";
    field_award_experience(0, 80);
    EXPECT_EQ(10u, game().pets[0].progress.experience());
    EXPECT_EQ(0u, game().pets[1].progress.experience());
    EXPECT_EQ(9'999'999u, game().pets[3].progress.experience());
    field_award_experience(2, 800);
    EXPECT_EQ(10u, game().pets[0].progress.experience()) << "only the hero's awards";
}

TEST_F(Growth, AStoredPetLevelsUpByItsGrowthBytes) {
    PetRecord &pet = game().pets[2];
    pet.name[0] = 'P';
    pet.progress.set_level(1);
    // 80 is need(2) = 2 * (25 * 3 - 35). Unlike the party's call, a single call here takes all the
    // levels earned.
    pet.progress.set_experience(80);  // two levels
    for (FieldGrowth &g : pet.stat_growth) {
        g.set_rate(2);
        g.set_accumulator(5);
    }
    pet.stats[4] = stat_of(24);
    pet.hp = 40;
    pet.extra_growth.set_rate(3);
    pet.extra_growth.set_accumulator(9);
    pet.extra_growth.set_price_growth(40);
    pet.extra_growth.set_sale_price(0xFFF0);
    pet.total_growth[1].set_rate(7);
    pet.total_growth[1].set_accumulator(2);
    pet.status.set_pending_effects(0x123456);
    pet.status.set_applied_effects(5);
    field_apply_pet_level_ups(2);
    EXPECT_EQ(3u, pet.progress.level());
    EXPECT_EQ(24u + 5 + 2, pet.stats[4].points()) << "the accumulator, then the rate";
    EXPECT_EQ((24u + 5 + 2) / 4, pet.stats[4].effective());
    // The stat grows first: 24 + 5 = 29 points are a bare 7 and give 6. Taken before the growth,
    // 24 points would be a bare 6 and give 5.
    EXPECT_EQ(40 + 6 + 6, pet.hp) << "bare stat 7 at both levels";
    EXPECT_EQ(1, pet.power) << "9 carries; then (9 mod 8) + 3 = 4, which does not";
    EXPECT_EQ(1, pet.equipment_totals[1]) << "2, then 2 + 7 = 9 carries on the second level";
    // 0xFFF0 is 16 short of the field's size, so the first gain of 40 would already wrap to a low
    // price.
    EXPECT_EQ(0xFFFFu, pet.extra_growth.sale_price()) << "the price stops at its field's top";
    // The level-up sets all 24 pending bits and clears the applied ones, whatever they held
    // before.
    EXPECT_EQ(0xFFFFFFu, pet.status.pending_effects());
    EXPECT_EQ(0u, pet.status.applied_effects());

    PetRecord &none = game().pets[0];
    none.progress.set_experience(0);
    none.name[0] = 'N';
    const PetRecord before = none;
    field_apply_pet_level_ups(0);
    EXPECT_EQ(0, std::memcmp(&before, &none, sizeof none)) << "no experience: left alone";
    // Pet 5 was given no name, so there is no pet to level: the call reports its index and
    // returns.
    field_apply_pet_level_ups(5);
    EXPECT_EQ(std::make_tuple(0x8001, 499, 5, 0), diagnostic());
}

TEST_F(Growth, TheResetBuildsEverySlotBackUpToTheLevel) {
    std::array<uint32_t, 16> growth{};
    // The fifth 4-bit field from the low end belongs to stat 4.
    growth[0] = 0x00010000;  // stat 4 gains one point a level
    write_level_tables({}, growth);
    for (FieldCharacterRecord &c : game().characters) {
        c.progress.set_level(60);
        c.hp = 700;
    }
    // Each slot restarts at level 1 with 20 points a stat and 50 hit points, then gains four
    // levels, so the old level 60 and 700 hit points leave no trace.
    field_reset_party_to_level(5);
    for (int k = 0; k < 3; ++k) {
        const FieldCharacterRecord &c = game().characters[k];
        EXPECT_EQ(5u, c.progress.level()) << k;
        EXPECT_EQ(static_cast<uint32_t>(4 * (25 * 5 - 35)), c.progress.experience()) << "need(4)";
        EXPECT_EQ(24u, c.stats[4].points());
        EXPECT_EQ(20u, c.stats[0].points());
        // Stat 4 goes 21, 22, 23, 24 points. The last is a bare 6, whose one point beyond 5 halves
        // to 0, so all four levels give 5.
        EXPECT_EQ(50 + 5 + 5 + 5 + 5, c.hp) << "bare stats 5, 5, 5, 6";
    }
    EXPECT_EQ(12u, g_field_fakes.named("field_spawn_shared_animation_actor").size()) << "four level-ups a slot, shown";
}

TEST_F(Growth, TheStatIncreaseCountsHalfBeyondFive) {
    // Bit 0 halves the increase beyond 5: 11 gives 5 + 6 / 2 = 8, while flags 0 add all 11. Bit 1
    // stops the result at 999: 990 + 5 + 15 / 2 is 1002 without it.
    const std::tuple<int32_t, int32_t, int32_t, int32_t> cases[] = {
        {100, 11, 1, 108}, {100, 5, 1, 105}, {990, 20, 3, 999}, {990, 20, 1, 1002}, {100, 11, 0, 111}, {100, 6, 1, 105},
    };
    for (const auto &[value, increase, flags, result] : cases) {
        EXPECT_EQ(result, field_add_stat_increase(value, increase, flags)) << value << " " << increase << " " << flags;
    }
}

}  // namespace
}  // namespace kesh::test
