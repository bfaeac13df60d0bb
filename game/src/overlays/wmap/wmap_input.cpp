// The map's pad: pad 1 read into the map's button words, the left stick turned into repeating directions
// and the motors driven; the map menu with its help pages; and the scripted input of the tutorials, which
// presses buttons for the player and waits for the map's events.
#include "game/src/overlays/wmap/wmap_input.h"

#include "game/src/main/controllers.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "src/cd/cdrom.h"
#include "src/core/unit.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <cstdlib>

// The world-map globals of the pad, the menu and the scripts; the unit's bindings hold them.
extern int32_t g_wmap_script_button_mask, g_wmap_map_controls_active;
// Last motor levels set; drive_motors sends the low byte of each to the pad whenever the pad is
// read.
extern int32_t g_wmap_small_motor, g_wmap_large_motor;
extern ControllerPortState *g_wmap_controller_ports;
// The selection runs from 1 to 6 and the cursor's y trails it in pixels. The wanted page and the
// loaded page are kept apart so that a disc read happens only when they differ.
extern int32_t g_wmap_menu_selection, g_wmap_menu_cursor_y, g_wmap_menu_page, g_wmap_loaded_menu_page;
extern uint8_t g_wmap_help_image[66560];
extern WmapTriangle g_wmap_menu_triangles[28];
extern SPRT g_wmap_prompt_sprite_template;
extern const int16_t *g_wmap_input_scripts[3];
// Script number 1 to 3, or 0 for none; then the index of the next word to read, the frames until
// the next entry, and the map event awaited (0 for none).
extern int32_t g_wmap_input_script, g_wmap_script_word, g_wmap_script_delay, g_wmap_script_wait;
extern int32_t g_wmap_script_prompt_visible, g_wmap_selected_artifact;
extern int32_t g_wmap_artifact_placement_frame, g_wmap_selection_phase;

