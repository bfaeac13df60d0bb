// The battle's set-up from the saved characters, the land's element levels and the scene's battle resource.
#include "tests/field_records/battle_fixture.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

// Chooses between a battle against monsters and a duel between party slots. It outlasts a test, so
// the fixture clears it before and after.
extern int32_t g_field_duel_mode;

namespace kesh::test {
namespace {

// The level a battle uses for each of a land's element levels. The numbers differ from their index
// from entry 2 on, so a level taken over without the table would show.
constexpr uint8_t kElementLevels[8] = {0, 1, 3, 5, 7, 9, 11, 13};
constexpr uint16_t kLand = 5;

// Keeps a saved game in `save_`, which a test edits with `write_member` and `set`. `set_up` copies
// it over the game's own and runs the set-up, and the test then reads the battle context. An edit
// to `save_` has no effect until the next `set_up`.
class BattleSetup : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The context starts as filler, not zeros, so a field the set-up fails to write or clear
        // shows up in the comparisons.
        std::memset(static_cast<void *>(&g_field_battle_context), 0xCD, sizeof g_field_battle_context);
        // Both pointers start null, so that a test can tell whether the set-up has published them.
        g_field_battle = nullptr;
        g_field_action_bank = nullptr;
        g_field_duel_mode = 0;
        g_current_land = kLand;
        std::copy(std::begin(kElementLevels), std::end(kElementLevels), g_field_element_level_by_land_level);
        for (int32_t key = 0; key < 3; ++key) {
            place_field_actor(key, key);
            // 77 is neither the maximum nor 0, so it shows whether the current hit points were
            // kept or replaced.
            g_field_object_states[key].current_hp.word = 77;
        }
        save_.set("joined_pet", 5);
        const uint8_t levels[8] = {0, 1, 2, 3, 4, 5, 9, 7};  // 9 has no entry and counts as 7
        // The element levels are saved for each land, so they go to the land that was made current
        // above.
        for (int e = 0; e < 8; ++e) {
            save_.set("lands[" + std::to_string(kLand) + "].levels[" + std::to_string(e) + "]", levels[e]);
        }
        // A resource with one template, so that the tests which are not about the resource find
        // their tables.
        BattleResource resource;
        resource.templates.resize(1);
        place_scene_resources({resource.bytes()});
    }
    void TearDown() override { g_field_duel_mode = 0; }

    // The hero with a sword, two pieces of armour and an empty armour slot.
    static SavedMember hero() {
        SavedMember m;
        m.name = "Hero";
        m.type = 1;
        m.hp = 300;
        m.stats = {10, 20, 30, 40, 50, 60, 70, 80};
        m.companion_ability = 0x23;
        m.equipment[0] = SavedItem::weapon("Sword", 40, FIELD_WEAPON_SWORD, {5, 6, 7, 8, 9, 10});
        m.equipment[0].attributes = {1, 2, 3, 4};
        m.equipment[0].bonus_nibbles = {1, 2, 3, 4, 5, 6, 7, 8};
        m.equipment[1] = SavedItem::armour("Helm", {10, 20, 30, 40});
        m.equipment[1].attributes = {5, 5, 5, 5};
        m.equipment[1].bonus_nibbles = {1, 0, 2, 0, 3, 0, 4, 0};
        m.equipment[1].status_flags = 0x11;
        m.equipment[1].element_flags = 0x03;
        m.equipment[3] = SavedItem::armour("Mail", {100, 200, 300, 65500});
        m.equipment[3].attributes = {250, 0, 0, 0};
        m.equipment[3].bonus_nibbles = {15, 15, 0, 0, 0, 0, 0, 1};
        m.equipment[3].status_flags = 0x40;
        m.equipment[3].element_flags = 0x80;
        return m;
    }

    void set_up(int32_t group = 1) {
        // The set-up reads the game's own saved copy, so the edited image has to be there before
        // the call.
        std::memcpy(g_saved_game, save_.bytes().data(), SaveImage::kBytes);
        field_battle_setup(group);
    }

    // Turns a byte field of the context into a vector, so a failed comparison prints its numbers.
    static std::vector<uint8_t> v(const uint8_t *p, size_t n) { return {p, p + n}; }

    SaveImage save_{7};
};

