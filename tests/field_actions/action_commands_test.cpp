// The action commands over the real actors, slots and renderers: refusals with their sound, the charge that
// a held action's ground effect gives frame by frame, the targets a charged action marks, the action
// animation's effects (gauge, facing, sound table), the uncharged instrument, the recovery's end on landing
// and the landing table.
#include "tests/field_actions/actions_fixture.h"
#include "tests/field_actions/sequence_fakes.h"

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/ground_effects.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "src/audio/sound_boundary.h"
#include "src/core/boundary.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/run_program.h"

#include <string>
#include <vector>

extern uint8_t g_field_action_sound_ids[84];

namespace kesh::test {
namespace {

std::vector<uint32_t> s_effects;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_PLAY_EFFECT) {
        s_effects.push_back(a);
    }
}

class ActionCommands : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        field_bind_saved_game_context();
        std::fill(std::begin(g_field_target_filters), std::end(g_field_target_filters), nullptr);
        g_field_target_filters[0] = field_actor_within_distance;
        std::fill(std::begin(g_field_action_sound_ids), std::end(g_field_action_sound_ids), 255);
        g_field_resource_actions[0] = FieldActionRow{};
        g_field_resource_entries[0].flags = FieldResourceEntry::kHasActionsBit;
        g_field_player_records[0] = FieldPlayerRecord{};
        place(0, 100, 100);
        actor().control.set_mode(FIELD_ACTOR_MODE_COMMAND);
        g_sequence_calls.clear();
        g_pending_follow_up = 0;
        s_effects.clear();
        kesh_native_boundary_set_observer(observe);
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        ActionTest::TearDown();
    }

    FieldActor &actor() { return g_field_actors[0]; }
    FieldObjectState &object() { return g_field_object_states[0]; }
    FieldActionSlot &slot(int i) { return g_field_resource_actions[0].slots[i]; }

    // The pad's command for action `action`, prepared.
    void press(int action) {
        actor().command = static_cast<int16_t>(FIELD_ACTOR_COMMAND_ACTION | (action << 8));
        field_prepare_actor_action(&actor());
    }
};

TEST_F(ActionCommands, AnEmptySlotIsRefusedWithTheRefusalSound) {
    press(3);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_EQ((std::vector<uint32_t>{120}), s_effects);
    // An actor without actions is left free, silently.
    g_field_resource_entries[0].flags = 0;
    slot(3) = {20, 0xFF, 0, 0};
    s_effects.clear();
    press(3);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_TRUE(s_effects.empty());
}

TEST_F(ActionCommands, ATechniqueNeedsAFullGaugeAndAPartyMember) {
    slot(4) = {0x8003, 0xFF, 0, 0};
    object().technique_gauge = 254;
    press(4);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_EQ((std::vector<uint32_t>{120}), s_effects);
    // An object past the party has no weapon to choose the technique's package by: refused, as scripts are.
    place(5, 120, 100);
    g_field_actors[5].resource_index = 0;
    g_field_object_states[5].technique_gauge = 255;
    g_field_actors[5].command = static_cast<int16_t>(FIELD_ACTOR_COMMAND_ACTION | (4 << 8));
    field_prepare_actor_action(&g_field_actors[5]);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[5].command);
    g_field_actors[5].command = FIELD_ACTOR_COMMAND_ACTION;
    g_field_object_states[5].action = 4;
    field_update_action_command(&g_field_actors[5]);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[5].command) << "nor finished for it";
    EXPECT_TRUE(g_sequence_calls.empty());
}

// A command-driven actor holds its action until the charge passes 254: each frame the dome's radius gives
// the charge (the model's), at 65 the action's own animation starts once, and at 255 it is released.
TEST_F(ActionCommands, AHeldActionChargesByItsGroundEffectAndIsReleasedCharged) {
    slot(5) = {20, GROUND_EFFECT_DOME, 0, 7};
    slot(5).flags = 0;  // filter 0, the other side, ground effect 0
    press(5);
    ASSERT_EQ(FIELD_ACTOR_COMMAND_ACTION, actor().command);
    EXPECT_EQ(30u, object().movement.scale());
    std::vector<int32_t> charges;
    int charged_at = -1;
    for (int frame = 0; frame < 40 && actor().command == FIELD_ACTOR_COMMAND_ACTION; ++frame) {
        field_update_action_command(&actor());
        charges.push_back(object().action_charge);
        if (charged_at < 0 && object().movement.charged()) charged_at = frame;
    }
    const std::vector<int32_t> model = model_numbers(KESH_PYTHON3, "tests/field_actions/charge_model.py",
                                                     "{\"kind\": 0, \"frames\": 34}");
    std::vector<int32_t> expected = model;
    expected.push_back(255);  // the release frame draws nothing more
    EXPECT_EQ(expected, charges);
    EXPECT_EQ(-1, charged_at) << "without an own animation the charge sets no charged bit";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_INSTRUMENT_END, actor().command) << "released uncharged";

    // With an own animation the charge sets the charged bit as it passes 65, and the release then starts the
    // action's animation and enters RECOVER.
    place(0, 100, 100);
    actor().control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    slot(5).animation = 12;
    object().movement.word = 0;
    object().action_charge = 0;
    press(5);
    charges.clear();
    for (int frame = 0; frame < 40 && actor().command == FIELD_ACTOR_COMMAND_ACTION; ++frame) {
        field_update_action_command(&actor());
        if (charged_at < 0 && object().movement.charged()) charged_at = frame;
    }
    EXPECT_EQ(9, charged_at) << "radius 48: (48 - 30) * 256 / 66 = 69";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command);
    EXPECT_EQ(20, actor().animation_index());
}

