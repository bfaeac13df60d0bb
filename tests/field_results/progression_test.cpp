// The party's growth after a battle: the proficiency steps, the ability and technique rules, and rules or
// saved bytes that name something outside the tables.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "tests/field_results/results_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace results_test {
namespace {

// Each check builds a small party, its proficiencies and a few unlock rules in the fixture's
// zeroed save, runs field_advance_ability_progression once, then reads the save and the list of
// new unlocks. The pass raises proficiencies before it tries the technique rules, so a value set
// here can count as one higher by then. Rules a test leaves alone keep the fixture's defaults,
// which cannot be met. The step is one unless a test sets g_field_last_actor_multi_image, which
// SetUp clears.
class Progression : public ResultsTest {
protected:
    // Copies only the first g_field_progression_unlock_count entries, so whatever lies past the
    // count never reaches a comparison.
    std::vector<uint16_t> unlocks() const {
        return {g_field_progression_unlocks, g_field_progression_unlocks + g_field_progression_unlock_count};
    }
    // The bits are packed 32 to a word: ability 95 is bit 31 of word 2.
    bool ability(uint32_t bit) { return (saved().ability_bits[bit / 32] >> (bit % 32) & 1) != 0; }
    // A prerequisite needs both halves, the learnt bit and enough proficiency, so both are set
    // together.
    void learn(uint32_t bit, uint8_t proficiency) {
        saved().ability_bits[bit / 32] |= 1u << (bit % 32);
        saved().ability_proficiency[bit] = proficiency;
    }
};

TEST_F(Progression, ProficienciesRiseByOneOrByFourAfterAManyImagedSceneAndStopAtAHundred) {
    struct Case {
        int32_t multi_image;
        uint8_t before, after;
    };
    // The cap cuts a step short: 97 + 4 would be 101 and ends at 100, while 95 + 4 gives 99 in
    // full.
    const Case cases[] = {{0, 99, 100}, {0, 100, 100}, {0, 0, 1}, {1, 95, 99}, {1, 97, 100}, {1, 100, 100}};
    for (const Case &c : cases) {
        // A fresh save for each case, so growth and unlocks of the case before cannot carry over.
        SetUp();
        member(0, 0, FIELD_WEAPON_AXE);
        // Commands are ability numbers and index ability_proficiency directly; both slots are
        // filled to show that each one grows.
        saved().characters[0].info.actions.commands[0] = 7;
        saved().characters[0].info.actions.commands[1] = 9;
        saved().weapon_proficiency[FIELD_WEAPON_AXE] = c.before;
        saved().ability_proficiency[7] = c.before;
        saved().ability_proficiency[9] = c.before;
        g_field_last_actor_multi_image = c.multi_image;
        field_advance_ability_progression();
        const std::string which = std::to_string(c.before) + (c.multi_image ? " by 4" : " by 1");
        EXPECT_EQ(c.after, saved().weapon_proficiency[FIELD_WEAPON_AXE]) << which;
        EXPECT_EQ(c.after, saved().ability_proficiency[7]) << which;
        EXPECT_EQ(c.after, saved().ability_proficiency[9]) << which;
    }
}

TEST_F(Progression, OnlyThePlayersOwnActiveMembersGrowAndCommandsPastTheTableAreSkipped) {
    member(0, 1, FIELD_WEAPON_SPEAR);
    member(1, 2, FIELD_WEAPON_BOW);  // a guest
    member(2, 0, 11);                // no weapon type
    g_field_player_records[2].head.flags = 0;
    // The table's last entry is 87, so this command still grows.
    saved().characters[0].info.actions.commands[0] = 87;
    saved().characters[0].info.actions.commands[1] = 88;  // one past the proficiency table
    saved().characters[1].info.actions.commands[0] = 3;
    field_advance_ability_progression();
    EXPECT_EQ(1, saved().weapon_proficiency[FIELD_WEAPON_SPEAR]);
    EXPECT_EQ(0, saved().weapon_proficiency[FIELD_WEAPON_BOW]) << "a guest does not grow";
    EXPECT_EQ(1, saved().ability_proficiency[87]);
    EXPECT_EQ(0, saved().ability_proficiency[3]);
    EXPECT_EQ(0, saved().weapon_proficiency[FIELD_WEAPON_KNIFE]) << "command 88 would land on the knife's proficiency";
}

// A rule is two pairs of ability and least proficiency, then the ability it grants; 255 in a pair
// means no prerequisite. The least value itself is enough: ability 10 stands at 50 and rule 0 asks
// for 50. A minimum of 0 still needs the ability learnt, which is why rule 2 fails.
TEST_F(Progression, AnAbilityRuleHoldsWhenBothPrerequisitesAreLearntWellEnoughOrAbsent) {
    member(0);
    learn(10, 50);
    learn(11, 20);
    g_field_ability_unlock_rules[0] = {{{10, 50}, {255, 0}}, 40};  // holds
    g_field_ability_unlock_rules[1] = {{{10, 50}, {11, 21}}, 41};  // 11 not practised enough
    g_field_ability_unlock_rules[2] = {{{12, 0}, {255, 0}}, 42};   // 12 not learnt
    g_field_ability_unlock_rules[3] = {{{10, 1}, {11, 20}}, 10};   // already learnt
    g_field_ability_unlock_rules[4] = {{{255, 0}, {255, 0}}, 95};  // the last bit
    field_advance_ability_progression();
    // Rows follow the order of the rules. Rule 3 has its prerequisites met, yet ability 10 gets no
    // row because it was known before.
    EXPECT_EQ((std::vector<uint16_t>{40, 95}), unlocks());
    EXPECT_TRUE(ability(40));
    EXPECT_FALSE(ability(41));
    EXPECT_FALSE(ability(42));
    EXPECT_TRUE(ability(95));
}

// A technique rule has four prerequisite pairs, a byte with the technique word in its high four
// bits and the weapon type in its low four, the technique's bit in that word, and the least weapon
// proficiency.
TEST_F(Progression, ATechniqueGoesToTheFirstMemberHoldingItsWeaponWellEnough) {
    member(0, 0, FIELD_WEAPON_SWORD);
    member(1, 0, FIELD_WEAPON_HAMMER);
    learn(5, 30);
    saved().weapon_proficiency[FIELD_WEAPON_HAMMER] = 40;
    saved().weapon_proficiency[FIELD_WEAPON_SWORD] = 9;
    const uint8_t hammer_word_3 = (3 << 4) | FIELD_WEAPON_HAMMER;
    g_field_technique_unlock_rules[0] = {{{5, 30}, {255, 0}, {255, 0}, {255, 0}}, hammer_word_3, 7, 40};
    // The top bit of the result marks a silent unlock and the low seven bits are the technique:
    // -128 + 9 is the byte 0x89, bit 9.
    g_field_technique_unlock_rules[1] = {{{5, 30}, {255, 0}, {255, 0}, {255, 0}}, hammer_word_3, -128 + 9, 0};
    g_field_technique_unlock_rules[2] = {{{5, 31}, {255, 0}, {255, 0}, {255, 0}}, hammer_word_3, 10, 0};
    // The sword starts at 9 and the rule asks for 10, so it holds only because growth comes first.
    g_field_technique_unlock_rules[3] = {{{255, 0}, {255, 0}, {255, 0}, {255, 0}}, FIELD_WEAPON_SWORD, 4, 10};
    field_advance_ability_progression();
    // The hammer's proficiency grew to 41 first; the sword's to 10.
    EXPECT_EQ((std::vector<uint16_t>{0x8000 + 24 * 3 + 7, 0x8000 + 4}), unlocks());
    EXPECT_EQ((1u << 7) | (1u << 9), saved().technique_bits[3]) << "a negative result sets its bit without a row";
    EXPECT_EQ(1u << 4, saved().technique_bits[0]);
}

// The save is compared byte for byte, so ordinary growth must be ruled out: the sword is already
// at 100 and both commands lie past the table. A changed byte could then come only from a rule
// that was wrongly applied.
TEST_F(Progression, RulesNamingSomethingOutsideTheTablesHoldAsNotMet) {
    member(0, 0, FIELD_WEAPON_SWORD);
    saved().weapon_proficiency[FIELD_WEAPON_SWORD] = 100;
    saved().characters[0].info.actions.commands[0] = saved().characters[0].info.actions.commands[1] = 200;
    std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(&saved()), reinterpret_cast<uint8_t *>(&saved() + 1));
    g_field_ability_unlock_rules[0] = {{{255, 0}, {255, 0}}, 96};   // past the ability bits
    // Ability 90 has a learnt bit, as the bits run to 95, but no proficiency entry, as those end
    // at 87.
    g_field_ability_unlock_rules[1] = {{{90, 0}, {255, 0}}, 20};    // a prerequisite past the table
    g_field_technique_unlock_rules[0] = {
        {{255, 0}, {255, 0}, {255, 0}, {255, 0}}, (11 << 4) | FIELD_WEAPON_SWORD, 2, 0};  // technique word 11
    g_field_technique_unlock_rules[1] = {{{255, 0}, {255, 0}, {255, 0}, {255, 0}}, 12, 2, 0};  // weapon type 12
    g_field_technique_unlock_rules[2] = {{{88, 0}, {255, 0}, {255, 0}, {255, 0}}, FIELD_WEAPON_SWORD, 2, 0};
    field_advance_ability_progression();
    EXPECT_TRUE(unlocks().empty());
    std::vector<uint8_t> after(reinterpret_cast<uint8_t *>(&saved()), reinterpret_cast<uint8_t *>(&saved() + 1));
    EXPECT_EQ(before, after) << "nothing in the save changed";
}