namespace {

constexpr int kScripts = 3;

// Swaps the two bytes of the pad's word, so a pad bit 0x4000 becomes 0x0040, kWmapButtonCircle.
// The cast drops the bits that the left shift pushes above 16.
uint32_t map_order(uint16_t console_buttons) {
    return static_cast<uint16_t>((console_buttons << 8) | (console_buttons >> 8));
}

// Called wherever a press has been used up, so that code running later in the same frame does not
// act on it again.
void clear_buttons() {
    g_wmap_buttons_held = 0;
    g_wmap_buttons_repeat = 0;
}

// --- Pad.

// A stick axis repeats its direction more often the further it is pushed: every 512 >> m frames.
int32_t stick_direction(int16_t value, int32_t negative, int32_t positive) {
    if (value == 0) {
        return 0;
    }
    // Capping at 7 keeps the period at 4 frames or more. 512 >> m is a power of two, so
    // subtracting 1 gives a mask: a value of -3 gives 64, and the direction comes on frames 0, 64,
    // 128. The phase follows the global frame count, not the moment the stick was pushed.
    const int32_t m = std::min(std::abs(int32_t{value}), 7);
    if ((g_wmap_frame_count & ((512 >> m) - 1)) != 0) {
        return 0;
    }
    return value < 0 ? negative : positive;
}

void drive_motors() {
    if (g_wmap_controller_ports == nullptr) {
        return;
    }
    g_wmap_controller_ports->small_motor_command = static_cast<uint8_t>(g_wmap_small_motor);
    g_wmap_controller_ports->actuator_control.set_large_motor_command(static_cast<uint8_t>(g_wmap_large_motor));
}

// --- Menu.

constexpr int32_t kMenuItems = 6;
constexpr int32_t kMenuItemHeight = 16;
constexpr int32_t kMenuCursorSpeed = 4;
constexpr int32_t kMenuDepth = 1;
constexpr int32_t kMenuTrianglePage = 181;
constexpr int32_t kMenuPromptPage = 213;
constexpr int32_t kConsoleTriangleBytes = 28;

enum MenuSound : int32_t { kSoundMove = 2, kSoundClose = 10, kSoundOpen = 16, kSoundPage = 22 };

// Entries count from 0 here while the call is given entry + 1: kSoundMove, 2, is played as 3.
void menu_sound(int32_t entry) { wmap_play_sound(entry + 1, 128); }

// Reads a disc image into the help buffer and puts it in video memory.
void load_help_image(int32_t resource) {
    // The read is only queued here, so the queue must run empty before the buffer is uploaded. A
    // result of zero or below becomes length 0 instead of wrapping to a huge size_t.
    const int32_t read = cdrom_queue_read_room(resource, g_wmap_help_image, sizeof g_wmap_help_image);
    cdrom_wait_queue_empty();
    wmap_upload_image(g_wmap_help_image, read > 0 ? static_cast<size_t>(read) : 0);
}

// Takes the menu's buttons once the cursor stands on the selection; false when the controls went back to
// the map and nothing is drawn.
bool take_menu_buttons() {
    const int32_t buttons = g_wmap_buttons_repeat;
    if (g_wmap_menu_page == WMAP_HELP_MENU) {
        if ((buttons & kWmapButtonUp) != 0) {
            // Wraps from 1 to 6; the <= also brings a selection below the range back into it.
            g_wmap_menu_selection = g_wmap_menu_selection <= 1 ? kMenuItems : g_wmap_menu_selection - 1;
            menu_sound(kSoundMove);
        }
        if ((buttons & kWmapButtonDown) != 0) {
            g_wmap_menu_selection = g_wmap_menu_selection >= kMenuItems ? 1 : g_wmap_menu_selection + 1;
            menu_sound(kSoundMove);
        }
        // Selections and help pages share the numbers 1 to 6, so the selection becomes the page
        // directly. Returning here means that CIRCLE pressed in the same frame does not close the
        // page just opened.
        if ((buttons & kWmapButtonCross) != 0) {
            g_wmap_menu_page = std::clamp(g_wmap_menu_selection, 1, kMenuItems);
            menu_sound(kSoundPage);
            return true;
        }
    }
    // Steps back one level: from a help page to the menu, from the menu to the map. The buttons
    // are cleared on leaving, so the map does not see this CIRCLE as its own.
    if ((buttons & kWmapButtonCircle) != 0) {
        menu_sound(kSoundClose);
        if (g_wmap_menu_page != WMAP_HELP_MENU) {
            g_wmap_menu_page = WMAP_HELP_MENU;
        } else {
            g_wmap_map_controls_active = 1;
            clear_buttons();
            return false;
        }
    }
    return true;
}

void draw_menu() {
    // AddPrim links at the head of the entry, so what is added later is drawn earlier. That is why
    // each texture page is queued after the primitives that need it.
    OT_TYPE *entry = &g_wmap_current_frame->ordering_table[kMenuDepth];
    if (g_wmap_menu_page == WMAP_HELP_MENU) {
        for (const WmapTriangle &source : g_wmap_menu_triangles) {
            // When packet memory runs out the remaining triangles are left out and the rest of the
            // menu is still drawn.
            auto *t = static_cast<WmapTriangle *>(wmap_packet_alloc(kConsoleTriangleBytes, sizeof(WmapTriangle)));
            if (t == nullptr) {
                break;
            }
            *t = source;
            // The template triangles stay untouched; only the packet copies are moved down by the
            // cursor's y, in 16-bit arithmetic.
            const auto down = static_cast<uint16_t>(g_wmap_menu_cursor_y);
            t->y0 = static_cast<uint16_t>(t->y0 + down);
            t->y1 = static_cast<uint16_t>(t->y1 + down);
            t->y2 = static_cast<uint16_t>(t->y2 + down);
            AddPrim(entry, t);
        }
    }
    wmap_queue_texture_page(kMenuTrianglePage, kMenuDepth);
    if (SPRT *prompt = wmap_packet_alloc<SPRT>(); prompt != nullptr) {
        *prompt = g_wmap_prompt_sprite_template;
        AddPrim(entry, prompt);
    }
    wmap_queue_texture_page(kMenuPromptPage, kMenuDepth);
    clear_buttons();
}

// --- Scripts.

struct ScriptWords {
    // A view of words owned elsewhere; count bounds every read in wmap_step_input_script.
    const int16_t *words = nullptr;
    size_t count = 0;
};
ScriptWords s_script_override[kScripts];

ScriptWords script_words(int32_t script) {
    // Script 0, the idle value, gets an empty view, which ends the script at its first check.
    if (script < 1 || script > kScripts) {
        return {};
    }
    if (s_script_override[script - 1].words != nullptr) {
        return s_script_override[script - 1];
    }
    const int16_t *words = g_wmap_input_scripts[script - 1];
    // The count reaches to the end of the table, not of this script, so a script relies on its END
    // word to stop where it should.
    return {words, words != nullptr ? kesh_unit_host_bytes_left(words) / sizeof(int16_t) : 0};
}

// The script stops and gives the player the pad back.
void end_script() {
    // The button mask, the prompt and the label setting are not reset here; they stay as the
    // script's commands left them.
    g_wmap_input_locked = 0;
    g_wmap_input_script = 0;
    g_wmap_script_delay = 1;
}

// The party's home is the first land-0 cell, rows outside, columns inside; the party stands on it at rest.
void find_home() {
    constexpr int32_t kCellPixels = 48;
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // Cells are indexed column first but searched row by row, so (5, 0) is found before
            // (0, 1). With no land-0 cell the party is left as it was.
            if (g_wmap_cells[x][y].land_id != 0) {
                continue;
            }
            WmapTraveler &party = g_wmap_travelers[0];
            // Cell, destination, next cell, position and target must all agree, or the party would
            // not be at rest. Cell (2, 3) gives position (96, 144).
            party.cell_x = party.destination_x = x;
            party.cell_y = party.destination_y = y;
            party.next_cell_x = static_cast<int16_t>(x);
            party.next_cell_y = static_cast<int16_t>(y);
            party.position_x = party.target_x = static_cast<int16_t>(x * kCellPixels);
            party.position_y = party.target_y = static_cast<int16_t>(y * kCellPixels);
            party.moving = 0;
            return;
        }
    }
}

