// The return-to-title prompt: the party's icon with the place labels, the two choices, the input while the
// windows are up and the outcome three frames after they have closed.
#include "game/src/overlays/field/ui/return_to_title.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"
#include "src/mods/switches.h"

#include <iterator>

namespace {

// Runs the return-to-title prompt from opening to outcome. Set-up opens the panel and the choices
// and starts a delay; the update, called once a frame, lets the delay run out, then handles input
// and draws the windows. A confirm starts the windows closing, and once they are gone the state
// counts down to the outcome, which either asks for the title or restores a snapshot. A mod switch
// can take the continue away, and set-up, input and drawing all look at it.
constexpr int32_t kPanCentre = 128;
constexpr int32_t kOpenSound = 185;
constexpr int32_t kConfirmSound = 126;
constexpr int32_t kToggleSound = 125;
// Any state but 0 means the prompt is up. The same number is the countdown used after the windows
// have closed.
constexpr int32_t kOpenedState = 3;
constexpr int32_t kInputDelay = 60;
constexpr int16_t kPromptTint = 192;
constexpr int16_t kTintFrames = 5;
constexpr int16_t kCloseFrames = 8;
constexpr int32_t kTitleGameState = 2;
constexpr uint32_t kConfirmButtons = PAD_BTN_START | PAD_BTN_L3 | PAD_BTN_CROSS;
constexpr uint32_t kToggleButtons = PAD_BTN_SELECT | kFieldDirectionButtons;

constexpr int32_t kPanelX = 32, kPanelY = 48, kPanelWidth = 256, kPanelHeight = 48;
constexpr int32_t kChoicesX = 80, kChoicesY = 128, kChoicesWidth = 160, kChoicesHeight = 34;
constexpr int32_t kContinueText = 19;
constexpr int32_t kTitleText = 20;
constexpr int32_t kSelectedColour = 4;
constexpr int32_t kOtherColour = 5;
constexpr int32_t kLabelColour = 4;

bool no_continue() { return kesh_native_switch(KESH_SWITCH_NO_CONTINUE) != 0; }
int32_t colour_of(int32_t choice) { return g_field_return_to_title_choice == choice ? kSelectedColour : kOtherColour; }

void outcome() {
    if (g_field_return_to_title_choice == kFieldReturnChoiceTitle) {
        // Asked again every frame until the field is left.
        g_field_return_to_title_prompt_state = 1;
        // The state of 1 set above falls to 0 on the next update and leads back here, which
        // repeats the request. A continue leaves the state at 0 and so ends the prompt.
        g_pending_game_state = kTitleGameState;
        return;
    }
    field_continue_from_snapshot();
}

}  // namespace

// Opens the prompt for 0 and ignores other values.
void field_request_return_to_title(int32_t value) {
    if (value == 0) {
        field_open_return_to_title_prompt();
    }
}

void field_open_return_to_title_prompt() {
    field_reset_input_repeat();
    field_setup_return_to_title_prompt();
}

