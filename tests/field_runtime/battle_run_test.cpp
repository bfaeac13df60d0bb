// A battle in a generated scene, run through the runtime's frames: the scene's main script sets the battle up
// from a fixture save and the scene's battle resource, the hero's blows lower the monsters' hit points and
// set the battle's variables, which the monsters' hit scripts read, and the last monster's fall ends the
// battle with event 13 of the scene's first event record. (A trigger region does not start battles yet:
// the test starts this one through the script's set-up and hands the blows in as the actors' contacts.)
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/save_image.h"

namespace kesh::test {
namespace {

constexpr uint16_t kSavedElements = 0x2020;  // saved words 1 to 4, 32 bits each
constexpr uint16_t kSavedStanding = 0x2040;
constexpr uint16_t kSavedResult = 0x2060;
constexpr uint16_t kSavedPartyStanding = 0x2080;
constexpr uint8_t kHitElements = 0x05;

using BattleRun = RuntimeTest;

TEST_F(BattleRun, AScenesBattleIsSetUpFoughtAndEndedByItsScripts) {
    g_field_battle = nullptr;
    // The fixture save: the hero with a sword, nobody else; no debugging switch on.
    SaveImage save(86);
    SavedMember hero;
    hero.name = "Hero";
    hero.type = 1;
    hero.hp = 400;
    hero.stats = {10, 10, 10, 10, 10, 10, 10, 10};
    hero.equipment[0] = SavedItem::weapon("Sword", 60, FIELD_WEAPON_SWORD);
    write_member(save, 0, hero);
    write_member(save, 1, SavedMember{});
    write_member(save, 2, SavedMember{});
    save.set("words[127]", 0);
    std::memcpy(g_saved_game, save.bytes().data(), SaveImage::kBytes);

    install({
        // The main script: the battle's set-up, then two frames' wait.
        EventScriptAssembler().op("debug_command", {script_u8(1)}).wait_frames(script_u8(2)).ret(),
        // A monster's hit event: what the battle left in its own and the battle's variables.
        EventScriptAssembler()
            .set_variable(pair_ref(kSavedElements), pair_var(FIELD_BATTLE_VAR_HIT_ELEMENTS))
            .set_variable(pair_ref(kSavedStanding), pair_var(FIELD_BATTLE_VAR_MONSTERS_STANDING))
            .ret(),
        // The scene's battle event: the result and the party standing.
        EventScriptAssembler()
            .set_variable(pair_ref(kSavedResult), pair_var(FIELD_BATTLE_VAR_RESULT))
            .set_variable(pair_ref(kSavedPartyStanding), pair_var(FIELD_BATTLE_VAR_PARTY_STANDING))
            .ret(),
    });
    std::copy(std::begin(kActionHandlers), std::end(kActionHandlers), g_field_action_handlers);
    // The bank's weapon entry 0: power 16 of the hero's stat 5 against stat 6, with two elements.
    ActionBank bank;
    ActionDescriptorSpec blow;
    blow.params = status_params(5, 6, kHitElements);
    bank.tables[ACTION_TABLE_WEAPON].push_back(blow);
    const Bytes bank_bytes = bank.bytes();
    std::memcpy(g_field_default_action_bank, bank_bytes.data(), bank_bytes.size());
    // The scene's battle resource with the group's template: 100 hit points and stats of 10 at any level.
    BattleResource resource;
    resource.templates.resize(1);
    resource.templates[0].id = 3;
    resource.templates[0].stats.fill({10, 0});
    place_scene_resources({resource.bytes()});

    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    event.scripts[13] = 2;
    SceneLayoutRecord monster = layout_record({.kind = 0, .local_words = 2, .trigger_group = 1});
    monster.scripts[12] = 1;
    install_layout(layout_section({event, monster, monster}));
    place(0, 0, 0, 0);
    place(4, 4, 10 << 8, 0);
    place(5, 5, 20 << 8, 0);
    for (int object : {4, 5}) {
        g_field_object_states[object].group.flags = 3 << 8;  // template 3
    }
    g_field_object_states[0].current_hp.word = 400;

    for (int frame = 0; frame < 3; ++frame) {
        field_runtime_update();
    }
    ASSERT_EQ(&g_field_battle_context, g_field_battle) << "the main script set the battle up";
    const FieldBattleContext &battle = g_field_battle_context;
    EXPECT_EQ(60, battle.records[0].power) << "from the saved hero's weapon";
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_PARTY_STANDING));
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_NE(nullptr, battle.templates);
    for (int object : {4, 5}) {
        EXPECT_EQ(100u, g_field_object_states[object].maximum_hp) << "from the template";
        EXPECT_EQ(100u, g_field_object_states[object].current_hp.word);
    }

    // A blow: (10 + 20) × 60 / 20 = 90 against no armour, power 16: 90.
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_object_hit(&g_field_actors[0], &g_field_actors[4], ACTION_WEAPON_2));
    EXPECT_EQ(10u, g_field_object_states[4].current_hp.value());
    EXPECT_EQ(kHitElements, field_get_script_var(0, kSavedElements)) << "the monster's script read its hit's elements";
    EXPECT_EQ(2, field_get_script_var(0, kSavedStanding));
    field_runtime_update();

    // Both monsters fall; the second's fall ends the battle.
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_object_hit(&g_field_actors[0], &g_field_actors[5], ACTION_WEAPON_2));
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_object_hit(&g_field_actors[0], &g_field_actors[5], ACTION_WEAPON_2));
    EXPECT_EQ(0u, g_field_object_states[5].current_hp.value());
    EXPECT_EQ(2, field_get_script_var(0, kSavedStanding)) << "the defeated event comes before the count falls";
    EXPECT_EQ(1, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_FALSE(battle.state.over());
    field_runtime_update();
    EXPECT_EQ(FIELD_GUARD_NONE, field_resolve_object_hit(&g_field_actors[0], &g_field_actors[4], ACTION_WEAPON_2));
    EXPECT_TRUE(battle.state.over());
    EXPECT_EQ(1, field_get_script_var(0, kSavedStanding));
    EXPECT_EQ(0, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
    EXPECT_EQ(2, var(FIELD_BATTLE_VAR_RESULT));
    EXPECT_EQ(2, field_get_script_var(0, kSavedResult)) << "the scene's first event record ran event 13";
    EXPECT_EQ(1, field_get_script_var(0, kSavedPartyStanding));
    const std::vector<FieldCall> events = g_field_fakes.named("field_start_actor_defeat");
    EXPECT_EQ((std::vector<FieldCall>{{"field_start_actor_defeat", {5, -1}}, {"field_start_actor_defeat", {4, -1}}}), events);
    EXPECT_EQ(0, field_resolve_object_hit(&g_field_actors[0], &g_field_actors[4], ACTION_WEAPON_2))
        << "a fallen monster takes no more blows";
    g_field_battle = nullptr;
}

}  // namespace
}  // namespace kesh::test
