// The workshop lists' run: the opening with its checks, the frame, the input over the list and the dialogs,
// the picks, the sequence with its confirmation and stepping back, the generic handlers and the windows'
// opening and closing transitions.
#include <algorithm>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/gosub/gosub_state.h"
#include "psrt/gpu.h"
#include "src/core/overlay.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics_boundary.h"

// Runs the workshop as a script-given sequence of screens, with one list of rows and a dialog in
// window slot 0. Each frame takes input first, then moves the scroll, then draws; input is ignored
// while a window is opening or closing, and the list also ignores it while scrolling. Picks
// collect in g_gosub_selected_rows, and handlers turn them into results and return nonzero to move
// the sequence on. Ending the run just makes the windows inactive: the next frame finds slots 0
// and 1 empty, sets g_gosub_finished and draws nothing.
GosubListRow g_gosub_rows[kGosubRows];
uint8_t g_gosub_text_buffers[kGosubTextBuffers][kGosubTextBufferBytes];
int32_t g_gosub_row_count;
int32_t g_gosub_visible_row_count;
int32_t g_gosub_row_height;
int32_t g_gosub_window_width;
int32_t g_gosub_window_height;
int32_t g_gosub_cursor_row;
int32_t g_gosub_scroll_y;
int32_t g_gosub_scroll_target_y;
// While this is above zero the list is moving and takes no input.
int32_t g_gosub_scroll_frames_remaining;
const uint8_t *g_gosub_title_text;
int32_t g_gosub_show_row_details;
int32_t g_gosub_selected_rows[kGosubMostPicks];
// The number of valid entries at the front of g_gosub_selected_rows.
uint8_t g_gosub_selection_count;
uint8_t g_gosub_required_selection_count;
int32_t g_gosub_allow_duplicate_selection;
GosubHandler g_gosub_select_handler;
GosubHandler g_gosub_finish_handler;
uint8_t g_gosub_screen_sequence[kGosubSequenceBytes];
uint8_t g_gosub_screen_sequence_index;
// The list row behind each recorded result, kept so that stepping back can put the cursor where it
// was.
int32_t g_gosub_result_rows[kGosubResults];
GosubDialogHandler g_gosub_dialog_handler;
int32_t g_gosub_dialog_choice;
const uint8_t *g_gosub_dialog_text;
// Nonzero when the dialog is a message to dismiss, zero when it offers a choice.
int32_t g_gosub_dialog_accepting_input;
int32_t g_gosub_suppress_dialog_sound;
int32_t g_gosub_finished;
int32_t g_gosub_frame_parity;
GosubElement g_gosub_elements[kGosubElements];

