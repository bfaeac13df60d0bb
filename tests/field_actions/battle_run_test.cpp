// A party member's actions in a battle through the whole game program on a generated disc: the leader
// stands in a battle region, the battle is built with the scene's monster from its template, and the pad's
// buttons start the hero's actions. The hit quad of the attack's sprite frames meets the monster's contact
// quad as the field draws its actors: the battle rules resolve the hit once for the animation, and the
// monster's hit points fall by the rules' damage. The attack presses of a combo run to the combo wait, a
// full gauge's technique runs its sequence, and a held instrument charges over its dome and plays its tune
// on the monster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/input/published_state.h"
#include "tests/support/actor_packages.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/party_resources.h"
#include "tests/support/run_program.h"
#include "tests/support/save_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/sprite_sheets.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

constexpr uint32_t kSquare = 0x0010;  // pad bit 4, which the hint map gives button action 3
constexpr uint8_t kAttackAnimation = 37;  // the party's default action 3
constexpr uint8_t kTemplate = 7;
constexpr int kMonster = 3;  // the scene's second layout record's actor
constexpr uint16_t kMonsterHp = 400;
// The hero's blow by the battle's rules: weapon entry 0 of the bank (action 3 takes the knife's derived byte
// 3, 0), power 16 of the hero's stat 5 (10) with the knife's power 60, against the monster's armour 0: attack
// (10 + 20) × 60 / 20 = 90, defense 0, base 90, damage (16 × 90) >> 4 = 90.
constexpr uint32_t kDamage = 90;
constexpr int32_t kSequencesResource = 1501;
constexpr int32_t kTechniquePackage = 136;  // technique 0 of the knife: 136 + 24 × weapon type + technique
constexpr int32_t kFlutePackage = 24;  // spell 0 of spirit 0: 24 + 14 × spirit + spell
constexpr int32_t kFirstStreamedPackage = 732;  // the disc resource of package 0
constexpr uint32_t kWithinDistanceAddress = 0x8009CB78;  // target filter 0
constexpr uint8_t kFluteIcon = 5;  // the instrument's own animation as its charge passes 65
// The flute's tune on the monster, collected as the charge is released: the instrument's power 40 of stat 5
// (10): attack (10 + 20) × 40 / 20 = 60, defense 0, damage (16 × 60) >> 4 = 60.
constexpr uint32_t kTuneDamage = 60;

// The console addresses the field unit binds the eight action handlers to, in the handler table's order.
constexpr uint32_t kHandlerAddresses[8] = {0x800B64A4, 0x800B65C4, 0x800B673C, 0x800B685C,
                                           0x800B6950, 0x800B6AD4, 0x800B6C34, 0x800B6D00};

// Every animation of a sheet: one frame of 4 ticks with a drawn piece, a footprint 16 wide and a contact
// quad over the sprite; with the attack, its two frames of 6 ticks draw a hit quad 80 wide across the space
// in front of and behind the member in place of the contact quad.
SpriteFrames sheet_frames(bool with_attack) {
    SpriteFrames frames;
    FrameSheetWriter standing;
    standing.drawn({.x = -8, .y = -16, .width = 16, .height = 16}).footprint(-8, 8);
    standing.control(FIELD_FRAME_PIECE_CONTACT_QUAD, {{-8, 8, 8, -8}, {-16, -16, 0, 0}});
    FrameSheetWriter attack;
    attack.drawn({.x = -8, .y = -16, .width = 16, .height = 16}).footprint(-8, 8);
    attack.control(FIELD_FRAME_PIECE_HIT_QUAD, {{-40, 40, -40, 40}, {-12, -12, -4, -4}});
    frames.images = {standing.frame8(), attack.frame8()};
    frames.animations.assign(64, {{{0, 4, 0, 0}}, false});
    if (with_attack) {
        frames.animations[kAttackAnimation] = {{{1, 6, 0, 0}, {1, 6, 0, 0}}, false};
    }
    return frames;
}

