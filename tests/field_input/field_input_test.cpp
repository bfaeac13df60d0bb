// The field's own pad handling: the soft reset, the menu from either pad, the locked menu, a pulled pad, the
// pause screen's end and label choice, the conditions that keep the field's input off, and the item drop.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_session.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/input/published_state.h"
#include "tests/field_input/input_neighbours.h"
#include "tests/support/field_fakes.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/tesk_driver_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kesh::test {
namespace {

// One line per recorded driver call, the name and then its arguments separated by spaces, such as
// "tesk_play_sound 125". It lives outside the fixture because the recorder is a lambda without
// captures, which can reach only static data.
std::vector<std::string> s_driver;

// Every test starts from the same quiet field: no modal screen, an unlocked menu, no pause, item
// drops off, only the leader present and both pads idle. Several tests call SetUp again inside a
// loop, so it has to undo whatever an earlier case left behind, including the recorded calls that
// the counts are taken from.
class FieldInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        g_field_modal_state = FIELD_MODAL_NONE;
        g_field_menu_locked = 0;
        g_field_text_session_active = 0;
        g_field_text_session_cd_error = 0;
        g_field_item_drop_enabled = 0;
        g_field_label_actor_count = 0;
        g_field_selected_actor_label = 0;
        g_scene_fading = 0;
        g_pending_game_state = 0;
        // Presence 0 is what makes an actor count as there. All are marked absent first and only
        // the leader is put back, so a test adds exactly the members it needs.
        for (FieldActor &actor : g_field_actors) {
            actor.presence = FieldActor::kAbsent;
        }
        g_field_actors[0].presence = 0;
        publish_pad(0, pad_sample(0));
        publish_pad(1, pad_sample(0));
        // These are the pad types the field compares against. The pulled-pad test relies on this
        // known start: it expects entry 1 to change and the menu to open because of it.
        g_field_menu_controller_types[0] = g_field_menu_controller_types[1] = CONTROLLER_DEVICE_DIGITAL;
        // Comes after both pads are published, because the reset takes the buttons held at that
        // moment as already held.
        field_reset_input_repeat();
        // Cleared after the resets above, so driver calls they may have made on a repeated SetUp
        // do not reach the next case.
        s_driver.clear();
        tesk_recording_set_recorder([](const TeskRecordedCall &call) {
            std::string line = call.name;
            for (int i = 0; i < call.count; ++i) line += " " + std::to_string(call.args[i]);
            s_driver.push_back(line);
        });
    }
    void TearDown() override {
        // The recorder is global and would otherwise stay installed after this fixture is done.
        tesk_recording_set_recorder(nullptr);
        g_field_modal_state = FIELD_MODAL_NONE;
    }

    // One frame with the pads' events as given (each pad's event word, as the repeat left it).
    static void frame(int32_t pad1, int32_t pad2 = 0) {
        // Writes the event words directly instead of running the repeat logic. Buttons published
        // with publish_pad are therefore a separate input: a test can hold buttons without an
        // event, or give an event with nothing held.
        g_pad_input = pad1;
        g_pad_input_inject = pad2;
        field_process_input(nullptr);
    }
    // Counts menu openings since the last reset, not in the last frame, so a test with several
    // frames compares running totals.
    static size_t menus() { return g_field_fakes.named("field_run_menu").size(); }
    static bool driver_called(const std::string &line) {
        return std::find(s_driver.begin(), s_driver.end(), line) != s_driver.end();
    }
    // Brings in the partner. With the pad mode the second pad's events count; with the follower
    // mode the partner is present but that pad is ignored.
    static void second_character(uint32_t mode) {
        g_field_actors[1].presence = 0;
        g_field_actors[1].control.set_mode(mode);
    }
};

