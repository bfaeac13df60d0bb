// The save and load screen's prompts, progress windows and dialogs.
#include "game/src/overlays/carda/carda_prompts.h"

#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/card/card.h"
#include "src/core/game_loop.h"

#include <initializer_list>
#include <iterator>
#include <span>

namespace {

// Half the width of the 288-wide windows, as 128 below is half of the 256-wide dialogs: texts are
// drawn centred on these positions, so a change of window width needs the matching change here.
constexpr int32_t kTextX = 144;
constexpr int32_t kDialogTextX = 128;
constexpr int32_t kLinePitch = 14;
constexpr int32_t kDialogLinePitch = 16;
constexpr int32_t kColour = 4;
constexpr int32_t kBarHeight = 72;
constexpr int32_t kSaveCompleteButtons = 0x0260;
// Counted from 0, so the formatting texts are drawn for 13 frames (0 to 12) and the format itself
// runs at the end of the last of them.
constexpr int32_t kFormatServiceFrame = 12;
constexpr int32_t kFadeFrames = 8;
constexpr int32_t kCloseStep = 8;
constexpr int32_t kPetBarState = 244;
// The pet modes scale the frames that have passed: after 30 frames the bar gets 480 in state 244
// and 10 in any other.
constexpr int32_t kPetBarSpeedUp = 16, kPetBarSlowDown = 3;
constexpr int32_t kLeftResult = 3;
constexpr int32_t kPetLeftResults[] = {6, 7};  // modes 2 and 3
// Dialogs 0 to 5 become states 240 down to 235, which keeps them clear of the bar's state 244.
constexpr int32_t kPetDialogStates = 240;       // modes 2 and 3 show dialog d as state 240 - d
constexpr int32_t kDialogClosedByNoCard = 3;

struct Layout {
    int32_t x, y, width, height;
};
// The heights follow the line count: three lines of 14 need 42 of these 44, and the format
// window's 72 leaves room for its three texts and the yes/no line. A dialog line takes 16, hence
// 36 for two lines and 20 for one.
constexpr Layout kPromptWindow = {16, 90, 288, 44};
constexpr Layout kFormatWindow = {16, 76, 288, 72};
constexpr Layout kSaveCompleteWindow = {16, 104, 288, 16};
constexpr Layout kTwoLineDialog = {32, 96, 256, 36};
constexpr Layout kOneLineDialog = {32, 112, 256, 20};

// The dialogs' card texts; -1 for no second line.
struct DialogTexts {
    int32_t first, second;
};
// Indexed by the dialog number that carda_open_status_dialog takes. A negative second text also
// selects the one-line window, as for dialogs 2 and 3.
constexpr DialogTexts kDialogs[] = {{30, 43}, {31, 43}, {32, -1}, {33, -1}, {31, 46}, {50, 43}};

// Card texts of the windows (the pet modes' where they differ).
constexpr int32_t kLoadPromptText = 24, kSavePromptText = 11, kOverwritePromptText = 12;
constexpr int32_t kSaveProgressTexts[] = {14, 15, 89};
constexpr int32_t kLoadProgressTexts[] = {25, 15, 89};
constexpr int32_t kSaveCompleteText = 16;
constexpr int32_t kFormatPromptTexts[] = {17, 90, 91}, kPetFormatPromptTexts[] = {62, 90, 91};
// Three lines of 14 down, directly below the three format texts.
constexpr int32_t kFormatYesNoY = 42;
constexpr int32_t kFormattingTexts[] = {44, 15, 89}, kPetFormattingTexts[] = {44, 61, 89};
constexpr int32_t kFormatWritingTexts[] = {14, 15, 89}, kPetFormatWritingTexts[] = {81, 61, 89};

CardScreen &list() { return carda().list; }
// The prompts, progress windows and dialogs share this one element, so opening one replaces
// whatever was there.
CardMenuElement &window() { return list().elements[0]; }
bool pet_mode() { return carda_mode() >= 2; }
void play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }
// Reads the shared pad word, which close_window zeroes. Once a window has closed, later calls in
// that frame see no buttons until the pad is read again.
bool pressed(int32_t buttons) { return (g_pad_input & buttons) != 0; }

void open_window(const Layout &at, CardMenuElementDrawFunc draw) {
    CardMenuElement &e = window();
    e.place(at.x, at.y, at.width, at.height, draw);
    e.set_state(kCardElementOpening);
    e.set_step(1);
}

// The same window drawn from now on by another callback, open as it is.
void redraw_with(CardMenuElementDrawFunc draw) {
    // Passing the element's own rectangle back to place leaves the callback as the one new value.
    CardMenuElement &e = window();
    e.place(e.x(), e.y(), e.width(), e.height(), draw);
}

