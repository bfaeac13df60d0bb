// Battles in a generated scene, run through the runtime's frames: the scene's main script sets the battle up
// from a fixture save and the scene's battle resource, the hero's blows lower the monsters' hit points and
// set the battle's variables, which the monsters' hit scripts read, and the last monster's fall ends the
// battle with event 13 of the scene's first event record; the monsters' levels and hit points follow their
// Python model (tests/field_records/monster_model.py), poison drains by the runtime's tick, and a fallen
// monster's drop pays out to the party member who picks it up. (A trigger region does not start battles
// yet, nor do pickups spawn: the test starts the battle through the script's set-up, hands the blows in as
// the actors' contacts and grants the pickups' rewards as a pickup would.)
#include "tests/field_runtime/runtime_fixture.h"

#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "src/core/random.h"
#include "src/field/reward_feed.h"
#include "src/mods/switches.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/save_image.h"

#include <string>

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

TEST_F(BattleRun, AGroupsMonstersFollowTheirModelDrainFallAndPayOut) {
    const ModelBattles model = run_monster_model(KESH_PYTHON3, 88, 4);
    SaveImage save(87);
    SavedMember hero;
    hero.name = "Hero";
    hero.type = 1;
    hero.hp = 400;
    write_member(save, 0, hero);
    write_member(save, 1, SavedMember{});
    write_member(save, 2, SavedMember{});
    save.set("words[127]", 0);
    for (size_t n = 0; n < model.battles.size(); ++n) {
        SCOPED_TRACE(n);
        const ModelBattle &c = model.battles[n];
        g_field_battle = nullptr;
        std::memcpy(g_saved_game, save.bytes().data(), SaveImage::kBytes);
        install({EventScriptAssembler().op("debug_command", {script_u8(1)}).wait_frames(script_u8(2)).ret()});
        apply_model_battle(model, c, 0);
        // The patterned save's words hold the other switches: none of them on, and no money yet.
        for (const uint32_t off : {FIELD_BATTLE_VAR_FORCED_LEVEL, FIELD_BATTLE_VAR_MONSTERS_ONE_HP, FIELD_BATTLE_VAR_GAUGES_FULL,
                                   FIELD_BATTLE_VAR_MONSTERS_UNHURT, FIELD_BATTLE_VAR_PARTY_UNHURT}) {
            field_set_script_var(0, off, 0);
        }
        g_field_game_state->money = 0;
        // Drop slot k leaves k + 1 crystals of experience and k + 1 of money.
        BattleResource resource = model_battle_resource(c);
        for (MonsterTemplate &t : resource.templates) {
            for (uint8_t k = 0; k < 8; ++k) {
                t.drops[k] = {0, static_cast<uint8_t>((k + 1) * 0x11)};
            }
        }
        place_scene_resources({resource.bytes()});
        SceneLayoutRecord event = layout_record({.kind = 1});
        event.scripts[15] = 0x8000;  // event script 0 as the main script
        SceneLayoutRecord monster = layout_record({.kind = 0, .trigger_group = 1});
        install_layout(layout_section({event, monster, monster}));
        place(0, 0, 0, 0);
        place(4, 4, 10 << 8, 0);
        place(5, 5, 20 << 8, 0);
        g_field_object_states[4].group.flags = 0;       // template 0
        g_field_object_states[5].group.flags = 1 << 8;  // template 1
        g_field_object_states[0].current_hp.word = 400;
        for (int frame = 0; frame < 3; ++frame) {
            field_runtime_update();
        }
        ASSERT_EQ(&g_field_battle_context, g_field_battle);
        const FieldBattleContext &battle = g_field_battle_context;
        EXPECT_EQ(c.at("base"), battle.state.level);
        EXPECT_EQ(2, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));
        for (int m = 0; m < 2; ++m) {
            const std::string p = "m" + std::to_string(m) + "_";
            const FieldStatusRecord &r = battle.records[3 + m];
            EXPECT_EQ(4u + m, r.meta.id());
            EXPECT_EQ(static_cast<uint32_t>(c.at(p + "level")), r.state->hud.level()) << p;
            EXPECT_EQ(c.at(p + "power"), r.power) << p;
            EXPECT_EQ(c.at(p + "stat4"), r.stats[4]) << p;
            EXPECT_EQ(static_cast<uint32_t>(c.at(p + "maximum")), r.state->maximum_hp) << p;
        }

        // Poison on the first: the runtime's tick drains it every 16 frames while the battle runs.
        FieldObjectState &poisoned = g_field_object_states[4];
        const bool boss = c.at("m0_flags") & 0x80;
        const uint32_t maximum = poisoned.maximum_hp;
        const uint32_t loss = std::max<uint32_t>(maximum >> (boss ? 8 : 5), 1);
        const uint32_t before = poisoned.current_hp.value();
        poisoned.flags |= 0x1;
        rt().state |= FieldRuntimeContext::kBattleActiveBit;
        const int32_t first = rt().frame_count();
        int drains = 0;
        for (int frame = 0; frame < 48; ++frame) {
            drains += ((first + frame) & 15) == 0;
            field_runtime_update();
        }
        EXPECT_EQ(std::max<int64_t>(int64_t{before} - drains * int64_t{loss}, 1), poisoned.current_hp.value());

        // The second falls to a script; its drop comes from the game's sequence, as recorded here.
        std::fill(std::begin(g_field_drop_slots_by_level), std::end(g_field_drop_slots_by_level), 3);
        kesh_native_srand(static_cast<uint32_t>(100 + n));
        const auto roll = static_cast<uint32_t>(kesh_native_rand());
        kesh_native_srand(static_cast<uint32_t>(100 + n));
        field_battle_defeat_record(5);
        int slot = 3;
        for (int k = 2; k >= 0; --k) {
            slot = (roll >> k & 1) ? k : slot;
        }
        const uint8_t crystals = static_cast<uint8_t>(slot + 1);
        const bool large = c.at("m1_flags") & 0x80;
        const uint8_t *counters = g_field_object_states[5].signal.reward_counters;
        const std::vector<uint8_t> left = large ? std::vector<uint8_t>{crystals, 0, crystals, 0}
                                                : std::vector<uint8_t>{0, crystals, 0, crystals};
        EXPECT_EQ(left, std::vector<uint8_t>(counters, counters + 4));
        EXPECT_EQ(1, var(FIELD_BATTLE_VAR_MONSTERS_STANDING));

        // The hero picks up all but one of each kind, a non-party actor the last; the feed is on.
        kesh_native_switch_hold(KESH_SWITCH_BATTLE_REWARDS_FEED, 1);
        kesh_reward_feed_clear();
        const uint32_t money = g_field_game_state->money;
        // The hero starts from no experience, well below its top.
        g_field_game_state->characters[0].progress.set_experience(0);
        int32_t experience = 0;
        int32_t earned = 0;
        const int32_t level = battle.state.level;
        const int32_t small = level <= 10 ? level : ((level - 10) >> 1) + 10;
        for (int kind = 0; kind < 4; ++kind) {
            for (int k = 0; k < counters[kind]; ++k) {
                const bool hero_takes = k + 1 < counters[kind];
                field_grant_reward(hero_takes ? 0 : 6, 5, kind);
                if (hero_takes) {
                    experience += kind == 0 ? 10 * small : kind == 1 ? small : 0;
                    earned += kind == 2 ? 50 : kind == 3 ? 10 : 0;
                }
            }
        }
        EXPECT_EQ(static_cast<uint32_t>(experience), g_field_game_state->characters[0].progress.experience());
        EXPECT_EQ(money + static_cast<uint32_t>(earned), g_field_game_state->money) << "the non-party pickup pays nothing";
        std::vector<std::pair<int32_t, int32_t>> rows;
        for (int32_t i = 0; i < kesh_reward_feed_visible(); ++i) {
            KeshRewardFeedRow row{};
            kesh_reward_feed_row(i, &row);
            rows.emplace_back(row.kind, row.amount);
        }
        std::vector<std::pair<int32_t, int32_t>> expected;
        if (crystals > 1) {
            expected = {{KESH_REWARD_FEED_EXPERIENCE, experience}, {KESH_REWARD_FEED_MONEY, earned}};
        }
        EXPECT_EQ(expected, rows) << "rows for the hero's pickups only";
        kesh_native_switch_release();
        kesh_reward_feed_clear();
    }
    g_field_battle = nullptr;
}

}  // namespace
}  // namespace kesh::test