namespace {

// One counter serves dialogs of two and of three choices. Twelve divides by both, so wrapping
// between 11 and 0 moves to the neighbouring choice in either kind.
constexpr int32_t kDialogChoices = 12;
constexpr int32_t kScrollFrames = 4;
constexpr int32_t kLowerHalfTop = 240;
constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr uint32_t kDismiss = PAD_BTN_CROSS | PAD_BTN_CIRCLE | PAD_BTN_L3;
constexpr uint32_t kBackChoice = PAD_BTN_UP | PAD_BTN_LEFT;
constexpr uint32_t kNextChoice = PAD_BTN_RIGHT | PAD_BTN_DOWN;

struct Rect {
    int16_t x, y, width, height;
};
constexpr Rect kMessagePlace = {32, 112, 256, 20};
constexpr Rect kConfirmationPlace = {32, 112, 256, 36};

uint32_t pad() { return static_cast<uint32_t>(g_pad_input); }

GosubElement &dialog() { return g_gosub_elements[0]; }

// The count, capped at the array's size, so loops and indexing stay inside it.
int32_t picks() { return std::min<int32_t>(g_gosub_selection_count, kGosubMostPicks); }

int32_t results() { return std::clamp(g_gosub_result_count, 0, kGosubResults); }

// Zero for an empty list too, so clamping to it needs no special case; has_rows tells the two
// apart.
int32_t last_row() { return std::max(g_gosub_row_count - 1, 0); }

bool has_rows() { return g_gosub_row_count > 0; }

int32_t run_handler(GosubHandler handler) { return handler != nullptr ? handler() : 0; }

// Handles a message or a choice. Dismissing a message ends the run unless the sound is suppressed,
// in which case the dialog disappears at once and the list goes on.
void dialog_input() {
    const uint32_t input = pad();
    if (g_gosub_dialog_accepting_input != 0) {
        if ((input & kDismiss) == 0) {
            return;
        }
        if (g_gosub_suppress_dialog_sound != 0) {
            dialog().state = GOSUB_ELEMENT_STATE_INACTIVE;
            g_gosub_dialog_accepting_input = 0;
            return;
        }
        gosub_play(kGosubSoundMove);
        gosub_end_run();
        return;
    }
    if (input & kBackChoice) {
        g_gosub_dialog_choice = g_gosub_dialog_choice <= 0 ? kDialogChoices - 1 : g_gosub_dialog_choice - 1;
        gosub_play(kGosubSoundMove);
    } else if (input & kNextChoice) {
        g_gosub_dialog_choice = g_gosub_dialog_choice + 1 >= kDialogChoices ? 0 : g_gosub_dialog_choice + 1;
        gosub_play(kGosubSoundMove);
    } else if (input & (kConfirm | PAD_BTN_CIRCLE)) {
        gosub_play(kGosubSoundMove);
        // The handler gets 0 for confirm and 1 for cancel, and reads the highlighted choice for
        // itself. A nonzero return ends the run.
        const int32_t answer = (input & kConfirm) ? 0 : 1;
        if (g_gosub_dialog_handler != nullptr && g_gosub_dialog_handler(answer) != 0) {
            gosub_end_run();
        }
    }
}

// Up or down by one row, or a page of them with a shoulder button.
void move_cursor(uint32_t input) {
    const bool page = (input & (PAD_BTN_R1 | PAD_BTN_L1)) != 0;
    bool down = (input & PAD_BTN_DOWN) != 0;
    if (page) {
        down = (input & PAD_BTN_R1) != 0;
    }
    // Paging goes one row at a time and stops at the end of the list. With 20 rows and 8 visible,
    // paging down from row 15 stops at 19, and the next press wraps to 0 and stops there.
    const int32_t steps = page ? g_gosub_visible_row_count : 1;
    for (int32_t i = 0; i < steps && has_rows(); ++i) {
        if (down) {
            const bool wrapped = g_gosub_cursor_row >= last_row();
            g_gosub_cursor_row = wrapped ? 0 : g_gosub_cursor_row + 1;
            if (page && (wrapped || g_gosub_cursor_row == last_row())) {
                break;
            }
        } else {
            const bool wrapped = g_gosub_cursor_row <= 0;
            g_gosub_cursor_row = wrapped ? last_row() : g_gosub_cursor_row - 1;
            if (page && (wrapped || g_gosub_cursor_row == 0)) {
                break;
            }
        }
    }
    gosub_play(kGosubSoundMove);
    gosub_scroll_to_cursor();
}

// Undoes one thing for each press: the last pick if there is one, otherwise the last screen, and
// on the first screen it leaves with no results.
void step_back() {
    gosub_play(kGosubSoundBack);
    if (picks() > 0) {
        // The count is lowered first, so it then indexes the pick just removed and the cursor can
        // return to that row.
        g_gosub_selection_count = static_cast<uint8_t>(picks() - 1);
        g_gosub_cursor_row = std::clamp(g_gosub_selected_rows[g_gosub_selection_count], 0, last_row());
        gosub_scroll_to_cursor();
        run_handler(g_gosub_select_handler);
        return;
    }
    if (g_gosub_screen_sequence_index == 0) {
        g_gosub_result_count = 0;
        gosub_end_run();
        return;
    }
    --g_gosub_screen_sequence_index;
    // The earlier screen is entered before the cursor is restored, because the clamping and
    // scrolling below must use that screen's rows and sizes.
    gosub_enter_screen(g_gosub_screen_sequence[g_gosub_screen_sequence_index]);
    g_gosub_result_count = std::max(results() - 1, 0);
    // With two results the count has just dropped to 1, so entry 1 holds the row that was chosen
    // on the screen returned to.
    g_gosub_cursor_row = std::clamp(g_gosub_result_rows[results()], 0, last_row());
    const int32_t bottom = g_gosub_row_height * g_gosub_row_count - g_gosub_window_height + 4;
    // Puts the row at the top of the window, but not past the list's end: 20 rows of 16 in a
    // window of 132 stop at 320 - 132 + 4 = 192, so row 15 gives 192 and not 240. A short list
    // stays at 0. The list jumps there without easing.
    g_gosub_scroll_y = std::max(0, std::min(g_gosub_cursor_row * g_gosub_row_height, bottom));
    g_gosub_scroll_target_y = g_gosub_scroll_y;
    g_gosub_scroll_frames_remaining = 0;
}

void list_input() {
    if (g_gosub_scroll_frames_remaining > 0) {
        return;
    }
    uint32_t input = pad();
    // A shoulder button replaces the whole input with a direction and itself, so other buttons
    // pressed with it are dropped. R1 wins if both are down.
    if (input & PAD_BTN_R1) {
        input = PAD_BTN_DOWN | PAD_BTN_R1;
    } else if (input & PAD_BTN_L1) {
        input = PAD_BTN_UP | PAD_BTN_L1;
    }
    g_pad_input = static_cast<int32_t>(input);
    if (input & (PAD_BTN_UP | PAD_BTN_DOWN)) {
        move_cursor(input);
    } else if (input & kConfirm) {
        gosub_play(kGosubSoundMove);
        // Rows in any other colour cannot be picked, though the sound has already played.
        if (!has_rows() || g_gosub_cursor_row < 0 || g_gosub_cursor_row >= g_gosub_row_count ||
            g_gosub_rows[g_gosub_cursor_row].text_color != kGosubColourNormal) {
            return;
        }
        gosub_toggle_cursor_selection();
    } else if (input & PAD_BTN_START) {
        gosub_play(kGosubSoundMove);
        // Without a finish handler, start always moves on; with one, a return of 0 keeps the
        // player on this screen.
        if (g_gosub_finish_handler == nullptr || g_gosub_finish_handler() != 0) {
            gosub_advance_screen_sequence();
        }
    } else if (input & PAD_BTN_CIRCLE) {
        step_back();
    }
}

}  // namespace