// Slots 1 and 2 are empty, so the party has one member and their two records must come out
// inactive in spite of the filler.
TEST_F(BattleSetup, APartyMembersRecordComesFromItsSavedCharacter) {
    write_member(save_, 1, SavedMember{});
    write_member(save_, 2, SavedMember{});
    SavedMember m = hero();
    // The index picks an entry of the status flag table, and the entries of the worn equipment are
    // joined: 0x0040 and 0x0002 give 0x0042.
    m.equipment[0].effect_index = 1;
    m.equipment[1].effect_index = 2;
    m.equipment[3].effect_index = 40;  // past the table: no flags
    write_member(save_, 0, m);
    g_field_equipment_status_flags[1] = 0x0040;
    g_field_equipment_status_flags[2] = 0x0002;
    // A minimum of 23 sets the base level, which is then looked for in the battle's state.
    field_set_script_var(0, FIELD_BATTLE_VAR_LEVEL_MIN, 23);
    set_up();

    ASSERT_EQ(&g_field_battle_context, g_field_battle);
    EXPECT_EQ(g_field_default_action_bank, g_field_action_bank);
    const FieldBattleContext &b = g_field_battle_context;
    EXPECT_EQ(23, b.state.flags) << "the base level, the rest of the state cleared";
    // The saved level 2 becomes 3 through the table, and the 9 in place 6 is taken as 7 and
    // becomes 13.
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 3, 5, 7, 9, 13, 13}), v(b.element_levels, 8));
    EXPECT_EQ(nullptr, b.action);
    const FieldStatusRecord &r = b.records[0];
    EXPECT_EQ(0x80, r.side);
    EXPECT_EQ(15, r.race);
    EXPECT_EQ(0u, r.meta.id());
    EXPECT_TRUE(r.meta.active());
    EXPECT_TRUE(r.meta.ally());
    EXPECT_EQ(1u, r.meta.kind());
    EXPECT_EQ(0u, r.meta.guard_flags());
    EXPECT_EQ(5, r.counter);
    EXPECT_EQ(5, r.counter_reset);
    EXPECT_EQ(0x0042, r.status_flags) << "the sword's and the helm's equipment status flags, not the mail's";
    EXPECT_EQ(0u, r.modifier_flags);
    EXPECT_EQ(&g_field_object_states[0], r.state);
    EXPECT_EQ(nullptr, r.template_);
    EXPECT_EQ(40, r.power);
    EXPECT_EQ(25, r.evasion);
    EXPECT_EQ((std::vector<uint16_t>{110, 220, 330, 4}), std::vector<uint16_t>(r.equipment_stats, r.equipment_stats + 4))
        << "16-bit sums of the present armour";
    EXPECT_EQ((std::vector<uint8_t>{0, 7, 8, 9}), v(r.equipment_attributes, 4)) << "8-bit sums with the weapon's";
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80}), v(r.stats, 8));
    EXPECT_EQ(v(r.stats, 8), v(r.base_stats, 8));
    // The weapon's bonus plus the land's level for the same element: 3 + 3 = 6 for element 2, and
    // 7 + 13 = 20 for element 6.
    EXPECT_EQ((std::vector<uint8_t>{1, 3, 6, 9, 12, 15, 20, 21}), v(r.element_attack, 8));
    // The armour's bonuses alone, helm and mail: 1 + 15 = 16 for element 0. The weapon's bonuses
    // and the land take no part.
    EXPECT_EQ((std::vector<uint8_t>{16, 15, 2, 0, 3, 0, 4, 1}), v(r.element_defense, 8));
    // The armour's flags joined: 0x11 and 0x40 give 0x51. The resisted elements go the same way,
    // 0x03 and 0x80 giving 0x83.
    EXPECT_EQ(0x51, r.immunity_flags);
    EXPECT_EQ(0x83, r.resist_elements);
    EXPECT_EQ(0, r.weak_elements);
    EXPECT_EQ(0x23, r.companion_ability);
    EXPECT_EQ(300u, r.state->maximum_hp);
    EXPECT_EQ(77u, r.state->current_hp.word) << "the current hit points carry over";
    // Twice stat 3, which is 40, with a sword.
    EXPECT_EQ(80, r.state->effect_footprint_strength);

    // A party of one.
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_FALSE(b.records[1].meta.active());
    EXPECT_FALSE(b.records[2].meta.active());
    EXPECT_EQ(15, var(FIELD_BATTLE_VAR_WATCHED_RECORD)) << "-1 in its 4 bits";
    EXPECT_EQ(0, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
}