// The words a command takes, its own and the command word included; 0 for a command that is not one.
int32_t command_words(int16_t command) {
    // Commands 0 to 2 carry an argument, as in -2, 1, mask; commands 3 to 8 are just -2 and the
    // command.
    if (command >= WMAP_SCRIPT_IMAGE && command <= WMAP_SCRIPT_VISIBILITY) {
        return 3;
    }
    return command >= WMAP_SCRIPT_WAIT_ARTIFACT && command <= WMAP_SCRIPT_FIND_HOME ? 2 : 0;
}

void run_command(int16_t command, int16_t argument) {
    switch (command) {
    case WMAP_SCRIPT_IMAGE:
        // An argument of 0 or less loads nothing and hides the prompt.
        if (argument >= 1) {
            load_help_image(argument);
            g_wmap_script_prompt_visible = 1;
        } else {
            g_wmap_script_prompt_visible = 0;
        }
        break;
    case WMAP_SCRIPT_BUTTON_MASK:
        g_wmap_script_button_mask = argument;
        break;
    case WMAP_SCRIPT_VISIBILITY:
        g_wmap_auxiliary_labels_hidden = argument == 0 ? 1 : 0;
        break;
    case WMAP_SCRIPT_FIND_HOME:
        find_home();
        break;
    default:
        // The event waits, 3 to 7, land here, since command_words has already turned unknown
        // commands away. The command's number is itself the wait that wait_met tests.
        g_wmap_script_wait = command;
        break;
    }
}

// Whether a button wait is satisfied; an impossible wait ends the script.
enum class ButtonWait { kWaiting, kPressed, kEndScript };

ButtonWait test_button_wait(int16_t wanted) {
    constexpr int32_t kAnyOf = 0x800;
    // Going through uint16_t keeps a word with the top bit set from sign-extending into the upper
    // half.
    const int32_t m = static_cast<uint16_t>(wanted);
    const int32_t buttons = wmap_get_controller_repeat_buttons();
    // 0 accepts any button. Otherwise bit 0x800 must be set and the other bits list the accepted
    // buttons: 0x0820 waits for CROSS, and 0x0860 for CROSS or CIRCLE.
    if (m == 0) {
        return buttons != 0 ? ButtonWait::kPressed : ButtonWait::kWaiting;
    }
    if ((m & kAnyOf) == 0) {
        return ButtonWait::kEndScript;
    }
    return (buttons & m & ~kAnyOf) != 0 ? ButtonWait::kPressed : ButtonWait::kWaiting;
}