// A window closed by a press keeps it from reaching the list beneath in the same frame.
void close_window() {
    window().set_state(kCardElementFree);
    g_pad_input = 0;
}

// A negative entry is skipped but keeps its row, since y comes from the index: with a pitch of 14
// the third text lands 28 below the first whether or not the second is drawn. The returned cursor
// must be passed on to the next draw call.
uint8_t *lines(uint8_t *cursor, OT_TYPE *ot, std::span<const int32_t> texts, int32_t x, int32_t y, int32_t pitch) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] >= 0) {
            cursor = card_menu_field_text(cursor, ot, card_text(texts[i]), kColour, x,
                                          y + pitch * static_cast<int32_t>(i), kFieldTextCentred);
        }
    }
    return cursor;
}

// The card was pulled while a prompt was open: the prompt closes and the list scans again.
void drop_prompt_for_card(int32_t sound) {
    // Leaves the card program to the caller, because the prompts differ in whether they clear it,
    // keep it or start another.
    close_window();
    field_reset_input_repeat();
    play(sound);
    list().entry_state = CARD_ENTRIES_SCAN;
    carda_reset_entry_ranks();
}

using YesAction = void (*)();

// A yes/no prompt: its text, the yes/no line, and what the choice starts.
uint8_t *prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset, int32_t text, YesAction yes) {
    // The insets are subtracted from window-relative positions, so the text moves against them.
    const int32_t x = kTextX - x_inset;
    cursor = card_menu_field_text(cursor, ot, card_text(text), kColour, x, -y_inset, kFieldTextCentred);
    cursor = card_menu_draw_choice_prompt(cursor, ot, x, kLinePitch - y_inset);
    // The card is polled on each drawn frame and before the buttons are looked at, so an error or
    // timeout wins over a confirm pressed in the same frame and no read or write starts from it.
    const int32_t event = poll_and_retry_card_info();
    if (event == CARD_EVENT_ERROR || event == CARD_EVENT_TIMEOUT) {
        drop_prompt_for_card(kCardSoundRefused);
        if (!pet_mode()) {
            carda_clear_program();
        }
        return cursor;
    }
    const bool confirm = pressed(kCardConfirmButtons);
    // A non-zero choice_toggle stands for "no", so confirming on it takes the same way out as the
    // cancel button.
    if (pressed(kCardCancelButton) || (confirm && list().choice_toggle != 0)) {
        close_window();
        field_reset_input_repeat();
        play(kCardSoundRefused);
        carda_set_program(CARDA_PROGRAM_CARD_INFO);
    } else if (confirm) {
        play(kCardSoundConfirm);
        // The window is still open here: the yes actions swap its callback for a progress display
        // instead of closing it.
        yes();
    }
    return cursor;
}

void start_load() {
    carda_set_program(CARDA_PROGRAM_LOAD_SELECTED_SAVE);
    // Must be non-zero before the progress window is drawn. That window takes 0 as the end of the
    // load and would hand the buffer to finish_load before the file had been read.
    list().progress_active = 1;
    redraw_with(carda_draw_load_progress);
}

// Sets up either kind of write: the bar stays hidden until its flag is raised again, and
// write_in_progress holds the progress window until it drops to 0. The mode then picks between the
// two programs.
void start_write(CardaProgram program, CardaProgram pet_program) {
    *card_library().progress_bar_active = 0;
    list().write_in_progress = 1;
    redraw_with(carda_draw_save_progress);
    carda_set_program(pet_mode() ? pet_program : program);
}

void start_save() { start_write(CARDA_PROGRAM_WRITE_SAVE_KEEP_HANDLES, CARDA_PROGRAM_WRITE_ALT_SAVE); }
void start_overwrite() { start_write(CARDA_PROGRAM_WRITE_SAVE, CARDA_PROGRAM_SCAN_AND_WRITE_ALT_SAVE); }

uint8_t *bar(uint8_t *cursor, OT_TYPE *ot) { return carda_draw_progress_bar(ot, cursor, 0, 0); }

// A loaded file that checks takes the running game's place; the screen then closes into the loaded game.
void finish_load() {
    // Closing comes first because the status dialog opens in this same element; closing afterwards
    // would free the dialog just opened.
    close_window();
    const std::span<const uint8_t> file(carda().save_blob, SaveFile::kBytes);
    // A result of 0 means the file was refused, and the screen stays open with dialog 4 in place
    // of the fade.
    if (load_save_file(file, *g_saved_game_ctx) == 0) {
        carda_open_status_dialog(4);
        return;
    }
    play(kCardSoundSaveRead);
    field_restore_fade_target();
    field_set_fade_target(0, 0, 0, kFadeFrames);
    // The load window is already free at this point, so the loop passes over it and closes the
    // elements still in use.
    for (CardMenuElement &e : list().elements) {
        if (e.state() != kCardElementFree) {
            e.set_state(kCardElementClosing);
            e.set_step(kCloseStep);
        }
    }
}

}  // namespace