TEST_F(FieldInputTest, OnlyStartOrSquareAloneOpensTheMenuAndThePartnersPadOnlyWhenItPlays) {
    struct Case {
        int32_t pad1, pad2;
        bool partner_plays;
        size_t menus;
    };
    const int32_t start = PAD_BTN_START;
    const int32_t square = PAD_BTN_SQUARE;
    // The event word has to equal one button exactly: Start with Cross opens nothing, and neither
    // does Square with Start on a partner's pad that does count.
    const Case cases[] = {
        {start, 0, false, 1},
        {square, 0, false, 1},
        {start | static_cast<int32_t>(PAD_BTN_CROSS), 0, false, 0},
        {static_cast<int32_t>(PAD_BTN_TRIANGLE), 0, false, 0},
        {0, start, false, 0},
        {0, start, true, 1},
        {0, square | start, true, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        if (c.partner_plays) {
            second_character(FIELD_ACTOR_MODE_PAD);
        } else {
            second_character(FIELD_ACTOR_MODE_FOLLOWER);
        }
        frame(c.pad1, c.pad2);
        EXPECT_EQ(c.menus, menus()) << std::hex << c.pad1 << " " << c.pad2;
        // The warning runs once a frame whether or not the menu opens, which makes it a sign that
        // the input code got past its gates. The gate test below relies on the same sign.
        EXPECT_EQ(1u, g_field_fakes.named("field_play_low_hp_warning").size());
    }
}

// With the lock on, Square loses its use as a menu button and Start works only outside a scene
// fade. The count is cumulative, so the final 1 belongs to the last frame alone.
TEST_F(FieldInputTest, TheLockedMenuOpensOnStartOnlyWhileTheSceneIsNotFading) {
    g_field_menu_locked = 1;
    frame(PAD_BTN_SQUARE);
    EXPECT_EQ(0u, menus());
    g_scene_fading = 1;
    frame(PAD_BTN_START);
    EXPECT_EQ(0u, menus());
    g_scene_fading = 0;
    frame(PAD_BTN_START);
    EXPECT_EQ(1u, menus());
}

TEST_F(FieldInputTest, TheSoftResetNeedsExactlyItsSixButtons) {
    const uint32_t six = PAD_BTN_L2 | PAD_BTN_R2 | PAD_BTN_L1 | PAD_BTN_R1 | PAD_BTN_SELECT | PAD_BTN_START;
    // One motor is set running on each port, a small one and a large one, so the checks for zero
    // below can tell that the reset stopped both pads.
    kesh_input_ports()[0].small_motor_command = 1;
    kesh_input_ports()[1].actuator_control.set_large_motor_command(200);
    // All six buttons plus Cross are held, which must not count as the reset.
    publish_pad(0, pad_sample(six | PAD_BTN_CROSS));
    frame(0);
    EXPECT_EQ(0, g_pending_game_state);
    EXPECT_TRUE(g_field_fakes.named("field_fade_song").empty());

    publish_pad(0, pad_sample(six));
    // The six buttons are held in the published pad state while the event word carries Start
    // alone. That word would open the menu on an ordinary frame, so the absence of a menu shows
    // that the reset is handled first and ends the frame.
    frame(PAD_BTN_START);
    EXPECT_EQ(4, g_pending_game_state);
    EXPECT_EQ((std::vector<FieldCall>{{"field_fade_song", {0, 60, 127}}}), g_field_fakes.named("field_fade_song"));
    EXPECT_TRUE(driver_called("tesk_resume_audio 0"));
    EXPECT_EQ(0, kesh_input_ports()[0].small_motor_command);
    // Only the large motor's bits are compared, since the control word may carry other bits.
    EXPECT_EQ(0, kesh_input_ports()[1].actuator_control.word & CONTROLLER_LARGE_MOTOR_COMMAND_MASK);
    // Nothing else that frame: Start did not open the menu.
    EXPECT_EQ(0u, menus());
}

// The second pad is the one pulled although actor 1 is absent, so a pad that steers nobody still
// opens the menu.
TEST_F(FieldInputTest, APulledPadOpensTheMenuOnce) {
    publish_pad(1, pad_sample(0, CONTROLLER_DEVICE_DISCONNECTED));
    frame(0);
    EXPECT_EQ(1u, menus());
    EXPECT_EQ(CONTROLLER_DEVICE_DISCONNECTED, g_field_menu_controller_types[1]);
    frame(0);
    EXPECT_EQ(1u, menus());
}

TEST_F(FieldInputTest, NothingButTheRoutesWhileTheFieldKeepsItsInputOff) {
    struct Gate {
        const char *what;
        void (*set)();
    };
    // Each entry closes one gate on an otherwise open field, so a failure names the single
    // condition that stopped working.
    const Gate gates[] = {
        {"modal screen", [] { g_field_modal_state = FIELD_MODAL_SHOP; }},
        {"leader not pad-controlled", [] { g_field_actors[0].control.set_mode(FIELD_ACTOR_MODE_COMMAND); }},
        {"member idle after reload",
         [] {
             // The leader stays under pad control here; one other member waiting after a reload is
             // enough to keep the input off.
             g_field_actors[2].presence = 0;
             g_field_actors[2].command = FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD;
         }},
        {"timed panel", [] { g_field_timed_panel_active = 1; }},
        {"dialog screen", [] { g_field_dialog_screen_mode = 1; }},
        {"return-to-title prompt", [] { g_field_return_to_title_prompt_state = 1; }},
        {"item drop menu", [] { g_field_item_drop_menu_open = 1; }},
        {"party reload", [] { g_field_fakes.reload_pending = 1; }},
        {"interaction", [] { g_field_interaction_active = 1; }},
    };
    for (const Gate &gate : gates) {
        SetUp();
        gate.set();
        frame(PAD_BTN_START);
        EXPECT_EQ(0u, menus()) << gate.what;
        // Tells a closed gate from a menu that was merely refused: with the gate open, the warning
        // would have been recorded.
        EXPECT_TRUE(g_field_fakes.named("field_play_low_hp_warning").empty()) << gate.what;
        // These flags are put back by hand after each gate, so that the next one is tested alone.
        g_field_timed_panel_active = g_field_dialog_screen_mode = g_field_return_to_title_prompt_state = 0;
        g_field_item_drop_menu_open = 0;
        g_field_interaction_active = 0;
    }
}

// A frame during an interaction only marks the routes as stale. The first frame after it does the
// refresh once and clears the mark.
TEST_F(FieldInputTest, StaleRoutesAreRefreshedOnceTheInteractionIsOver) {
    g_field_interaction_active = 1;
    frame(0);
    EXPECT_EQ(1, g_field_party_routes_stale);
    EXPECT_TRUE(g_field_fakes.named("field_refresh_party_routes").empty());
    g_field_interaction_active = 0;
    frame(0);
    EXPECT_EQ(0, g_field_party_routes_stale);
    EXPECT_EQ(1u, g_field_fakes.named("field_refresh_party_routes").size());
}

TEST_F(FieldInputTest, ThePauseMovesItsLabelsWithEitherPadAndEndsOnStart) {
    g_field_text_session_active = 1;
    g_field_label_actor_count = 3;
    second_character(FIELD_ACTOR_MODE_PAD);
    // With three labels the choice wraps: Up from 0 gives 2, Right from 2 gives 0, and Down from 0
    // gives 1. Each move draws the session once and plays one sound, hence the two totals of 3
    // below.
    frame(PAD_BTN_UP);  // from the first label to the last
    EXPECT_EQ(2, g_field_selected_actor_label);
    EXPECT_EQ(1, g_field_draw_count);
    frame(0, PAD_BTN_RIGHT);  // the partner's pad, from the last to the first
    EXPECT_EQ(0, g_field_selected_actor_label);
    frame(PAD_BTN_DOWN);
    EXPECT_EQ(1, g_field_selected_actor_label);
    EXPECT_EQ(3u, g_field_fakes.named("field_draw_text_session").size());
    EXPECT_EQ(3, std::count(s_driver.begin(), s_driver.end(), std::string("tesk_play_sound 125")));
    EXPECT_EQ(0u, menus());

    frame(PAD_BTN_START | PAD_BTN_CROSS);  // Start must be alone
    EXPECT_EQ(1, g_field_text_session_active);
    frame(PAD_BTN_START);
    EXPECT_EQ(0, g_field_text_session_active);
    EXPECT_EQ(0, g_field_draw_count);
    EXPECT_EQ(1u, g_field_fakes.named("field_restore_label_actor_parts").size());
    EXPECT_TRUE(driver_called("tesk_resume_audio 2"));
    EXPECT_EQ((std::vector<FieldCall>{{"field_fade_song", {0, 60, 127}}}), g_field_fakes.named("field_fade_song"));
    // The Start that ended the pause is used up by it and does not open the menu in the same
    // frame.
    EXPECT_EQ(0u, menus());
}

TEST_F(FieldInputTest, TheDropButtonIsRefusedWithMoreThanFourItemsLyingAbout) {
    // Four is the last count that still allows a drop and five the first that is refused. Five
    // items fill actors 3 to 7 with keys 20 to 24, so actor 12 below stays absent; counted by
    // mistake, it would turn the case of four into a refusal.
    for (int items : {4, 5}) {
        SetUp();
        g_field_item_drop_enabled = 1;
        g_field_object_states[0].key = 0;  // the leader
        for (int i = 0; i < items; ++i) {
            g_field_actors[3 + i].presence = 0;
            g_field_object_states[3 + i].key = 20 + i;
        }
        // An absent actor with a high key does not count.
        g_field_object_states[12].key = 40;
        frame(PAD_BTN_TRIANGLE);
        if (items == 4) {
            EXPECT_EQ(1u, g_field_fakes.named("field_open_item_drop_menu").size());
            EXPECT_TRUE(g_field_fakes.named("field_play_sound").empty());
        } else {
            EXPECT_TRUE(g_field_fakes.named("field_open_item_drop_menu").empty());
            EXPECT_EQ((std::vector<FieldCall>{{"field_play_sound", {120, 128}}}), g_field_fakes.named("field_play_sound"));
        }
    }
    SetUp();
    frame(PAD_BTN_TRIANGLE);  // drops not enabled
    EXPECT_TRUE(g_field_fakes.named("field_open_item_drop_menu").empty());
}

}  // namespace
}  // namespace kesh::test