// Ability rows come first, then techniques. Entry 31 is technique 13 of word 1, so 18 ability rows
// stand before it; the 20 techniques make 38 unlocks, of which the last six get no row but still
// set their bits.
TEST_F(Progression, TheListKeepsThirtyTwoUnlocksAndAppliesTheRest) {
    member(0);
    for (int r = 0; r < kFieldAbilityUnlockRules; ++r) {
        g_field_ability_unlock_rules[r] = {{{255, 0}, {255, 0}}, static_cast<uint8_t>(r)};
    }
    for (int r = 0; r < 20; ++r) {
        g_field_technique_unlock_rules[r] = {{{255, 0}, {255, 0}, {255, 0}, {255, 0}}, (1 << 4) | FIELD_WEAPON_SWORD,
                                             static_cast<int8_t>(r), 0};
    }
    field_advance_ability_progression();
    EXPECT_EQ(32, g_field_progression_unlock_count);
    // 0x8000 marks a technique row, and each technique word counts for 24 numbers: word 1, bit 13
    // gives 24 + 13.
    EXPECT_EQ(0x8000 + 24 + 13, g_field_progression_unlocks[31]);
    EXPECT_EQ(0xFFFFFu, saved().technique_bits[1]) << "all 20 applied";
}

}  // namespace
}  // namespace results_test