// Tells apart what comes from the weapon and what from the armour. The attributes keep the
// weapon's share, 1 to 4, while the equipment stats, the element defence and the flags fall to 0.
TEST_F(BattleSetup, WithoutArmourTheRecordHasOnlyItsWeapons) {
    SavedMember m = hero();
    m.equipment[1] = m.equipment[3] = SavedItem{};
    m.equipment[0].item_type = FIELD_WEAPON_STAFF;
    m.stats[3] = 70;
    write_member(save_, 0, m);
    write_member(save_, 1, SavedMember{});
    write_member(save_, 2, SavedMember{});
    set_up();
    const FieldStatusRecord &r = g_field_battle_context.records[0];
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 0}), std::vector<uint16_t>(r.equipment_stats, r.equipment_stats + 4));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), v(r.equipment_attributes, 4));
    EXPECT_EQ(std::vector<uint8_t>(8, 0), v(r.element_defense, 8));
    EXPECT_EQ(0, r.immunity_flags);
    EXPECT_EQ(0, r.resist_elements);
    EXPECT_EQ(255, r.state->effect_footprint_strength) << "a staff with stat 3 of 70: 268 capped";
}

// Three members are saved and the group has two monsters, yet both counts are 1, because a duel is
// one against one. The first slot takes the side that monsters have, 0x40, and is still the only
// ally.
TEST_F(BattleSetup, ADuelCountsOneAGroupAndSetsTheFirstSlotAgainstTheSecond) {
    write_member(save_, 0, hero());
    SavedMember second = hero();
    second.hp = 120;
    write_member(save_, 1, second);
    write_member(save_, 2, hero());
    // The word holds the boss bit, a panel timer in bits 24 to 30 and the points below them. The
    // set-up has to replace the lower two and keep the first.
    g_field_object_states[1].hp_display.word = 0x80000000u | 0x7F000000u | 5;
    group_members(1, {20, 21});
    g_field_duel_mode = 1;
    set_up();
    const FieldBattleContext &b = g_field_battle_context;
    EXPECT_EQ(0x40, b.records[0].side);
    EXPECT_EQ(0x80, b.records[1].side);
    EXPECT_TRUE(b.records[0].meta.ally());
    EXPECT_FALSE(b.records[1].meta.ally());
    EXPECT_FALSE(b.records[2].meta.ally());
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    const FieldObjectState &s = g_field_object_states[1];
    // The second slot's saved maximum of 120 is tripled. Its current points are filled up to 360
    // as well, where a normal battle would have kept the 77.
    EXPECT_EQ(360u, s.maximum_hp);
    EXPECT_EQ(360u, s.current_hp.word);
    EXPECT_EQ(0x80000000u | 360u, s.hp_display.word) << "the boss bit kept, the panel timer cleared";
    EXPECT_EQ(20u, b.records[3].meta.id()) << "the group's monsters are built all the same";
}