void gosub_play(int32_t sound) { field_play_sound(sound, kGosubPanSound); }

// Starts a window at its first opening step. The size given is the full one, and the drawing
// scales it until the window is active.
void gosub_place_element(GosubElement &element, int32_t x, int32_t y, int32_t width, int32_t height,
                         GosubDrawHandler draw) {
    element.state = GOSUB_ELEMENT_STATE_ENTERING;
    element.transition_step = 1;
    element.x = static_cast<int16_t>(x);
    element.y = static_cast<int16_t>(y);
    element.width = static_cast<int16_t>(width);
    element.height = static_cast<int16_t>(height);
    element.draw_handler = draw;
}

void gosub_close_dialog() {
    dialog().state = GOSUB_ELEMENT_STATE_INACTIVE;
    g_gosub_dialog_accepting_input = 0;
}

// Value and row are stored at the same index and must stay in step, as step_back reads the row
// that belongs to the result it drops.
void gosub_record_result(int32_t value, int32_t row) {
    // The script's result words hold sixteen values; later picks are not recorded.
    const int32_t at = results();
    if (at >= kGosubResults) {
        return;
    }
    g_gosub_result_values[at] = value;
    g_gosub_result_rows[at] = row;
    g_gosub_result_count = at + 1;
}

void gosub_end_run() {
    field_restore_fade_target();
    gosub_close_elements();
}