bool wait_met(int32_t wait) {
    switch (wait) {
    case WMAP_SCRIPT_WAIT_ARTIFACT:
        return g_wmap_selected_artifact != -1;
    case WMAP_SCRIPT_WAIT_PLACEMENT:
        return g_wmap_artifact_placement_frame != 0;
    case WMAP_SCRIPT_WAIT_PREVIEW:
        return g_wmap_sequence_count == 0;
    case WMAP_SCRIPT_WAIT_TRAVEL:
        return g_wmap_party_moving != 0;
    case WMAP_SCRIPT_WAIT_MAP_STATE:
        return g_wmap_selection_phase == 3;
    default:
        return false;
    }
}

}  // namespace

void wmap_read_controller() {
    // While input is locked this returns before the motors are driven and before the land image
    // lock is released.
    if (g_wmap_input_locked != 0 || g_wmap_cd_error != 0) {
        clear_buttons();
        return;
    }
    const ControllerSample &pad = *kesh_input_sample(0);
    int32_t held = static_cast<int32_t>(map_order(pad.held_buttons));
    int32_t repeat = static_cast<int32_t>(map_order(pad.repeat_buttons));
    switch (pad.device_type) {
    case CONTROLLER_DEVICE_ANALOG_JOYSTICK:
    case CONTROLLER_DEVICE_ANALOG:
        // The stick feeds only the repeat word; the held word shows real buttons alone.
        repeat |= stick_direction(pad.left_stick_x, kWmapButtonLeft, kWmapButtonRight);
        repeat |= stick_direction(pad.left_stick_y, kWmapButtonUp, kWmapButtonDown);
        break;
    case CONTROLLER_DEVICE_DIGITAL:
        // Zeroed before drive_motors runs below, so a digital pad is sent motors off.
        g_wmap_small_motor = 0;
        g_wmap_large_motor = 0;
        break;
    default:
        held = repeat = 0;
        break;
    }
    for (int32_t *word : {&held, &repeat}) {
        // L3 becomes CROSS before the masks apply, so a mask without CROSS blocks it too.
        if ((*word & kWmapButtonL3) != 0) {
            *word |= kWmapButtonCross;
        }
        *word &= g_wmap_script_button_mask;
        // The map's mask is skipped while the menu has the controls, so it cannot block the menu's
        // buttons.
        if (g_wmap_map_controls_active != 0) {
            *word &= g_wmap_map_button_mask;
        }
    }
    g_wmap_buttons_held = held;
    g_wmap_buttons_repeat = repeat;
    drive_motors();
    g_wmap_land_image_load_locked = 0;
}

void wmap_update_menu() {
    if ((g_wmap_buttons_repeat & kWmapButtonSelect) != 0) {
        // SELECT on a help page only returns to the menu; a second press is needed to reach the
        // map. The buttons are cleared so that take_menu_buttons does not act on others pressed in
        // the same frame.
        if (g_wmap_menu_page != WMAP_HELP_MENU) {
            g_wmap_menu_page = WMAP_HELP_MENU;
            menu_sound(kSoundClose);
        } else {
            g_wmap_map_controls_active = g_wmap_map_controls_active != 0 ? 0 : 1;
            menu_sound(g_wmap_map_controls_active != 0 ? kSoundClose : kSoundOpen);
        }
        clear_buttons();
    }
    if (g_wmap_map_controls_active != 0) {
        return;
    }
    // The cursor moves 4 pixels a frame toward its item, so one item takes 4 frames and the wrap
    // from 1 to 6 takes 20. Buttons are taken only once it has arrived; until then draw_menu
    // discards them.
    const int32_t cursor_target = (g_wmap_menu_selection - 1) * kMenuItemHeight;
    if (g_wmap_menu_cursor_y < cursor_target) {
        g_wmap_menu_cursor_y = std::min(g_wmap_menu_cursor_y + kMenuCursorSpeed, cursor_target);
    } else if (g_wmap_menu_cursor_y > cursor_target) {
        g_wmap_menu_cursor_y = std::max(g_wmap_menu_cursor_y - kMenuCursorSpeed, cursor_target);
    } else if (!take_menu_buttons()) {
        return;
    }
    // Page 3 is read from file 4430. The read waits for the disc queue, so the frame stalls here
    // whenever the page changes.
    if (g_wmap_menu_page != g_wmap_loaded_menu_page) {
        load_help_image(kWmapHelpFirstFile + g_wmap_menu_page);
        g_wmap_loaded_menu_page = g_wmap_menu_page;
    }
    draw_menu();
}