void field_setup_return_to_title_prompt() {
    // Comes before the windows are opened, as it would clear them too. Later the input handler
    // takes a free element 0 to mean that they have closed.
    field_reset_menu_elements();
    field_play_sound(kOpenSound, kPanCentre);
    field_open_dialog_window(field_draw_coordinate_panel, kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    field_open_dialog_window(kesh_native_return_choices, kChoicesX, kChoicesY, kChoicesWidth, kChoicesHeight);
    field_select_coordinate_labels();
    kesh_sound_release_all_effects();
    g_field_return_to_title_prompt_delay = kInputDelay;
    g_field_return_to_title_prompt_state = kOpenedState;
    g_field_return_to_title_choice = no_continue() ? kFieldReturnChoiceTitle : kFieldReturnChoiceContinue;
    // The panel draws its icon from video memory, so the pixels and palettes are put there before
    // the first draw.
    field_upload_player_icons();
    // Nobody gets up by themselves while the prompt is up.
    for (FieldPlayerRecord &player : g_field_player_records) {
        player.revive_delay = 0;
    }
}

void field_update_return_to_title_prompt(FieldRenderHalf *render) {
    if (g_field_return_to_title_prompt_state == 0) {
        return;
    }
    if (g_field_return_to_title_prompt_delay > 0) {
        // With a delay of 60, the 60th update starts the tint and still returns; input and drawing
        // begin with the 61st.
        if (--g_field_return_to_title_prompt_delay == 0) {
            field_set_fade_target_only(kPromptTint, kPromptTint, kPromptTint, kTintFrames);
        }
        return;
    }
    field_handle_return_to_title_prompt();
    // Tested again because the handler may just have continued the game and set the state to 0.
    // Then the windows are not drawn any more.
    if (g_field_return_to_title_prompt_state != 0) {
        field_text_reset_scratch();
        field_draw_dialog_windows(render);
        field_text_upload_immediate_cache();
    }
}

void field_handle_return_to_title_prompt() {
    if (g_field_menu_elements[0].state() != FIELD_MENU_ELEMENT_FREE) {
        // Buttons are ignored while the windows open or close, so a confirm cannot be given twice
        // during the closing.
        if (field_menu_elements_animating() != 0) {
            return;
        }
        const auto pressed = static_cast<uint32_t>(g_pad_input);
        // Confirm is tested before toggle: with both pressed in one frame, the choice already
        // highlighted is taken.
        if ((pressed & kConfirmButtons) != 0) {
            field_play_sound(kConfirmSound, kPanCentre);
            field_close_menu_elements();
            field_begin_return_to_title_prompt_close();
        } else if (no_continue()) {
            // Repeated here so that the choice also follows when the switch is turned on while the
            // prompt is up.
            g_field_return_to_title_choice = kFieldReturnChoiceTitle;
        } else if ((pressed & kToggleButtons) != 0) {
            field_play_sound(kToggleSound, kPanCentre);
            // Flips the lowest bit, which works as long as the two choices differ in that bit
            // alone.
            g_field_return_to_title_choice ^= 1;
        }
        return;
    }
    // Reached once element 0 is free. The state goes 3, 2, 1, 0, so the outcome comes on the third
    // such update.
    if (--g_field_return_to_title_prompt_state <= 0) {
        g_field_return_to_title_prompt_state = 0;
        outcome();
    }
}

// Starts the fade back and unlocks the menu but leaves the prompt's state alone; the countdown
// begins when the elements have gone.
void field_begin_return_to_title_prompt_close() {
    field_set_fade_target(0, 0, 0, kCloseFrames);
    field_text_reset_windows();
    g_field_menu_locked = 0;
}

uint8_t *field_draw_return_to_title_choices(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y) {
    if (no_continue()) {
        // A single line at 9 sits midway between the two rows at 1 and 17. The centre of 80 is
        // also half the window's width, so moving the window by changing kChoicesX would shift the
        // text inside it.
        return field_draw_text(cursor, ot, field_modal_ui_text(kTitleText), kSelectedColour, kChoicesX - x, 9 - y,
                               kFieldTextCentred);
    }
    cursor = field_draw_text(cursor, ot, field_modal_ui_text(kContinueText), colour_of(kFieldReturnChoiceContinue),
                             kChoicesX - x, 1 - y, kFieldTextCentred);
    return field_draw_text(cursor, ot, field_modal_ui_text(kTitleText), colour_of(kFieldReturnChoiceTitle),
                           kChoicesX - x, 17 - y, kFieldTextCentred);
}

// Gives the choices the signature a dialog window's draw function needs; the last two arguments
// are not used.
uint8_t *kesh_native_return_choices(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t, FieldMenuElement *) {
    return field_draw_return_to_title_choices(ot, cursor, x, y);
}

uint8_t *field_draw_coordinate_panel(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t, FieldMenuElement *) {
    // The guest flag itself picks the icon, so 0 draws icon 0 and 1 draws icon 1, here mirrored. A
    // value outside the three icons draws nothing and leaves the cursor as it was.
    cursor = field_draw_player_icon(cursor, ot, g_field_party_has_guest, 2 - x, -y, 1);
    for (size_t i = 0; i < std::size(g_field_coordinate_labels); ++i) {
        // A missing label keeps its row empty: the third label stands at 33 whether or not the
        // second is there.
        if (g_field_coordinate_labels[i] != nullptr) {
            cursor = field_draw_text(cursor, ot, g_field_coordinate_labels[i], kLabelColour, 56 - x,
                                     1 + 16 * static_cast<int32_t>(i) - y, kFieldTextLeft);
        }
    }
    return cursor;
}