uint8_t *carda_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return prompt(ot, cursor, x_inset, y_inset, kLoadPromptText, start_load);
}

uint8_t *carda_draw_save_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return prompt(ot, cursor, x_inset, y_inset, kSavePromptText, start_save);
}

uint8_t *carda_draw_overwrite_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return prompt(ot, cursor, x_inset, y_inset, kOverwritePromptText, start_overwrite);
}

// Draws nothing while the shared flag is 0. The length comes from the frames since
// progress_start_tick, not from the bytes moved, and the insets are ignored, which is why bar()
// passes zeros.
uint8_t *carda_draw_progress_bar(OT_TYPE *ot, uint8_t *cursor, int32_t, int32_t) {
    if (*card_library().progress_bar_active == 0) {
        return cursor;
    }
    int32_t elapsed = kesh_time_frames() - list().progress_start_tick;
    if (pet_mode()) {
        // The division drops the remainder, so the slowed bar still gets 0 after two frames and 1
        // after three.
        elapsed = list().entry_state == kPetBarState ? elapsed * kPetBarSpeedUp : elapsed / kPetBarSlowDown;
    }
    return card_menu_draw_bar(cursor, ot, elapsed, kBarHeight);
}

uint8_t *carda_draw_save_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    cursor = lines(cursor, ot, kSaveProgressTexts, kTextX - x_inset, -y_inset, kLinePitch);
    cursor = bar(cursor, ot);
    // The element changes to the save-complete message within this callback, after this frame's
    // texts and bar are drawn. Setting the scan state makes the list beneath read the card again.
    if (list().write_in_progress == 0) {
        play(kCardSoundWriteFinished);
        list().entry_state = CARD_ENTRIES_SCAN;
        open_window(kSaveCompleteWindow, carda_draw_save_complete);
    }
    return cursor;
}

uint8_t *carda_draw_save_complete(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    cursor = card_menu_field_text(cursor, ot, card_text(kSaveCompleteText), kColour, kTextX - x_inset, -y_inset,
                                  kFieldTextCentred);
    if (pressed(kSaveCompleteButtons)) {
        play(kCardSoundMove);
        close_window();
    } else if (list().entry_state == CARD_ENTRIES_NO_CARD) {
        close_window();
    }
    return cursor;
}

uint8_t *carda_draw_load_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    cursor = lines(cursor, ot, kLoadProgressTexts, kTextX - x_inset, -y_inset, kLinePitch);
    cursor = bar(cursor, ot);
    // finish_load may free the window or reopen it as a dialog, so nothing after this point should
    // rely on the element still showing the progress.
    if (list().progress_active == 0) {
        finish_load();
    }
    return cursor;
}

// Clears an earlier refusal and puts the choice on "yes", the value 0. The card sequence is
// restarted because the prompt's callback polls it for a pulled card.
void carda_open_format_prompt() {
    carda().format_declined = 0;
    open_window(kFormatWindow, carda_draw_format_prompt);
    list().choice_toggle = 0;
    restart_card_sequence();
}

uint8_t *carda_draw_format_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const int32_t x = kTextX - x_inset;
    cursor = lines(cursor, ot, pet_mode() ? kPetFormatPromptTexts : kFormatPromptTexts, x, -y_inset, kLinePitch);
    cursor = card_menu_draw_choice_prompt(cursor, ot, x, kFormatYesNoY - y_inset);
    const int32_t event = poll_and_retry_card_info();
    if (event == CARD_EVENT_ERROR || event == CARD_EVENT_TIMEOUT) {
        drop_prompt_for_card(kCardSoundMove);
        // Unlike the other prompts, the pet modes go back to the card info program here, while the
        // save and load modes stop theirs.
        pet_mode() ? carda_set_program(CARDA_PROGRAM_CARD_INFO) : carda_clear_program();
        return cursor;
    }
    const bool confirm = pressed(kCardConfirmButtons);
    if (pressed(kCardCancelButton) || (confirm && list().choice_toggle != 0)) {
        // Records the refusal and shows the card as unformatted. The pet modes then stop the card
        // program, and the others go on with card info.
        carda().format_declined = 1;
        play(kCardSoundMove);
        close_window();
        field_reset_input_repeat();
        list().entry_state = kCardaUnformatted;
        carda_reset_entry_ranks();
        pet_mode() ? carda_clear_program() : carda_set_program(CARDA_PROGRAM_CARD_INFO);
    } else if (confirm) {
        play(kCardSoundConfirm);
        carda_reset_entry_ranks();
        // The progress callback counts its frames from here, so this must be reset before each
        // format or the frame that starts the service would be missed.
        carda().format_frames = 0;
        open_window(pet_mode() ? kFormatWindow : kPromptWindow, carda_draw_format_progress);
    }
    return cursor;
}