// The game's disc: the boot files; the field image with the pad's tables (button bit 4 gives action 3, code
// k on button k), the action bank, the handlers, target filter 0 and the flute's icon; the scene with its
// battle region of group 1 and the monster of template 7 beside it; the party's sheets, the actor sequences
// and two streamed packages.
void write_disc(SyntheticDisc &disc) {
    disc.boot_set(resident_image(), random_bytes(3000, 181));
    UnitImage field = overlay_image(kesh_unit_field, kFieldOverlayId);
    const uint8_t codes[8] = {128, 112, 96, 80, 64, 48, 32, 16};
    const uint8_t hints[8] = {0, 1, 2, 3, 3, 5, 6, 7};
    const uint8_t binding_codes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint8_t binding_buttons[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    field.bytes(unit_row(kesh_unit_field, "g_field_action_command_codes").address, codes, sizeof codes);
    field.bytes(unit_row(kesh_unit_field, "g_field_hint_button_map").address, hints, sizeof hints);
    field.bytes(unit_row(kesh_unit_field, "g_field_action_binding_codes").address, binding_codes, sizeof binding_codes);
    field.bytes(unit_row(kesh_unit_field, "g_field_binding_buttons").address, binding_buttons, sizeof binding_buttons);
    ActionBank bank;
    ActionDescriptorSpec blow;
    blow.params = status_params(5, 6, 0);
    blow.intensity_shift = 7;  // the hero's technique gauge fills at the first hit: 4 << 7
    bank.tables[ACTION_TABLE_WEAPON].push_back(blow);
    bank.tables[ACTION_TABLE_ITEM].push_back(blow);  // the flute's spell 0
    const Bytes bank_bytes = bank.bytes();
    field.bytes(unit_row(kesh_unit_field, "g_field_default_action_bank").address, bank_bytes.data(), bank_bytes.size());
    const uint32_t handlers = unit_row(kesh_unit_field, "g_field_action_handlers").address;
    for (size_t i = 0; i < std::size(kHandlerAddresses); ++i) {
        field.u32(handlers + 4 * static_cast<uint32_t>(i), kHandlerAddresses[i]);
    }
    field.u32(unit_row(kesh_unit_field, "g_field_target_filters").address, kWithinDistanceAddress);
    const uint8_t icons[8] = {kFluteIcon};
    field.bytes(unit_row(kesh_unit_field, "g_field_instrument_icons").address, icons, sizeof icons);
    disc.streamed(CD_RES_FIELD_BIN, field.image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script: it installs the trigger table
    SceneLayoutRecord monster = layout_record({.kind = 0, .selector = kTemplate, .trigger_group = 1});
    monster.position = 34 | 12u << 16;  // x 34, z 12: beside the region
    scene.layout = {event, monster};
    scene.actors = {SceneActorDescription{.geometry = sheet_frames(false).bytes()}};
    scene.event_scripts =
        event_scripts_block({EventScriptAssembler().op("debug_command", {script_u8(3)}).ret().bytes()});
    BattleResource battle;
    MonsterTemplate foe;
    foe.id = kTemplate;
    foe.hp_base = kMonsterHp;
    battle.templates = {foe};
    scene.records =
        scene_resource_table({trigger_table(6, {{0, 0, 20, 20, 1}}), ClassThresholds{}.bytes(), battle.bytes()});
    disc.scene_set(scene.bytes());

    const Bytes sheet = actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, sheet_frames(true).bytes());
    for (int32_t resource : {2572, 2582, 2795, 2595, 2798}) {
        disc.whole(resource, sheet);
    }
    // The actor sequences, one byte ahead of the table: every sequence ends at once. The packages of the
    // technique and the tune: one part that spawns nothing, one animation of 30 frames.
    Bytes sequences(1 + kFieldSequenceDataBytes, FIELD_SEQUENCE_END);
    sequences[0] = 0;
    disc.whole(kSequencesResource, sequences);
    StreamedPackage package;
    package.parts = {object_part(10)};
    package.parts[0][11] = FieldObjectPart::kSpawnsNothing;  // its effect kind
    package.definition = animation_definition(0);
    disc.whole(kFirstStreamedPackage + kTechniquePackage, package.bytes());
    disc.whole(kFirstStreamedPackage + kFlutePackage, package.bytes());
}

// The hero on the pad with a weapon of power 60 (a knife unless told) and stats of 10, nobody else; the
// buttons' actions the identity.
void load_save(FieldWeaponType weapon = FIELD_WEAPON_KNIFE) {
    SaveImage save(95);
    SavedMember hero;
    hero.name = "Hero";
    hero.type = 0;
    hero.hp = 100;
    hero.stats = {10, 10, 10, 10, 10, 10, 10, 10};
    hero.equipment[0] = SavedItem::weapon("Weapon", 60, weapon);
    hero.skills = {0, 0, 0x80, 0};  // skill 2: the first instrument; the others technique 0
    hero.instruments[0] = SavedItem::instrument("Flute", 0, 0, 40);
    write_member(save, 0, hero);
    save.set("characters[0].info.pad_controlled", 1);
    write_member(save, 1, SavedMember{});
    write_member(save, 2, SavedMember{});
    for (int i = 0; i < 8; ++i) {
        save.set("characters[0].button_actions[" + std::to_string(i) + "]", i);
    }
    save.set("words[127]", 0);  // no script holds the field busy
    std::memcpy(g_saved_game, save.bytes().data(), SaveImage::kBytes);
}

// What the leader did and the monster's hit points after each field frame, from the battle's first idle one.
struct Seen {
    int16_t command;
    uint32_t monster_hp;
};
std::vector<Seen> s_seen;
std::vector<size_t> s_presses;  // the entries of s_seen whose frame saw the button pressed

// The button goes down on a frame the leader is free, twice; the run ends once the second attack is over.
void press_while_free() {
    FieldActor &leader = g_field_actors[0];
    const bool battle = g_field_battle != nullptr && g_field_battle_entry_state == FIELD_BATTLE_ENTRY_IDLE;
    if (!s_seen.empty()) {
        s_seen.back() = {leader.command, g_field_object_states[kMonster].current_hp.value()};
    }
    bool press = false;
    if (battle) {
        press = s_presses.size() < 2 && leader.command == FIELD_ACTOR_COMMAND_NONE &&
                (s_presses.empty() || s_presses.back() + 1 < s_seen.size());
        if (press) {
            s_presses.push_back(s_seen.size());
        }
        s_seen.push_back({});
    }
    kesh_input_ports()[0].published_sample = pad_sample(press ? kSquare : 0);
}

int second_attack_over() {
    return s_presses.size() == 2 && s_seen.size() > s_presses[1] + 1 &&
                   g_field_actors[0].command == FIELD_ACTOR_COMMAND_NONE
               ? 1
               : 0;
}

// The game program started on the generated battle disc; each test enters the field with its saved hero.
class ActionBattleRun : public testing::Test {
protected:
    void SetUp() override {
        write_disc(disc);
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    }
    void TearDown() override { kesh_native_game_shutdown(); }

    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
};

TEST_F(ActionBattleRun, ThePadsButtonStrikesTheMonsterOnceAnAnimationThroughTheFieldsFrames) {
    load_save();
    g_game_state = 0;
    s_seen.clear();
    s_presses.clear();
    // Nothing holds the map actors: they are updated and drawn on every field frame.
    kesh_native_field_set_frame_hook(press_while_free);
    const int stopped = kesh_native_field_checkpoint_until(second_attack_over, 300);
    kesh_native_field_set_frame_hook(nullptr);
    if (!s_seen.empty()) {
        s_seen.back() = {g_field_actors[0].command, g_field_object_states[kMonster].current_hp.value()};
    }

    ASSERT_EQ(0, stopped) << "the leader's two attacks did not end";
    ASSERT_EQ(2u, s_presses.size());
    // Each press starts the attack in its own frame: the animation's two frames of 6 ticks, the first of
    // which strikes as it is drawn; then the strong attack's wait of 20 frames, and the leader is free.
    for (size_t p : s_presses) {
        std::vector<int16_t> commands;
        for (size_t i = p; i < s_seen.size() && (i == p || s_seen[i - 1].command != FIELD_ACTOR_COMMAND_NONE); ++i) {
            commands.push_back(s_seen[i].command);
        }
        std::vector<int16_t> expected(12, FIELD_ACTOR_COMMAND_RECOVER);
        expected.insert(expected.end(), 20, FIELD_ACTOR_COMMAND_SEQUENCE_WAIT);
        expected.push_back(FIELD_ACTOR_COMMAND_NONE);
        EXPECT_EQ(expected, commands) << "the press at " << p;
    }
    // The hit points fall once an animation, although both of its frames hold the hit quad.
    for (size_t i = 0; i < s_seen.size(); ++i) {
        const uint32_t before = i == 0 ? kMonsterHp : s_seen[i - 1].monster_hp;
        EXPECT_EQ(i == s_presses[0] || i == s_presses[1] ? before - kDamage : before, s_seen[i].monster_hp)
            << "after frame " << i;
    }
    EXPECT_EQ(kMonsterHp - 2 * kDamage, s_seen.back().monster_hp);
}

// The combo of the pad's attack presses through the field's frames: each press during a swing is read as the
// swing ends and the next swing starts; a bow user's fourth press starts the combo wait in place of a fourth
// swing, a knife user's sixth in place of a sixth. The knife's swings take the combo's animations 31 to 35,
// the bow's stay on 31.
constexpr uint32_t kAttackButton = 0x0004;  // pad bit 2: button action 2, the attack
struct Combo {
    std::vector<uint8_t> swings;  // the animation of each swing
    int presses = 0;
    int recovering = 0;  // frames of the swing under way
    bool waiting = false;
};
Combo s_combo;

void press_each_swing() {
    const FieldActor &leader = g_field_actors[0];
    const bool battle = g_field_battle != nullptr && g_field_battle_entry_state == FIELD_BATTLE_ENTRY_IDLE;
    bool press = false;
    if (battle && !s_combo.waiting) {
        if (leader.command == FIELD_ACTOR_COMMAND_RECOVER) {
            if (s_combo.recovering++ == 0) {
                s_combo.swings.push_back(leader.animation_index());
            }
            press = s_combo.recovering == 2;  // one press a swing, as it plays
        } else {
            s_combo.waiting = leader.command == FIELD_ACTOR_COMMAND_SEQUENCE_WAIT;
            press = s_combo.presses == 0 && leader.command == FIELD_ACTOR_COMMAND_NONE;
            s_combo.recovering = 0;
        }
    }
    s_combo.presses += press ? 1 : 0;
    kesh_input_ports()[0].published_sample = pad_sample(press ? kAttackButton : 0);
}

TEST_F(ActionBattleRun, ABowUsersFourthComboPressStartsTheComboWaitAKnifeUsersSixth) {
    struct Case {
        FieldWeaponType weapon;
        int presses;
        std::vector<uint8_t> swings;
    };
    const Case cases[] = {{FIELD_WEAPON_BOW, 4, {31, 31, 31}}, {FIELD_WEAPON_KNIFE, 6, {31, 32, 33, 34, 35}}};
    for (const Case &c : cases) {
        // The field entered again with the hero of this weapon.
        load_save(c.weapon);
        g_game_state = 0;
        s_combo = {};
        kesh_native_field_set_frame_hook(press_each_swing);
        const int stopped = kesh_native_field_checkpoint_until([] { return s_combo.waiting ? 1 : 0; }, 300);
        kesh_native_field_set_frame_hook(nullptr);
        EXPECT_EQ(0, stopped) << "no combo wait with weapon " << c.weapon;
        EXPECT_EQ(c.presses, s_combo.presses) << "weapon " << c.weapon;
        EXPECT_EQ(c.swings, s_combo.swings) << "weapon " << c.weapon;
    }
}

// A technique through the field's frames: the strong attack's hit fills the hero's technique gauge, and the
// skill button (pad bit 5, action 5: the saved skill 0, the knife's technique 0) prepares the technique,
// which streams its package and empties the gauge; its sequence ends it, and the hero is free.
constexpr uint32_t kSkillButton = 0x0020;
struct Technique {
    std::vector<int16_t> commands;  // the leader's after each frame from the skill's press
    std::vector<int32_t> package_states;  // the state of the hero's binding to the package (-1 another's)
    uint16_t gauge_before = 0;
    int strikes = 0;  // the presses so far: the attack, then the skill
};
Technique s_technique;

void strike_then_technique() {
    const FieldActor &leader = g_field_actors[0];
    const bool battle = g_field_battle != nullptr && g_field_battle_entry_state == FIELD_BATTLE_ENTRY_IDLE;
    uint32_t buttons = 0;
    if (s_technique.strikes == 2) {
        s_technique.commands.push_back(leader.command);
        const FieldActorBinding &binding = g_field_actor_bindings[0];
        s_technique.package_states.push_back(binding.resource_id == kTechniquePackage ? binding.state : -1);
    } else if (battle && leader.command == FIELD_ACTOR_COMMAND_NONE) {
        if (s_technique.strikes == 1) {
            s_technique.gauge_before = g_field_object_states[0].technique_gauge;
        }
        buttons = s_technique.strikes == 0 ? kSquare : kSkillButton;
        ++s_technique.strikes;
    }
    kesh_input_ports()[0].published_sample = pad_sample(buttons);
}

TEST_F(ActionBattleRun, AFullGaugesTechniqueRunsThroughTheFieldsFrames) {
    load_save();
    g_game_state = 0;
    s_technique = {};
    kesh_native_field_set_frame_hook(strike_then_technique);
    const int stopped = kesh_native_field_checkpoint_until(
        [] {
            const std::vector<int16_t> &c = s_technique.commands;
            return c.size() > 1 && c.back() == FIELD_ACTOR_COMMAND_NONE ? 1 : 0;
        },
        300);
    kesh_native_field_set_frame_hook(nullptr);
    const uint16_t gauge_after = g_field_object_states[0].technique_gauge;

    ASSERT_EQ(0, stopped) << "the technique did not end";
    EXPECT_EQ(255, s_technique.gauge_before) << "the hit filled the gauge";
    EXPECT_EQ(0, gauge_after);
    // The technique slides while the sprite it restarted plays (the attack's animation, still shown: two
    // frames of 6 ticks), then runs its sequence, which ends it.
    std::vector<int16_t> expected(12, FIELD_ACTOR_COMMAND_TECHNIQUE);
    expected.push_back(FIELD_ACTOR_COMMAND_NONE);
    EXPECT_EQ(expected, s_technique.commands);
    // The package is read into the hero's binding while the technique plays and let go as it ends.
    const std::vector<int32_t> &states = s_technique.package_states;
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(FieldActorBinding::kLoading, states.front());
    EXPECT_NE(states.end(), std::ranges::find(states, FieldActorBinding::kLoaded));
    EXPECT_EQ(FieldActorBinding::kFree, states.back());
}

// A held instrument charges over its dome through the field's frames and plays its tune on the monster: the
// hero holds the skill button (pad bit 6, action 6: the saved skill 0x80, the flute) for 40 frames, the
// charge follows the model frame by frame and passes 65; the release marks the monster in reach of the dome
// and the tune starts in the flute's streamed package, and as the instrument ends the collected hit lands.
constexpr uint32_t kInstrumentButton = 0x0040;
constexpr int kHeldFrames = 40;
struct Tune {
    std::vector<int32_t> charges;  // after each frame the hero held the action
    std::vector<Seen> released;  // after each frame from the release on
    int held = -1;  // frames the button was held; -1 before
    bool targeted = false;  // the monster was marked as the release's target
};
Tune s_tune;

void hold_then_release() {
    const FieldActor &leader = g_field_actors[0];
    const FieldObjectState &hero = g_field_object_states[0];
    const bool battle = g_field_battle != nullptr && g_field_battle_entry_state == FIELD_BATTLE_ENTRY_IDLE;
    if (s_tune.held > 0 && s_tune.held <= kHeldFrames) {
        s_tune.charges.push_back(leader.command == FIELD_ACTOR_COMMAND_ACTION ? hero.action_charge : -1);
    } else if (s_tune.held > kHeldFrames) {
        s_tune.released.push_back({leader.command, g_field_object_states[kMonster].current_hp.value()});
        s_tune.targeted = s_tune.targeted || g_field_object_states[kMonster].contact.targeted();
    }
    if (s_tune.held < 0 && battle && leader.command == FIELD_ACTOR_COMMAND_NONE) {
        s_tune.held = 0;
    }
    const bool holding = s_tune.held >= 0 && s_tune.held < kHeldFrames;
    if (s_tune.held >= 0) {
        ++s_tune.held;
    }
    kesh_input_ports()[0].published_sample = pad_sample(holding ? kInstrumentButton : 0);
}

TEST_F(ActionBattleRun, AHeldInstrumentChargesOverItsDomeAndPlaysItsTuneOnTheMonster) {
    load_save();
    g_game_state = 0;
    s_tune = {};
    kesh_native_field_set_frame_hook(hold_then_release);
    const int stopped = kesh_native_field_checkpoint_until(
        [] {
            const std::vector<Seen> &r = s_tune.released;
            return r.size() > 1 && r.back().command == FIELD_ACTOR_COMMAND_NONE ? 1 : 0;
        },
        300);
    kesh_native_field_set_frame_hook(nullptr);

    ASSERT_EQ(0, stopped) << "the instrument did not end";
    const std::vector<int32_t> model = model_numbers(KESH_PYTHON3, "tests/field_actions/charge_model.py",
                                                     "{\"kind\": 0, \"frames\": 40}");
    EXPECT_EQ(model, s_tune.charges) << "the dome's charge while the button is held";
    // Released charged, the instrument plays while the tune's animation (30 frames) runs in the hero's
    // binding; then the collected hit lands, once, and the hero is free.
    EXPECT_TRUE(s_tune.targeted) << "the monster in the dome's reach was the tune's target";
    std::vector<Seen> expected(31, {FIELD_ACTOR_COMMAND_INSTRUMENT, kMonsterHp});
    expected.push_back({FIELD_ACTOR_COMMAND_NONE, kMonsterHp - kTuneDamage});
    ASSERT_EQ(expected.size(), s_tune.released.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].command, s_tune.released[i].command) << "after frame " << i << " of the release";
        EXPECT_EQ(expected[i].monster_hp, s_tune.released[i].monster_hp) << "after frame " << i << " of the release";
    }
}

}  // namespace
}  // namespace kesh::test