void wmap_step_input_script() {
    const ScriptWords script = script_words(g_wmap_input_script);
    const auto at = static_cast<size_t>(std::max(g_wmap_script_word, 0));
    // Each entry is whole within the script's words, or the script ends.
    auto has = [&](size_t words) { return at < script.count && script.count - at >= words; };
    // The bounds test checks `at` against the count first, so the subtraction in it cannot wrap
    // below zero.
    if (!has(1)) {
        end_script();
        return;
    }
    const int16_t d = script.words[at];
    g_wmap_script_delay = d;
    if (d == WMAP_SCRIPT_END) {
        // Replaces the delay of -1 stored above with 1; the position then moves past the END word.
        end_script();
        g_wmap_script_word = static_cast<int32_t>(at + 1);
        return;
    }
    if (!has(2)) {
        end_script();
        return;
    }
    const int16_t second = script.words[at + 1];
    if (d == WMAP_SCRIPT_COMMAND) {
        const int32_t words = command_words(second);
        // An unknown command, or one cut off by the end of the words, ends the script before
        // anything is run.
        if (words == 0 || !has(static_cast<size_t>(words))) {
            end_script();
            return;
        }
        run_command(second, words == 3 ? script.words[at + 2] : 0);
        // The delay still holds the marker -2 at this point, so it is set to 1 to bring the next
        // entry on the next frame.
        g_wmap_script_delay = 1;
        g_wmap_script_word = static_cast<int32_t>(at) + words;
        return;
    }
    if (d == WMAP_SCRIPT_WAIT_BUTTON) {
        // While no wanted button is down the position stays put and the same entry is tested
        // again.
        g_wmap_script_delay = 1;
        switch (test_button_wait(second)) {
        case ButtonWait::kPressed:
            g_wmap_script_word = static_cast<int32_t>(at + 2);
            break;
        case ButtonWait::kEndScript:
            end_script();
            break;
        case ButtonWait::kWaiting:
            break;
        }
        return;
    }
    // A press: the buttons for this frame, the next entry d frames on (at least the next frame).
    g_wmap_buttons_held = g_wmap_buttons_repeat = static_cast<uint16_t>(second);
    // The entry 30, 0x0020 presses CROSS now and sets a delay of 30. A negative d other than the
    // two markers also gets 1.
    g_wmap_script_delay = std::max<int32_t>(d, 1);
    g_wmap_script_word = static_cast<int32_t>(at + 2);
}

void wmap_wait_for_script_event() {
    const int32_t wait = g_wmap_script_wait;
    // Outside the event waits 3 to 7 nothing happens here, not even a pad read.
    if (wait < WMAP_SCRIPT_WAIT_ARTIFACT || wait > WMAP_SCRIPT_WAIT_MAP_STATE) {
        return;
    }
    // On the frame the event is seen the wait is cleared and the pad is not read.
    if (wait_met(wait)) {
        g_wmap_script_wait = 0;
    } else {
        wmap_read_controller();
    }
}

void wmap_use_input_script_words(int32_t script, const int16_t *words, size_t count) {
    if (script >= 1 && script <= kScripts) {
        // Only the pointer is kept, so the words must outlive their use. A running script keeps
        // its position, which then applies to the new words.
        s_script_override[script - 1] = {words, words != nullptr ? count : 0};
    }
}
