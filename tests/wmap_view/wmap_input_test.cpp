// The map's pad reading, its menu with the help pages, and the scripted input of the tutorials.
#include "game/src/overlays/wmap/wmap_input.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_view_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// These globals outlive each test, so fresh_map gives them known values again. It does not assign
// the two motor levels or g_wmap_artifact_shadows_enabled itself; a test that adds a dependency on
// those must set them.
extern int32_t g_wmap_script_button_mask, g_wmap_map_button_mask, g_wmap_map_controls_active;
extern int32_t g_wmap_small_motor, g_wmap_large_motor;
extern ControllerPortState *g_wmap_controller_ports;
extern int32_t g_wmap_menu_selection, g_wmap_menu_cursor_y, g_wmap_menu_page, g_wmap_loaded_menu_page;
extern int32_t g_wmap_input_script, g_wmap_script_word, g_wmap_script_delay, g_wmap_script_wait;
extern int32_t g_wmap_script_prompt_visible, g_wmap_selected_artifact, g_wmap_artifact_shadows_enabled;

namespace {

using kesh::test::WmapInputScript;

// Swaps the two bytes, so map bits 0x1020 are stored in the sample as 0x2010 and
// wmap_read_controller has to swap them back.
uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

// Puts the map into an idle state: no script, the menu closed on its first item, the pad unlocked.
// Call it before setting up a case, because it would overwrite masks, locks, the controller port
// pointer or a script set earlier.
void fresh_map() {
    wmap_test::reset();
    g_wmap_input_locked = 0;
    g_wmap_cd_error = 0;
    g_wmap_frame_count = 0;
    // A mask of -1 has all its bits set, so ANDing it with the buttons changes nothing until a
    // case narrows it.
    g_wmap_script_button_mask = -1;
    g_wmap_map_button_mask = -1;
    g_wmap_map_controls_active = 1;
    g_wmap_controller_ports = nullptr;
    g_wmap_menu_selection = 1;
    g_wmap_menu_cursor_y = 0;
    g_wmap_menu_page = WMAP_HELP_MENU;
    g_wmap_loaded_menu_page = WMAP_HELP_NOT_LOADED;
    g_wmap_input_script = 0;
    g_wmap_script_word = 0;
    // script_frame decrements before it compares, so a delay of 1 makes the very first frame step
    // the script.
    g_wmap_script_delay = 1;
    g_wmap_script_wait = 0;
    g_wmap_script_prompt_visible = 0;
    g_wmap_selected_artifact = -1;
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    // Each cleared entry links to the one below it, which lets a test count the primitives added
    // at an entry by walking to the next lower entry.
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
    // Drops the words an earlier case registered; they point into s_script, whose storage the next
    // run_script may replace.
    for (int s = 1; s <= 3; ++s) {
        wmap_use_input_script_words(s, nullptr, 0);
    }
}

// Held and repeat get the same bits, so a test can check both outputs against one value. The
// sample stays on the pad for later frames until hold is called again.
void hold(uint8_t device, uint16_t map_buttons, int16_t stick_x = 0, int16_t stick_y = 0) {
    ControllerSample &pad = wmap_test::fakes().pads[0];
    pad.device_type = device;
    pad.held_buttons = pad.repeat_buttons = sample_order(map_buttons);
    pad.left_stick_x = stick_x;
    pad.left_stick_y = stick_y;
}

// Counts whole log entries equal to "read N", which tells a page kept in memory from one that was
// loaded again.
int reads_of(int32_t file) {
    const auto &disc = wmap_test::fakes().disc;
    return static_cast<int>(std::count(disc.begin(), disc.end(), "read " + std::to_string(file)));
}

// One map frame's input while a script runs, in the main loop's order: the pad, then the script's wait or
// its step once the delay has counted down (buttons cleared on the frames between).
void script_frame() {
    // The read has to come before the script's step: with the input locked it leaves the buttons
    // at 0, and would wipe a press the script had just written.
    wmap_read_controller();
    if (g_wmap_input_script != 0) {
        // While a wait is active the delay does not count down, so the script resumes with the
        // countdown where it stood.
        if (g_wmap_script_wait != 0) {
            wmap_wait_for_script_event();
        } else if (--g_wmap_script_delay == 0) {
            wmap_step_input_script();
        } else {
            // Limits a scripted press to the one frame that stepped it, whatever its delay.
            g_wmap_buttons_held = g_wmap_buttons_repeat = 0;
        }
    }
    ++g_wmap_frame_count;
}

// The script's words stay here while it runs.
std::vector<int16_t> s_script;

// Expects fresh_map to have run, since it relies on the script word being 0 and the delay 1. The
// words are copied first because callers pass temporaries, and the map is handed a pointer to them
// rather than the vector.
void run_script(const std::vector<int16_t> &words) {
    s_script = words;
    wmap_use_input_script_words(1, s_script.data(), s_script.size());
    g_wmap_input_script = 1;
    g_wmap_input_locked = 1;
}

}  // namespace