// Resets the picks, results, scroll and windows before entering the first screen, so that nothing
// carries over from an earlier run.
void gosub_load_screen_sequence(const int32_t *sequence) {
    gosub_upload_ui_image();
    g_gosub_scroll_y = 0;
    g_gosub_scroll_target_y = 0;
    g_gosub_scroll_frames_remaining = 0;
    g_gosub_cursor_row = 0;
    gosub_clear_elements();
    g_gosub_sort_ascending = 0;
    g_gosub_screen_sequence_index = 0;
    g_gosub_result_count = 0;
    g_gosub_selection_count = 0;
    g_gosub_dialog_handler = gosub_handle_backtrack_dialog;
    // A script's sequence need not end inside the buffer: at most 19 screens are kept, then the end.
    int32_t n = 0;
    while (n < kGosubSequenceBytes - 1 && sequence[n] != kGosubSequenceEnd) {
        g_gosub_screen_sequence[n] = static_cast<uint8_t>(sequence[n]);
        ++n;
    }
    // The rest of the buffer is filled with the end mark, so a sequence cut short still ends.
    std::fill(g_gosub_screen_sequence + n, g_gosub_screen_sequence + kGosubSequenceBytes, kGosubSequenceEnd);
    g_gosub_dialog_accepting_input = 0;
    gosub_enter_screen(g_gosub_screen_sequence[0]);
    gosub_upload_font_texture();
}

void gosub_open_screen_sequence(void *, const int32_t *sequence) {
    kesh_overlay_require(kGosubOverlayId, "GOSUB");
    if (sequence == nullptr) {
        kesh_native_field_fail("GOSUB screen sequence missing");
    }
    field_set_default_fade_target();
    g_gosub_frame_parity = 0;
    g_gosub_finished = 0;
    field_reset_input_repeat();
    gosub_load_screen_sequence(sequence);
}

int32_t gosub_update_frame(FieldRenderHalf *render) {
    if (render == nullptr) {
        kesh_native_field_fail("GOSUB frame missing");
    }
    const int16_t saved = render->display_rect.y;
    // The rectangle's y is borrowed to tell the drawing which half it is building, 1 for the lower
    // and 0 for the upper, and is put back before returning.
    render->display_rect.y = render->draw_env.clip.y >= kLowerHalfTop ? 1 : 0;
    // The text scratch is reset before anything is drawn, and the cached text is uploaded after
    // the drawing has filled it.
    field_text_reset_scratch();
    gosub_update_screen(render);
    field_text_upload_immediate_cache();
    g_gosub_frame_parity ^= 1;
    render->display_rect.y = saved;
    return g_gosub_finished;
}

void gosub_update_screen(FieldRenderHalf *render) {
    gosub_handle_input();
    if (g_gosub_finished != 0) {
        return;
    }
    if (g_gosub_scroll_frames_remaining > 0) {
        // Dividing by the frames left spreads the distance evenly and absorbs the rounding: 50
        // over four frames moves 12, 12, 13 and 13, and the last step divides by 1 and lands
        // exactly.
        g_gosub_scroll_y += (g_gosub_scroll_target_y - g_gosub_scroll_y) / g_gosub_scroll_frames_remaining;
        --g_gosub_scroll_frames_remaining;
    } else {
        g_gosub_scroll_y = g_gosub_scroll_target_y;
    }
    gosub_update_and_render_elements(render);
}