TEST_F(BattleSetup, TheBattleResourceGivesTheTablesAndTheGroupsMonsters) {
    write_member(save_, 0, hero());
    write_member(save_, 1, hero());
    write_member(save_, 2, SavedMember{});
    BattleResource resource;
    resource.templates.resize(2);
    resource.rewards.resize(1);
    // The battle's resource comes second, behind one with another id, so it has to be found by its
    // id and not by its place.
    place_scene_resources({scene_resource(2, Bytes(6, 0)), resource.bytes()});
    const auto *at = static_cast<const uint8_t *>(field_find_resource(1));
    group_members(3, {20, 21, 22});
    set_up(3);
    const FieldBattleContext &b = g_field_battle_context;
    EXPECT_EQ(static_cast<const void *>(at + resource.templates_at()), b.templates);
    EXPECT_EQ(2u, b.templates->count());
    // With two templates, place 2 is the first byte after them, which is where the rewards begin.
    EXPECT_EQ(static_cast<const void *>(at + resource.template_at(2)), b.rewards);
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_EQ(3, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_EQ((std::vector<uint32_t>{20, 21, 22}),
              (std::vector<uint32_t>{b.records[3].meta.id(), b.records[4].meta.id(), b.records[5].meta.id()}));

    // Tables the offsets put outside the scene's data are none.
    for (const auto &[templates, rewards] : {std::pair{std::optional<int32_t>{-20000}, std::optional<int32_t>{}},
                                            std::pair{std::optional<int32_t>{}, std::optional<int32_t>{0x10000}}}) {
        resource.templates_offset = templates;
        resource.rewards_offset = rewards;
        place_scene_resources({resource.bytes()});
        // Drops the calls recorded so far, so that what is recorded next comes from this set-up.
        g_field_fakes.calls.clear();
        set_up(3);
        EXPECT_EQ(templates.has_value(), b.templates == nullptr);
        EXPECT_EQ(rewards.has_value(), b.rewards == nullptr);
        // The last number tells which table was refused: 1 for the templates, 2 for the rewards,
        // and 0 in the next test, where the whole resource is missing. Without rewards the
        // monsters are still built.
        EXPECT_EQ(std::make_tuple(0x8001, 107, 1, templates ? 1 : 2), diagnostic());
        EXPECT_EQ(templates ? 0 : 3, var(FIELD_BATTLE_VAR_MONSTERS_STANDING)) << "no templates, no monsters";
        EXPECT_EQ(!templates, b.records[3].meta.active());
    }
}

// The group has a member, so the count of 0 comes from the missing templates and not from an empty
// group.
TEST_F(BattleSetup, WithoutTheBattleResourceThereAreNoMonsters) {
    write_member(save_, 0, hero());
    write_member(save_, 1, SavedMember{});
    write_member(save_, 2, SavedMember{});
    place_scene_resources({scene_resource(2, Bytes(6, 0))});
    group_members(1, {20});
    set_up();
    EXPECT_EQ(nullptr, g_field_battle_context.templates);
    EXPECT_EQ(nullptr, g_field_battle_context.rewards);
    EXPECT_EQ(std::make_tuple(0x8001, 107, 1, 0), diagnostic());
    EXPECT_EQ(0, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_FALSE(g_field_battle_context.records[3].meta.active());
}

// A member of type 3 in the third slot stands for the joined pet. The pet's flags are published
// under the companion's own key, not under key 0 with the battle's other variables.
TEST_F(BattleSetup, APetInTheThirdSlotPublishesTheJoinedPetsFlags) {
    SavedMember pet = hero();
    pet.type = 3;
    write_member(save_, 0, hero());
    write_member(save_, 1, SavedMember{});
    write_member(save_, 2, pet);
    save_.set("pets[4].companion_flags", 0x1234);
    struct Case {
        int32_t joined;
        int32_t published;  // -1: none
    };
    for (const Case c : {Case{4, 0x1234}, Case{5, -1}, Case{-1, -1}}) {
        save_.set("joined_pet", c.joined);
        // The status is cleared for each case, so a report from the case before cannot pass for
        // this one's.
        g_game_diagnostic_status = 0;
        // 0x7777 stands for a value from before. With no pet to be found it must stay as it is,
        // not be cleared.
        field_set_script_var(FIELD_BATTLE_COMPANION_KEY, 0xF020, 0x7777);
        set_up();
        EXPECT_EQ(c.published < 0 ? 0x7777 : c.published, var(0xF020, FIELD_BATTLE_COMPANION_KEY)) << c.joined;
        if (c.published < 0) {
            EXPECT_EQ(std::make_tuple(0x8001, 117, c.joined, 0), diagnostic()) << c.joined;
        }
        // The record is built in all three cases, since a missing pet costs just the flags.
        EXPECT_EQ(3u, g_field_battle_context.records[2].meta.kind());
    }
}

// Land 64 lies past the lands in the save. The levels must be set to 0, not read from beyond them
// and not left as the filler.
TEST_F(BattleSetup, ALandTheSaveCannotHoldHasNoElementLevels) {
    write_member(save_, 0, hero());
    write_member(save_, 1, SavedMember{});
    write_member(save_, 2, SavedMember{});
    g_current_land = 64;
    set_up();
    EXPECT_EQ(std::vector<uint8_t>(8, 0), v(g_field_battle_context.element_levels, 8));
}

// Group 0 means no battle, and the set-up must return before its first write. The saved hero would
// allow a battle, so the group's number alone stops it.
TEST_F(BattleSetup, GroupZeroLeavesEverythingAsItWas) {
    write_member(save_, 0, hero());
    std::memcpy(g_saved_game, save_.bytes().data(), SaveImage::kBytes);
    // A copy of the filled context taken before the call. Comparing the bytes covers the whole
    // structure, including fields the other tests do not look at.
    std::vector<uint8_t> before(sizeof g_field_battle_context);
    std::memcpy(before.data(), &g_field_battle_context, before.size());
    field_battle_setup(0);
    EXPECT_EQ(nullptr, g_field_battle);
    EXPECT_EQ(nullptr, g_field_action_bank);
    EXPECT_EQ(0, std::memcmp(before.data(), &g_field_battle_context, before.size()));
    EXPECT_TRUE(g_field_fakes.calls.empty());
}

}  // namespace
}  // namespace kesh::test