TEST(WmapPad, TheStickRepeatsFasterTheFurtherItIsPushed) {
    struct Case {
        int16_t x, y;
        int frames;
        int32_t direction;
        int repeats;
    };
    // The frame counts are whole multiples of the expected period, so 128 frames at one repeat
    // every 64 give 2. A push of 7 gives 512 >> 7 = 4 frames; a push of 8 is expected to keep that
    // rate instead of the 2 frames 512 >> 8 would give.
    const Case cases[] = {
        {-8, 0, 16, kWmapButtonLeft, 4},   // full deflection: every 4 frames
        {7, 0, 16, kWmapButtonRight, 4},
        {0, -3, 128, kWmapButtonUp, 2},    // 512 >> 3: every 64 frames
        {0, 1, 512, kWmapButtonDown, 2},   // a deflection of 1: every 256 frames
        {0, 0, 64, kWmapButtonLeft, 0},
    };
    for (const Case &c : cases) {
        fresh_map();
        hold(CONTROLLER_DEVICE_ANALOG, 0, c.x, c.y);
        int repeats = 0;
        for (int f = 0; f < c.frames; ++f, ++g_wmap_frame_count) {
            wmap_read_controller();
            repeats += (g_wmap_buttons_repeat & c.direction) != 0 ? 1 : 0;
            // The stick shows up only in the repeat buttons; code that looks at held buttons must
            // not see it.
            EXPECT_EQ(0, g_wmap_buttons_held);
        }
        EXPECT_EQ(c.repeats, repeats) << c.x << "," << c.y;
    }
}

