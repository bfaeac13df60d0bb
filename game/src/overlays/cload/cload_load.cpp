// The continue screen's card steps: the scan and its end, the selection's head, the load prompt, the load
// with its validity check, and the status dialogs. The steps themselves are the library's interpreter over
// this screen's programs and parameters.
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_screen.h"
#include "game/src/overlays/cload/cload_unit.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/core/game_loop.h"
#include "psrt/gpu.h"

#include <array>
#include <cstring>
#include <span>

namespace {

constexpr int32_t kScrollBelow = 60;
constexpr int32_t kScrollLead = 56;
constexpr int32_t kScrollFrames = 4;
constexpr int32_t kRowPixels = static_cast<int32_t>(kCardListRowPixels);
constexpr int32_t kColourText = 1;

// The status dialogs: their card texts (-1 none) and whether they take two lines.
struct Dialog {
    int32_t first, second;
};
constexpr Dialog kDialogs[] = {{30, 43}, {31, 43}, {32, -1}, {33, -1}, {31, 46}};
constexpr int32_t kDialogX = 32, kDialogWidth = 256, kDialogTextX = 128, kDialogLineGap = 16;
constexpr int32_t kTwoLineY = 96, kTwoLineHeight = 31, kOneLineY = 112, kOneLineHeight = 15;

// The load prompt and its progress.
constexpr int32_t kPromptX = 16, kPromptY = 91, kPromptWidth = 288, kPromptHeight = 43;
constexpr int32_t kPromptTextX = 144;
constexpr int32_t kProgressTexts[] = {25, 15, 89};
constexpr int32_t kProgressLineGap = 14;
constexpr int32_t kBarHeight = 53;

// What every path back to a fresh scan clears.
void back_to_scan() {
    CardScreen &s = cload_screen();
    field_reset_input_repeat();
    card_clear_io_state(s);
    s.entry_state = CARD_ENTRIES_SCAN;
    card_reset_entry_ranks();
    *card_library().step = nullptr;
}

// The file read is checked before any of its bytes are used: only a valid save reaches the game.
void finish_load() {
    CardScreen &s = cload_screen();
    const std::span<const uint8_t> file(g_cload_save_file, sizeof g_cload_save_file);
    SavedGameLayout &game = kesh_saved_game_record();
    if (load_save_file(file, game) != 0) {
        cload_play(kCardSoundSaveRead);
        s.elements[0].set_state(kCardElementFree);
        g_save_compatibility_tag = game.compatibility_tag;
        s.exit_requested = 1;
        return;
    }
    cload_open_status_dialog(kCloadLoadDialogBad);
}

// The library's step, for each code of this screen's programs.
int32_t library_step(CardStepRun &) { return card_advance_load_sequence(); }

// The card-information poll; a card that answers with an error or not at all also closes the prompt or
// dialog above the list.
int32_t poll_card_info(CardStepRun &) {
    const int32_t result = card_advance_load_sequence();
    if (result == CARD_MENU_SEQUENCE_NO_CARD) {
        card_menu_deactivate_primary_element();
    }
    return result;
}

// The save screen's write, format and PocketStation file steps are not this screen's: their codes, like
// any code unknown here, idle.
constexpr size_t kStepCodes = 31;
constexpr std::array<CardStepHandler, kStepCodes> kSteps = [] {
    std::array<CardStepHandler, kStepCodes> table{};
    for (const CardStepCode code :
         {CARD_MENU_STEP_DONE, CARD_MENU_STEP_CARD_INFO, CARD_MENU_STEP_CLEAR_SOFTWARE_EVENTS,
          CARD_MENU_STEP_POLL_HARDWARE_EVENTS, CARD_MENU_STEP_CLEAR_HARDWARE_EVENTS, CARD_MENU_STEP_SCAN_ENTRIES,
          CARD_MENU_STEP_CLEAR_CARD, CARD_MENU_STEP_LOAD_CARD, CARD_MENU_STEP_POLL_CARD_LOAD,
          CARD_MENU_STEP_WAIT_HARDWARE_EVENTS, CARD_MENU_STEP_READ_ENTRY, CARD_MENU_STEP_POLL_ENTRY_READ,
          CARD_MENU_STEP_READ_SAVE, CARD_MENU_STEP_POLL_SAVE_READ, CARD_MENU_STEP_CHECK_POCKETSTATION,
          CARD_MENU_STEP_INIT_RETRIES}) {
        table[code] = library_step;
    }
    table[CARD_MENU_STEP_POLL_CARD_INFO] = poll_card_info;
    return table;
}();

// The prompt's yes: the prompt's window shows the load's progress.
void become_load_progress(CardMenuElement &prompt) {
    prompt.draw = cload_draw_load_progress;
    prompt.set_state(kCardElementOpening);
    prompt.set_step(1);
}

}  // namespace