void gosub_handle_input() {
    if (g_gosub_elements[1].state == GOSUB_ELEMENT_STATE_INACTIVE &&
        dialog().state == GOSUB_ELEMENT_STATE_INACTIVE) {
        g_gosub_finished = 1;
        return;
    }
    if (!gosub_are_elements_idle()) {
        return;
    }
    if (dialog().state == GOSUB_ELEMENT_STATE_ACTIVE) {
        dialog_input();
    } else {
        list_input();
    }
}

bool gosub_are_elements_idle() {
    return std::none_of(std::begin(g_gosub_elements), std::end(g_gosub_elements), [](const GosubElement &e) {
        return e.state == GOSUB_ELEMENT_STATE_ENTERING || e.state == GOSUB_ELEMENT_STATE_EXITING;
    });
}

// Scrolls just far enough to show the cursor, and not at all if it is in view. With rows of 16, a
// window of 132 and 8 visible rows, moving to row 10 from a scroll of 0 aims for (10 - 8 + 1) * 16
// = 48, which makes it the last visible row.
void gosub_scroll_to_cursor() {
    const int32_t d = g_gosub_row_height * g_gosub_cursor_row - g_gosub_scroll_y;
    if (d > g_gosub_window_height - g_gosub_row_height) {
        g_gosub_scroll_target_y = (g_gosub_cursor_row - g_gosub_visible_row_count + 1) * g_gosub_row_height;
        g_gosub_scroll_frames_remaining = kScrollFrames;
    } else if (d < 0) {
        g_gosub_scroll_target_y = g_gosub_row_height * g_gosub_cursor_row;
        g_gosub_scroll_frames_remaining = kScrollFrames;
    }
}

void gosub_toggle_cursor_selection() {
    // Confirming a picked row takes it out again, unless duplicates are allowed; then the row is
    // added once more. Removing row 7 from 3, 7, 5 leaves 3, 5.
    if (gosub_is_row_unselected(g_gosub_cursor_row) == 0 && g_gosub_allow_duplicate_selection == 0) {
        // Taken out of the picks, the later ones moving up.
        int32_t *end = std::remove(g_gosub_selected_rows, g_gosub_selected_rows + picks(), g_gosub_cursor_row);
        g_gosub_selection_count = static_cast<uint8_t>(end - g_gosub_selected_rows);
        run_handler(g_gosub_select_handler);
        return;
    }
    if (picks() >= kGosubMostPicks) {
        return;
    }
    g_gosub_selected_rows[picks()] = g_gosub_cursor_row;
    g_gosub_selection_count = static_cast<uint8_t>(picks() + 1);
    // A select handler, if set, decides by itself whether to move on. Without one, the finish
    // handler is asked once the required number is picked.
    int32_t advance = 0;
    if (g_gosub_select_handler != nullptr) {
        advance = g_gosub_select_handler();
    } else if (g_gosub_selection_count == g_gosub_required_selection_count) {
        advance = run_handler(g_gosub_finish_handler);
    }
    if (advance != 0) {
        gosub_advance_screen_sequence();
    }
}

int32_t gosub_is_row_unselected(int32_t row) {
    return std::find(g_gosub_selected_rows, g_gosub_selected_rows + picks(), row) == g_gosub_selected_rows + picks()
               ? 1
               : 0;
}

void gosub_advance_screen_sequence() {
    if (g_gosub_screen_sequence_index + 1 >= kGosubSequenceBytes) {
        gosub_end_run();
        return;
    }
    // The index moves onto a confirmation entry too, although the list stays on the screen;
    // gosub_handle_backtrack_dialog takes it back by one when the player declines.
    ++g_gosub_screen_sequence_index;
    const uint8_t next = g_gosub_screen_sequence[g_gosub_screen_sequence_index];
    if (next == kGosubSequenceEnd) {
        gosub_end_run();
    } else if (next == kGosubSequenceConfirm) {
        gosub_open_confirmation_dialog();
    } else {
        gosub_enter_screen(next);
    }
}