// Runs on a frame count: frames 0 to 12 show the formatting texts, frame 12 also formats the card,
// and from frame 13 the writing texts appear. In the save and load modes frame 13 also starts the
// first save or opens dialog 0. In the pet modes this callback just keeps drawing.
uint8_t *carda_draw_format_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardaScreen &c = carda();
    const int32_t frame = c.format_frames++;
    const bool writing = frame > kFormatServiceFrame;
    const std::span<const int32_t> texts = writing ? (pet_mode() ? std::span<const int32_t>(kPetFormatWritingTexts)
                                                                 : std::span<const int32_t>(kFormatWritingTexts))
                                                   : (pet_mode() ? std::span<const int32_t>(kPetFormattingTexts)
                                                                 : std::span<const int32_t>(kFormattingTexts));
    cursor = lines(cursor, ot, texts, kTextX - x_inset, -y_inset, kLinePitch);
    // An equality test, so the format runs once per count. Its result is stored in format_failed
    // for the next frame to read.
    if (frame == kFormatServiceFrame) {
        c.format_failed = !carda_format_card();
        carda_set_program(CARDA_PROGRAM_CARD_CHECK);
    } else if (writing && !pet_mode()) {
        // A format the service never confirmed leaves the card as it was: nothing is written to it.
        if (c.format_failed) {
            carda_open_status_dialog(0);
            return cursor;
        }
        // The first save on the new card takes row 0 and number 1, the same number that goes into
        // the file's title below.
        list().selected_row = 0;
        list().suffix_values[0] = 1;
        // The file has to be complete in save_blob before the write program is set.
        carda_build_save_file(*reinterpret_cast<SaveFile *>(c.save_blob), 1);
        *card_library().progress_bar_active = 0;
        list().write_in_progress = 1;
        redraw_with(carda_draw_save_progress);
        window().set_state(kCardElementOpen);
        carda_set_program(CARDA_PROGRAM_WRITE_SAVE_KEEP_HANDLES);
    }
    return cursor;
}

void carda_open_status_dialog(int32_t dialog) {
    CardScreen &s = list();
    const CardMenuElement &e = window();
    // Repeated reports of the same failure stop here; otherwise each would replay the sound and
    // restart the scan. A different dialog number replaces the open one.
    if (e.state() != kCardElementFree && e.draw == carda_draw_status_dialog && s.dialog_state == dialog) {
        return;
    }
    card_clear_io_state(list());
    carda_reset_entry_ranks();
    s.dialog_state = dialog;
    kesh_native_card_wait(*card_library().slot);
    play(kCardSoundRefused);
    if (pet_mode()) {
        // The pet modes open no window: the dialog becomes an entry state, for example 236 for
        // dialog 4, and the card program stops.
        s.entry_state = kPetDialogStates - dialog;
        carda_clear_program();
        return;
    }
    // The range is checked before the table is read. A number outside it gets the two-line window,
    // and the draw callback then leaves out the texts.
    const bool one_line = dialog >= 0 && dialog < static_cast<int32_t>(std::size(kDialogs)) &&
                          kDialogs[dialog].second < 0;
    open_window(one_line ? kOneLineDialog : kTwoLineDialog, carda_draw_status_dialog);
    field_reset_input_repeat();
    card_clear_io_state(list());
    // Puts the list back to scanning, so the scan started below runs behind the open dialog.
    s.entry_state = CARD_ENTRIES_SCAN;
    carda_reset_entry_ranks();
    carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
}

uint8_t *carda_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const int32_t dialog = list().dialog_state;
    if (dialog >= 0 && dialog < static_cast<int32_t>(std::size(kDialogs))) {
        const int32_t texts[] = {kDialogs[dialog].first, kDialogs[dialog].second};
        cursor = lines(cursor, ot, texts, kDialogTextX - x_inset, -y_inset, kDialogLinePitch);
    }
    if (pressed(kCardConfirmButtons)) {
        const int32_t mode = carda_mode();
        // Confirming sets the screen's result: 6 in mode 2, 7 in mode 3 and 3 in the save and load
        // modes.
        carda_set_result(mode >= 2 ? kPetLeftResults[mode == 3 ? 1 : 0] : kLeftResult);
        close_window();
        field_reset_input_repeat();
    } else if (dialog == kDialogClosedByNoCard && list().entry_state == CARD_ENTRIES_NO_CARD) {
        close_window();
    }
    return cursor;
}
