// The standard attack's damage against a Python model of the rules (tests/field_records/damage_model.py) on a few
// thousand random attacks: attack, armour and defense, elements, the formula in 32-bit words, multipliers.
#include "tests/field_records/battle_fixture.h"

#include "tests/support/run_program.h"

#include <map>
#include <sstream>
#include <string>

namespace kesh::test {
namespace {

using BattleDamageModel = BattleTest;

// Runs random attacks through field_battle_resolve_action and compares the target's remaining hit
// points with those a Python model computed for the same inputs. The model is asked twice, first
// for its column names and then for one flat list of numbers, and each row becomes a map from name
// to value. That row fills the attacker, the target, the element slots and a one-action template
// before the action is resolved. Renaming a column in the model therefore means changing the names
// looked up here.
TEST_F(BattleDamageModel, TheBuildAgreesWithTheModelOnRandomAttacks) {
    // The model's columns, as it names them.
    const ProgramResult columns = run_python_tool(KESH_PYTHON3, "tests/field_records/damage_model.py", {"fields"});
    ASSERT_TRUE(columns.exited && columns.exit_status == 0) << columns.err;
    std::vector<std::string> names;
    std::istringstream words(columns.out);
    for (std::string w; words >> w;) {
        names.push_back(w);
    }
    constexpr int kAttacks = 3000;
    const std::vector<int32_t> numbers =
        model_numbers(KESH_PYTHON3, "tests/field_records/damage_model.py", "86 " + std::to_string(kAttacks));
    // The rows are cut out of the list by position, so a wrong length would shift columns or read
    // past the end.
    ASSERT_EQ(names.size() * kAttacks, numbers.size());

    int disagreements = 0;
    // The loop gives up after ten disagreements, since one wrong rule could otherwise report
    // thousands.
    for (int n = 0; n < kAttacks && disagreements < 10; ++n) {
        std::map<std::string, int32_t> c;
        for (size_t f = 0; f < names.size(); ++f) {
            c[names[f]] = numbers[n * names.size() + f];
        }
        const auto u8 = [&](const std::string &name) { return static_cast<uint8_t>(c.at(name)); };
        // SetUp runs once for the whole test, so the loop itself clears the records the previous
        // attack left.
        std::memset(static_cast<void *>(&g_field_battle_context), 0, sizeof g_field_battle_context);
        FieldStatusRecord &attacker = combatant(3, 4, 20);
        FieldStatusRecord &target = combatant(4, 5, 21, static_cast<uint32_t>(c.at("hp")));
        // combatant() sets a maximum of at least 999; this much higher one keeps the maximum from
        // limiting the result.
        target.state->maximum_hp = 0xFFFFFF;
        // Matches the two monsters placed above, attacker and target, and is set again for each
        // attack.
        field_set_script_var(0, FIELD_BATTLE_VAR_MONSTERS_STANDING, 2);
        for (int i = 0; i < 8; ++i) {
            const std::string k = std::to_string(i);
            attacker.stats[i] = u8("a" + k);
            target.stats[i] = u8("t" + k);
            attacker.element_attack[i] = u8("ea" + k);
            target.element_defense[i] = u8("ed" + k);
            g_field_element_resist_slots[i] = u8("slot" + k);
        }
        for (int t = 0; t < 4; ++t) {
            target.equipment_stats[t] = static_cast<uint16_t>(c.at("armour" + std::to_string(t)));
            target.equipment_attributes[t] = u8("guard" + std::to_string(t));
        }
        for (int s = 0; s < 3; ++s) {
            attacker.status_slots[s] = u8("as" + std::to_string(s));
            target.status_slots[s] = u8("ts" + std::to_string(s));
        }
        attacker.power = static_cast<uint16_t>(c.at("attacker_power"));
        attacker.race = u8("attacker_race");
        target.race = u8("target_race");
        attacker.modifier_flags = c.at("doubles") ? FieldStatusRecord::kDoublesDamage : 0;
        target.weak_elements = u8("weak");
        target.resist_elements = u8("resist");
        // Bit 1 is status effect 1. Assigning the whole word also drops any effect the previous
        // attack left.
        target.state->flags = c.at("no_armour") ? 0x2 : 0;
        g_field_actors[5].animation = u8("animation");

        ActionDescriptorSpec d;
        d.kind = u8("kind");
        d.damage_type = u8("damage_type");
        d.power = u8("power");
        d.params = status_params(static_cast<uint32_t>(c.at("attack_stat")), static_cast<uint32_t>(c.at("defense_stat")),
                                 static_cast<uint32_t>(c.at("element_mask")));
        give_actions(attacker, {d});
        // Attacker 20 uses action slot 0, the single descriptor given above, on target 21.
        const FieldBattleAction action{20, 0, 0, 21, c.at("damage_scale")};
        field_battle_resolve_action(&action);
        // Object 5 belongs to the target. Damage beyond its hit points shows only as 0 here, so
        // the message adds the model's damage.
        const int32_t after = static_cast<int32_t>(hp(5));
        if (after != c.at("after")) {
            ++disagreements;
            ADD_FAILURE() << "attack " << n << ": the model leaves " << c.at("after") << " hit points (damage "
                          << c.at("dealt") << "), the build " << after;
        }
    }
}

}  // namespace
}  // namespace kesh::test