void gosub_clear_elements() {
    for (GosubElement &e : g_gosub_elements) {
        e.state = GOSUB_ELEMENT_STATE_INACTIVE;
    }
}

void gosub_close_elements() { gosub_clear_elements(); }

// Reserves a list window by marking it as entering. Slot 0 belongs to the dialogs, so the search
// starts at 1; with none free, slot 0 is returned with its state unchanged.
GosubElement *gosub_allocate_element() {
    for (int32_t i = 1; i < kGosubElements; ++i) {
        if (g_gosub_elements[i].state == GOSUB_ELEMENT_STATE_INACTIVE) {
            g_gosub_elements[i].state = GOSUB_ELEMENT_STATE_ENTERING;
            return &g_gosub_elements[i];
        }
    }
    return &g_gosub_elements[0];
}

// Draws the active and moving windows, then advances their transitions by one step. Slot 0 comes
// first and so is linked first, which makes the GPU run its packets after those of the other
// slots.
void gosub_update_and_render_elements(FieldRenderHalf *render) {
    const int32_t half = render->display_rect.y == 1 ? 1 : 0;
    DRAWENV base{};
    kesh_graphics_default_drawing(&base, 0, half != 0 ? kLowerHalfTop : 8, 320, 224);
    OT_TYPE *entry = &render->ordering_table[0];
    gosub_begin_packets(half);
    uint8_t *cursor = gosub_packet_cursor();
    for (GosubElement &e : g_gosub_elements) {
        if (e.state == GOSUB_ELEMENT_STATE_INACTIVE) {
            continue;
        }
        if (e.draw_handler == gosub_draw_item_list) {
            cursor = gosub_draw_list_decorations(cursor, entry, e, half);
        }
        // Linked before the contents, this restores the full drawing area after the GPU has drawn
        // them inside the panel's clip.
        cursor = gosub_link_environment(cursor, entry, base);
        int32_t x_offset = 0;
        int32_t y_offset = 0;
        int32_t w = e.width;
        int32_t h = e.height;
        if (e.state != GOSUB_ELEMENT_STATE_ACTIVE) {
            const int32_t s = e.transition_step;
            // The window grows from its centre. Halfway through, one 256 wide is 128 wide and
            // shifted by 64, and the contents are moved back by the same 64.
            w = e.width * s / kGosubTransitionSteps;
            h = e.height * s / kGosubTransitionSteps;
            x_offset = (e.width - w) / 2;
            y_offset = (e.height - h) / 2;
        }
        if (e.draw_handler != nullptr) {
            cursor = e.draw_handler(entry, cursor, x_offset, y_offset);
        }
        cursor = gosub_emit_panel(cursor, entry, e.x + x_offset, e.y + y_offset, w, h, half);
        if (e.state == GOSUB_ELEMENT_STATE_ENTERING) {
            e.transition_step = static_cast<uint8_t>(std::min(e.transition_step + 1, kGosubTransitionSteps));
            if (e.transition_step >= kGosubTransitionSteps) {
                e.state = GOSUB_ELEMENT_STATE_ACTIVE;
            }
        } else if (e.state == GOSUB_ELEMENT_STATE_EXITING) {
            e.transition_step = static_cast<uint8_t>(e.transition_step == 0 ? 0 : e.transition_step - 1);
            if (e.transition_step == 0) {
                e.state = GOSUB_ELEMENT_STATE_INACTIVE;
            }
            g_gosub_dialog_accepting_input = 0;
        }
    }
    gosub_set_packet_cursor(cursor);
}

void gosub_render_elements(FieldRenderHalf *render) { gosub_update_and_render_elements(render); }