void cload_scroll_to_selection() {
    CardScreen &s = cload_screen();
    const int32_t row_y = s.selected_row * kRowPixels;
    if (row_y - s.scroll_y >= kScrollBelow) {
        s.scroll_target_y = row_y - kScrollLead;
    } else if (row_y - s.scroll_y < 0) {
        s.scroll_target_y = row_y;
    } else {
        return;
    }
    s.scroll_frames = kScrollFrames;
}

int32_t cload_scan_next_entry(int32_t slot) {
    CardScreen &s = cload_screen();
    if (card_scan_next_entry(slot) != 0) {
        return 1;
    }
    // The list's end selects the newest save; this screen's window scrolls to it by its own rule.
    if (s.entry_state >= 0 && s.entry_state <= kCardEntriesListed) {
        s.scroll_target_y = s.scroll_y;
        s.scroll_frames = 0;
        cload_scroll_to_selection();
    }
    return 0;
}

void cload_commit_selected_entry() { card_menu_commit_selected_entry(); }

void cload_restart_load_sequence() { restart_card_sequence(); }

int32_t cload_advance_load_sequence() {
    return card_run_step(kSteps, {g_cload_card_programs, sizeof g_cload_card_programs});
}

void cload_open_status_dialog(int32_t dialog) {
    CardScreen &s = cload_screen();
    cload_play(kCardSoundRefused);
    const bool two_lines = dialog >= 0 && dialog < static_cast<int32_t>(std::size(kDialogs)) && kDialogs[dialog].second >= 0;
    cload_open_element(s.elements[0], kDialogX, two_lines ? kTwoLineY : kOneLineY, kDialogWidth,
                 two_lines ? kTwoLineHeight : kOneLineHeight, cload_draw_status_dialog);
    back_to_scan();
    s.dialog_state = dialog;
}

uint8_t *cload_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = cload_screen();
    if (s.dialog_state >= 0 && s.dialog_state < static_cast<int32_t>(std::size(kDialogs))) {
        const Dialog &dialog = kDialogs[s.dialog_state];
        cursor = cload_field_text(cursor, ot, cload_card_text(dialog.first), kColourText, kDialogTextX - x_inset,
                                  -y_inset, kFieldTextCentred);
        if (dialog.second >= 0) {
            cursor = cload_field_text(cursor, ot, cload_card_text(dialog.second), kColourText,
                                      kDialogTextX - x_inset, kDialogLineGap - y_inset, kFieldTextCentred);
        }
    }
    if ((g_pad_input & kCardConfirmButtons) != 0) {
        s.elements[0].set_state(kCardElementFree);
        field_reset_input_repeat();
        // The press that closes the dialog must not also reach the list and open the prompt again.
        g_pad_input = 0;
    }
    return cursor;
}

void cload_open_load_prompt() {
    cload_open_element(cload_screen().elements[0], kPromptX, kPromptY, kPromptWidth, kPromptHeight,
                       cload_draw_load_prompt);
    card_menu_enable_choice_toggle();
    cload_restart_load_sequence();
    cload_play(kCardSoundConfirm);
}

uint8_t *cload_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    static constexpr CardLoadPrompt kPrompt = {cload_field_text, kColourText, true, become_load_progress};
    return card_menu_run_load_prompt(ot, cursor, x_inset, y_inset, kPrompt);
}

uint8_t *cload_draw_progress_bar(uint8_t *cursor, OT_TYPE *ot) {
    return card_menu_draw_progress_bar(cursor, ot, kBarHeight);
}

uint8_t *cload_draw_load_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = cload_screen();
    for (size_t i = 0; i < std::size(kProgressTexts); ++i) {
        cursor = cload_field_text(cursor, ot, cload_card_text(kProgressTexts[i]), kColourText,
                                  kPromptTextX - x_inset, kProgressLineGap * static_cast<int32_t>(i) - y_inset,
                                  kFieldTextCentred);
    }
    cursor = cload_draw_progress_bar(cursor, ot);
    if (s.progress_active == 0 && s.elements[0].draw == cload_draw_load_progress) {
        finish_load();
    }
    return cursor;
}