// A party member holds its action's button for 40 frames of the pad's samples: the dome's charge follows the
// model frame by frame and passes 65, and on the release the filter keeps the hittable candidates in order,
// marks nine of them and the action's animation starts.
TEST_F(ActionCommands, APadHeldActionChargesOverItsDomeAndStrikesOnRelease) {
    constexpr uint8_t kBindingCode = 0x21;
    constexpr uint8_t kButtonBit = 0x40;  // the raw word's high byte: the field word's low byte
    actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
    g_field_action_binding_codes[5] = kBindingCode;
    g_field_binding_buttons[0] = kButtonBit;
    g_field_game_state->characters[0].button_actions[0] = kBindingCode;
    g_field_duel_mode = 1;
    for (int i = 1; i < kFieldActors; ++i) place(i, 100 + 3 * i, 104);
    g_field_object_states[4].movement.set_invulnerable(true);
    g_field_object_states[7].current_hp.word = 0;
    slot(5) = {20, GROUND_EFFECT_DOME, 12, 0x0800 | 7};
    const std::vector<ControllerSample> pads = pad_sequence({{kButtonBit, 40}, {0, 1}});
    publish_pad(0, pads[0]);
    press(5);
    ASSERT_EQ(FIELD_ACTOR_COMMAND_ACTION, actor().command);
    std::vector<int32_t> charges;
    int charged_at = -1;
    for (size_t frame = 0; frame < 40; ++frame) {
        publish_pad(0, pads[frame]);
        field_update_action_command(&actor());
        charges.push_back(object().action_charge);
        if (charged_at < 0 && object().movement.charged()) charged_at = static_cast<int>(frame);
    }
    EXPECT_EQ(model_numbers(KESH_PYTHON3, "tests/field_actions/charge_model.py", "{\"kind\": 0, \"frames\": 40}"),
              charges);
    EXPECT_EQ(9, charged_at) << "the first charge past 65";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_ACTION, actor().command) << "held";
    publish_pad(0, pads[40]);
    field_update_action_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command);
    EXPECT_EQ(20, actor().animation_index());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 5, 6, 8, 9, 10, 11}),
              std::vector<uint8_t>(object().targets, object().targets + object().contact.target_count()));
    EXPECT_FALSE(g_field_object_states[12].contact.targeted()) << "the tenth hittable one is left";
    publish_pad(0, pad_sample(0));
}

TEST_F(ActionCommands, AChargedActionOnTwelveCandidatesMarksAtMostNine) {
    g_field_duel_mode = 1;
    for (int i = 1; i < kFieldActors; ++i) place(i, 100 + 2 * i, 100);
    slot(5) = {20, 0, 0, 0x0800 | 7};  // several targets, built-in animation 7
    object().action = 5;
    object().movement.set_charged(true);
    object().movement.set_scale(200);
    object().action_charge = 255;
    actor().command = FIELD_ACTOR_COMMAND_ACTION;
    field_update_action_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command);
    EXPECT_EQ(9u, object().contact.target_count());
    int marked = 0;
    for (int i = 1; i < kFieldActors; ++i) marked += g_field_object_states[i].contact.targeted() ? 1 : 0;
    EXPECT_EQ(9, marked);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}),
              std::vector<uint8_t>(object().targets, object().targets + 9));
    // A second release finds the nine already targeted: only the other three are left to it.
    actor().command = FIELD_ACTOR_COMMAND_ACTION;
    field_update_action_command(&actor());
    EXPECT_EQ(3u, object().contact.target_count());
}