// The text is kept by pointer, so it must stay valid as long as the dialog is open. The suppress
// flag is cleared here, so a caller that wants to return to the list has to set it afterwards.
void gosub_open_message_dialog(const uint8_t *text) {
    GosubElement &d = dialog();
    g_gosub_dialog_text = text;
    g_gosub_dialog_choice = 0;
    g_gosub_dialog_accepting_input = 1;
    g_gosub_suppress_dialog_sound = 0;
    gosub_place_element(d, kMessagePlace.x, kMessagePlace.y, kMessagePlace.width, kMessagePlace.height,
                        gosub_draw_message_dialog);
    field_reset_input_repeat();
    // Dismissing a message normally ends the run, and it must then report no results.
    g_gosub_result_count = 0;
}

// Opens with yes highlighted. It leaves g_gosub_dialog_accepting_input alone and needs it to be
// zero, or the prompt would be treated as a message.
void gosub_open_confirmation_dialog() {
    g_gosub_dialog_choice = 0;
    gosub_place_element(dialog(), kConfirmationPlace.x, kConfirmationPlace.y, kConfirmationPlace.width,
                        kConfirmationPlace.height, gosub_draw_confirmation_prompt);
}

int32_t gosub_handle_backtrack_dialog(int32_t answer) {
    // Confirming with an even choice is a yes, and the caller ends the run with the results kept.
    // Confirming no, or cancelling, goes on to undo the last pick.
    if (answer == 0 && g_gosub_dialog_choice % 2 == 0) {
        return 1;
    }
    if (g_gosub_selection_count == g_gosub_required_selection_count && picks() > 0) {
        g_gosub_selection_count = static_cast<uint8_t>(picks() - 1);
    }
    if (g_gosub_screen_sequence_index > 0) {
        --g_gosub_screen_sequence_index;
    }
    // The handler runs with the lowered count. For a single pick that count is 0, so
    // gosub_select_row records nothing, and the line below drops the earlier result.
    run_handler(g_gosub_select_handler);
    g_gosub_result_count = std::max(results() - 1, 0);
    dialog().state = GOSUB_ELEMENT_STATE_EXITING;
    dialog().transition_step = kGosubTransitionSteps;
    return 0;
}

int32_t gosub_select_row() {
    // The count is tested because this also runs after a pick has been undone, when there is
    // nothing to record.
    if (g_gosub_selection_count != 0 && g_gosub_cursor_row >= 0 && g_gosub_cursor_row < g_gosub_row_count) {
        gosub_record_result(g_gosub_rows[g_gosub_cursor_row].index, g_gosub_cursor_row);
    }
    return 1;
}

// An egg or a grazing companion is refused with a message: the pick is dropped and 0 returned, so
// the sequence stays on this screen. The egg's message wins if both flags are set.
int32_t gosub_select_companion_to_take() {
    if (g_gosub_cursor_row >= 0 && g_gosub_cursor_row < g_gosub_row_count) {
        const uint32_t flags = g_gosub_rows[g_gosub_cursor_row].flags;
        const int32_t refusal = (flags & kGosubRowEgg)       ? GOSUB_MSG_EGG_CANNOT_LEAVE
                                : (flags & kGosubRowGrazing) ? GOSUB_MSG_CANNOT_LEAVE
                                                             : -1;
        if (refusal >= 0 && g_gosub_selection_count != 0) {
            gosub_open_message_dialog(gosub_message(refusal));
            // Set after the dialog is opened, since opening clears it; dismissing the message then
            // returns to the list.
            g_gosub_suppress_dialog_sound = 1;
            g_gosub_selection_count = 0;
            return 0;
        }
    }
    return gosub_select_row();
}

int32_t gosub_publish_selection() {
    if (picks() == 0) {
        return 0;
    }
    // The results are rebuilt from the picks, in the order they were made, so calling this twice
    // does not add them twice. With no picks it returns 0 and leaves the results alone.
    g_gosub_result_count = 0;
    for (int32_t i = 0; i < picks(); ++i) {
        const int32_t row = std::clamp(g_gosub_selected_rows[i], 0, kGosubRows - 1);
        gosub_record_result(g_gosub_rows[row].index, row);
    }
    return 1;
}