TEST(WmapPad, ButtonsComeInTheMapsOrderThroughTheMasks) {
    struct Case {
        const char *what;
        uint8_t device;
        uint16_t buttons;
        int32_t script_mask, map_mask, controls_active, locked;
        int32_t expected;
    };
    // The masks are ANDed in, so 0x0060 through 0x0020 leaves 0x0020. L3 adds the CROSS bit and
    // keeps its own: 0x0200 becomes 0x0220. With the controls inactive the map's mask of 0x0040 is
    // skipped and 0x0060 comes through whole.
    const Case cases[] = {
        {"bytes swapped", CONTROLLER_DEVICE_DIGITAL, 0x1020, -1, -1, 1, 0, 0x1020},
        {"L3 confirms like CROSS", CONTROLLER_DEVICE_DIGITAL, 0x0200, -1, -1, 1, 0, 0x0220},
        {"the script's mask", CONTROLLER_DEVICE_ANALOG, 0x0060, 0x0020, -1, 1, 0, 0x0020},
        {"the map's mask with the controls", CONTROLLER_DEVICE_DIGITAL, 0x0060, -1, 0x0040, 1, 0, 0x0040},
        {"no map mask with the menu open", CONTROLLER_DEVICE_DIGITAL, 0x0060, -1, 0x0040, 0, 0, 0x0060},
        {"a device without buttons", 4, 0x0060, -1, -1, 1, 0, 0},
        {"input locked", CONTROLLER_DEVICE_DIGITAL, 0x0060, -1, -1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        fresh_map();
        hold(c.device, c.buttons);
        g_wmap_script_button_mask = c.script_mask;
        g_wmap_map_button_mask = c.map_mask;
        g_wmap_map_controls_active = c.controls_active;
        g_wmap_input_locked = c.locked;
        wmap_read_controller();
        EXPECT_EQ(c.expected, g_wmap_buttons_held) << c.what;
        EXPECT_EQ(c.expected, g_wmap_buttons_repeat) << c.what;
    }
}

TEST(WmapPad, TheMotorsGoToThePadAndADigitalPadStopsThem) {
    // The port is shared by both passes on purpose of the check: the digital pass starts with the
    // small motor command the analog pass left at 1, and must bring it to 0.
    ControllerPortState port = {};
    for (uint8_t device : {CONTROLLER_DEVICE_ANALOG, CONTROLLER_DEVICE_DIGITAL}) {
        fresh_map();
        port.actuator_control.word = 0x0400;
        // Set after fresh_map, which clears this pointer.
        g_wmap_controller_ports = &port;
        g_wmap_small_motor = 1;
        g_wmap_large_motor = 0x90;
        hold(device, 0);
        wmap_read_controller();
        const bool analog = device == CONTROLLER_DEVICE_ANALOG;
        EXPECT_EQ(analog ? 1 : 0, port.small_motor_command);
        // The large motor level goes in the low byte and the high byte is kept: 0x0400 with 0x90
        // gives 0x0490, and a stopped motor leaves 0x0400.
        EXPECT_EQ(analog ? 0x0490 : 0x0400, port.actuator_control.word);
    }
}

TEST(WmapMenu, AHelpPageIsReadOnceAndTheMenuGivesTheControlsBack) {
    fresh_map();
    wmap_test::fakes().resources[kWmapHelpFirstFile] = kesh::test::wmap_help_image(1);
    wmap_test::fakes().resources[kWmapHelpFirstFile + 2] = kesh::test::wmap_help_image(2);
    // Feeds the menu directly, without the pad read, and checks on each call that the menu uses up
    // the repeat buttons so that nothing after it acts on the same press.
    auto press = [](int32_t buttons) {
        g_wmap_buttons_held = g_wmap_buttons_repeat = buttons;
        wmap_update_menu();
        EXPECT_EQ(0, g_wmap_buttons_repeat);
    };
    press(kWmapButtonSelect);  // the menu opens
    EXPECT_EQ(0, g_wmap_map_controls_active);
    EXPECT_EQ(1, reads_of(kWmapHelpFirstFile));
    press(kWmapButtonDown);
    EXPECT_EQ(2, g_wmap_menu_selection);
    // One item down is 16 units of cursor travel. The UP presses made during that travel are
    // dropped, not queued, so the selection is still 2 when the cursor arrives.
    for (int f = 0; f < 4; ++f) {
        press(kWmapButtonUp);  // taken only once the cursor has reached the selection
    }
    EXPECT_EQ(16, g_wmap_menu_cursor_y);
    EXPECT_EQ(2, g_wmap_menu_selection);
    press(kWmapButtonCross);
    EXPECT_EQ(2, g_wmap_menu_page);
    for (int f = 0; f < 3; ++f) {
        press(0);  // an open page is not read again
    }
    EXPECT_EQ(1, reads_of(kWmapHelpFirstFile + 2));
    press(kWmapButtonCircle);  // back to the list, whose image comes back
    EXPECT_EQ(WMAP_HELP_MENU, g_wmap_menu_page);
    EXPECT_EQ(2, reads_of(kWmapHelpFirstFile));
    // The selection is still 2, so CROSS opens the same page. Its image was replaced by the
    // list's, which is why a second read of that file is expected.
    press(kWmapButtonCross);
    press(kWmapButtonSelect);  // SELECT closes a page too
    EXPECT_EQ(WMAP_HELP_MENU, g_wmap_menu_page);
    EXPECT_EQ(0, g_wmap_map_controls_active);
    EXPECT_EQ(2, reads_of(kWmapHelpFirstFile + 2));
    EXPECT_EQ(3, reads_of(kWmapHelpFirstFile));
    EXPECT_EQ(1, g_wmap_artifact_shadows_enabled);
    // From the list itself CIRCLE closes the menu, whereas from a page it only went back to the
    // list.
    press(kWmapButtonCircle);
    EXPECT_EQ(1, g_wmap_map_controls_active);
}

TEST(WmapMenu, UpFromTheFirstItemWrapsToTheLast) {
    fresh_map();
    g_wmap_map_controls_active = 0;
    // Marks the list image as already loaded, so this frame only has to move the selection and
    // draw.
    g_wmap_loaded_menu_page = WMAP_HELP_MENU;
    g_wmap_buttons_repeat = kWmapButtonUp;
    wmap_update_menu();
    EXPECT_EQ(6, g_wmap_menu_selection);
    // The highlight's 28 triangles, the prompt and two page changes at entry 1.
    int linked = 0;
    for (void *p = NextPrim(&g_wmap_frames[0].ordering_table[1]); p != &g_wmap_frames[0].ordering_table[0];
         p = NextPrim(p)) {
        ++linked;
    }
    EXPECT_EQ(28 + 1 + 2, linked);
}

TEST(WmapScript, EntriesStepAsTheirWordsSay) {
    struct Case {
        const char *what;
        WmapInputScript script;
        uint16_t pad;            // repeat buttons on the pad while it runs
        int frames;
        int32_t script_after;    // the running script after the frames
        int32_t word_after;
        int32_t press_frame;     // the frame whose buttons hold the press (-1 none)
        int32_t locked_after;    // an ended script gives the pad back
    };
    // A press takes two words and an end takes one. With a delay of 5, frame 0 steps the press and
    // moves to word 2, frames 1 to 4 count down, and frame 5 steps the end, leaving word 3. A
    // button wait that is not met stays at its word and is tried again each frame. It passes
    // although the input is locked, so it cannot depend on the buttons wmap_read_controller left.
    const Case cases[] = {
        {"a press, the next entry 5 frames later", WmapInputScript{}.press(5, 0x1000).end(), 0, 5, 1, 2, 0, 1},
        {"and then the end", WmapInputScript{}.press(5, 0x1000).end(), 0, 6, 0, 3, 0, 0},
        {"a wait for CROSS holds", WmapInputScript{}.wait_button(0x820).end(), 0x0040, 10, 1, 0, -1, 1},
        {"a wait for CROSS passes", WmapInputScript{}.wait_button(0x820).end(), 0x0020, 2, 0, 3, -1, 0},
        {"a wait for any button", WmapInputScript{}.wait_button(0).end(), 0x8000, 1, 1, 2, -1, 1},
        {"an impossible wait ends", WmapInputScript{}.wait_button(0x20).end(), 0x0020, 1, 0, 0, -1, 0},
        {"a negative delay counts as one", WmapInputScript{}.press(-7, 0x20).end(), 0, 2, 0, 3, 0, 0},
        {"an unknown command ends", WmapInputScript{}.command(9).press(1, 0x20), 0, 3, 0, 0, -1, 0},
        {"words run out", WmapInputScript{}.press(1, 0x20), 0, 3, 0, 2, 0, 0},
        {"a command cut short", WmapInputScript{}.command(1), 0, 1, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        fresh_map();
        run_script(c.script.words);
        hold(CONTROLLER_DEVICE_DIGITAL, c.pad);
        int press_frame = -1;
        for (int f = 0; f < c.frames; ++f) {
            script_frame();
            // The zero check comes first so that words[1] is not read for a script of a single
            // word, whose buttons stay 0. The cast stops a word with its top bit set from being
            // sign-extended and failing to match.
            if (g_wmap_buttons_held != 0 && g_wmap_buttons_held == static_cast<uint16_t>(c.script.words[1])) {
                press_frame = press_frame == -1 ? f : press_frame;
            }
        }
        EXPECT_EQ(c.script_after, g_wmap_input_script) << c.what;
        EXPECT_EQ(c.word_after, g_wmap_script_word) << c.what;
        // A value of -1 skips this check; it does not assert that no press happened.
        if (c.press_frame >= 0) {
            EXPECT_EQ(c.press_frame, press_frame) << c.what;
        }
        EXPECT_EQ(c.locked_after, g_wmap_input_locked) << c.what;
    }
}

TEST(WmapScript, ATutorialRunsFrameForFrame) {
    fresh_map();
    constexpr int16_t kPrompt = 4500;
    wmap_test::fakes().resources[kPrompt] = kesh::test::wmap_help_image(7);
    run_script(kesh::test::wmap_tutorial_script(kPrompt).words);
    hold(CONTROLLER_DEVICE_DIGITAL, 0);
    // Frame 0: UP for one frame; frames 1 and 2 nothing; frame 3 the button wait starts.
    script_frame();
    EXPECT_EQ(kWmapButtonUp, g_wmap_buttons_held);
    // Frames 1 and 2 are the countdown and 3 to 5 the unmet button wait; neither moves the script
    // past word 2.
    for (int f = 1; f <= 5; ++f) {
        script_frame();
        EXPECT_EQ(0, g_wmap_buttons_repeat) << f;
        EXPECT_EQ(2, g_wmap_script_word) << f;
    }
    hold(CONTROLLER_DEVICE_DIGITAL, kWmapButtonCross);
    script_frame();  // CROSS passes the wait
    EXPECT_EQ(4, g_wmap_script_word);
    hold(CONTROLLER_DEVICE_DIGITAL, 0);
    script_frame();  // the prompt image is read and shown
    EXPECT_EQ(1, reads_of(kPrompt));
    EXPECT_EQ(1, g_wmap_script_prompt_visible);
    script_frame();  // the wait for an artifact starts
    EXPECT_EQ(3, g_wmap_script_wait);
    hold(CONTROLLER_DEVICE_DIGITAL, kWmapButtonRight);
    // A locked read gives no buttons, so the test lifts the lock itself to let RIGHT through
    // during the wait.
    g_wmap_input_locked = 0;
    for (int f = 0; f < 3; ++f) {
        script_frame();  // the player has the pad while the script waits
        EXPECT_EQ(kWmapButtonRight, g_wmap_buttons_repeat);
    }
    // Any frame runs either the wait or a step, so the first frame after the selection only clears
    // the wait and the script's end needs one more.
    g_wmap_selected_artifact = 2;
    script_frame();
    EXPECT_EQ(0, g_wmap_script_wait);
    script_frame();
    EXPECT_EQ(0, g_wmap_input_script);
}

TEST(WmapScript, FindingHomePutsThePartyOnTheFirstLandZeroCell) {
    fresh_map();
    for (auto &column : g_wmap_cells) {
        for (WmapCell &cell : column) {
            cell.land_id = 5;
        }
    }
    // Cells are indexed column first, yet the search goes row by row: a column-first scan would
    // find column 1, row 2 instead of column 4, row 1.
    g_wmap_cells[4][1].land_id = 0;  // row 1 comes before row 2
    g_wmap_cells[1][2].land_id = 0;
    g_wmap_travelers[0] = {};
    g_wmap_travelers[0].moving = 1;
    run_script(WmapInputScript{}.command(8).end().words);
    script_frame();
    const WmapTraveler &party = g_wmap_travelers[0];
    EXPECT_EQ(4, party.cell_x);
    EXPECT_EQ(1, party.cell_y);
    EXPECT_EQ(4, party.next_cell_x);
    EXPECT_EQ(1, party.destination_y);
    // A cell is 48 units wide and high, so column 4 is at 192 and row 1 at 48. The next cell,
    // destination and target move along with the position, and moving is cleared, so no earlier
    // journey carries on.
    EXPECT_EQ(192, party.position_x);
    EXPECT_EQ(48, party.target_y);
    EXPECT_EQ(0, party.moving);
}