TEST_F(ActionCommands, TheActionAnimationsGaugeFacingAndSound) {
    struct Case {
        uint16_t command;
        uint16_t gauge;
        uint16_t gauge_after;
        bool play_once;
    };
    const Case cases[] = {{51, 230, 255, false}, {51, 100, 132, false}, {8, 0, 0, true}, {49, 0, 0, false}};
    for (const Case &c : cases) {
        object().technique_gauge = c.gauge;
        FieldActionSlot s = {c.command, 0xFF, 0, 3};
        field_apply_action_animation(&actor(), &object(), &s);
        EXPECT_EQ(c.gauge_after, object().technique_gauge) << c.command;
        EXPECT_EQ(c.play_once, actor().control.play_once()) << c.command;
        EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command);
        EXPECT_EQ(3, object().action_parameter);
    }
    // The sound table holds 84 animations: a later one plays nothing.
    g_field_action_sound_ids[20] = 33;
    s_effects.clear();
    FieldActionSlot plain = {20, 0xFF, 0, 0};
    field_apply_action_animation(&actor(), &object(), &plain);
    FieldActionSlot late = {90, 0xFF, 0, 0};
    field_apply_action_animation(&actor(), &object(), &late);
    EXPECT_EQ((std::vector<uint32_t>{33}), s_effects);
}

TEST_F(ActionCommands, AnActorEndingBashFacesTheOtherWayAndIsFree) {
    actor().animation = FieldActor::kMirroredBit | 55;
    actor().animation_state = 0;
    actor().command = FIELD_ACTOR_COMMAND_RECOVER;
    object().flags = FIELD_OBJECT_EVASIVE_MOVE;
    field_update_recover_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_EQ(0, actor().animation) << "facing left, standing";
    EXPECT_EQ(0xFFFF, object().action_parameter);
    EXPECT_EQ(0u, object().flags);
    EXPECT_EQ((std::vector<std::string>{"binding 0 1", "pending 0 0", "restart 0 0"}), g_sequence_calls);
    // A queued follow-up keeps the actor in its recovery.
    actor().animation = 55;
    actor().command = FIELD_ACTOR_COMMAND_RECOVER;
    g_pending_follow_up = 1;
    field_update_recover_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command);
}

TEST_F(ActionCommands, APadActorReleasingAnUnchargedInstrumentEndsItsTune) {
    actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
    slot(2) = {0, FieldActionSlot::kInstrumentBit, 0, 0};
    press(2);
    ASSERT_EQ(FIELD_ACTOR_COMMAND_ACTION, actor().command);
    EXPECT_EQ(16, actor().animation_index());
    EXPECT_TRUE(object().contact.action_pending());
    field_update_action_command(&actor());  // no button holds action 2
    EXPECT_EQ(FIELD_ACTOR_COMMAND_INSTRUMENT_END, actor().command);
    EXPECT_EQ(15, actor().animation_index());
    EXPECT_FALSE(object().contact.action_pending());
    actor().animation_state = 0;
    field_update_actor_command(&actor());
    EXPECT_EQ(49, actor().animation_index());
}

TEST_F(ActionCommands, TheLandingsByAnimation) {
    struct Case {
        uint8_t animation;
        int32_t y;
        int32_t landed;
        uint8_t animation_after;
        int32_t y_after;
    };
    const Case cases[] = {
        {8, 0, 0, 9, 0},           {9, 0, 1, 9, 0},          {55, 0, 1, 55, 0},      {61, -6000, 0, 61, -2928},
        {61, -3000, 0, 9, 0},      {72, -3100, 0, 72, -28},  {72, 0, 1, 72, 0},      {73, -20, 0, 73, -10},
        {73, -5, 0, 73, -4},
    };
    for (const Case &c : cases) {
        actor().animation = c.animation;
        actor().y = c.y;
        EXPECT_EQ(c.landed, field_update_actor_landing(&actor())) << int{c.animation} << " at " << c.y;
        EXPECT_EQ(c.animation_after, actor().animation_index()) << int{c.animation};
        EXPECT_EQ(c.y_after, actor().y) << int{c.animation} << " at " << c.y;
    }
}

TEST_F(ActionCommands, TheFilterKeepsTheHittableInOrder) {
    for (int i = 1; i < kFieldActors; ++i) place(i, 100, 100);
    g_field_object_states[2].current_hp.word = 0;
    g_field_object_states[4].group.set_group(3);  // at list position 3: another group
    g_field_actors[5].command = FIELD_ACTOR_COMMAND_DEFEAT_DELAY;
    g_field_object_states[6].flags = 0x2000;
    int32_t list[] = {1, 255, 2, 4, 5, 6, 7, 8};
    EXPECT_EQ(3, field_filter_action_targets(8, list));
    EXPECT_EQ(1, list[0]);
    EXPECT_EQ(7, list[1]);
    EXPECT_EQ(8, list[2]);
    int32_t early[] = {4};
    EXPECT_EQ(1, field_filter_action_targets(1, early)) << "the group counts from list position 3 on";
    EXPECT_EQ(0, field_filter_action_targets(0, list));
    EXPECT_EQ(0, field_filter_action_targets(-2, list));
}

}  // namespace
}  // namespace kesh::test
