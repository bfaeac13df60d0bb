// The card screens' window elements and the small windows they share.
#include "game/src/overlays/common/card_elements.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/game_loop.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs the windows of a card screen as small state machines kept in the shared CardScreen.
// card_menu_screen_frame is called once a frame and runs the screen's update routine, which draws
// and steps the elements, lets the card program advance once the main panel has settled, passes
// input to the screen's handler and moves the list scroll. An element's contents come from its
// callback, which may also react to buttons, free its element or open another window in it.
// Dialogs and the load prompt steer the card work by setting the step program pointer and the list
// state.
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
constexpr int32_t kUpperTop = 8;
constexpr int32_t kLowerTop = 240;
// A window opened at step 1 is drawn at 1/8 to 7/8 of its size over seven frames and counts as
// open when its step reaches 8.
constexpr int32_t kGrowSteps = 8;
// Frames for which a shrunk window still counts as in use, drawing nothing and blocking input,
// before it becomes free.
constexpr int32_t kHoldSteps = 3;
constexpr int32_t kCloseStep = 8;
constexpr int32_t kFrameStyle = 32;
constexpr int32_t kNoInput = 0xFFFF;
constexpr int32_t kPhaseStep = 2;

// Scroll arrows of a list window.
constexpr int32_t kArrowX = 276;
constexpr int32_t kArrowDownY = 130;
constexpr int32_t kArrowUpY = 58;
constexpr int32_t kListHeight = 88;

// Scrolling to the selection.
constexpr int32_t kScrollBelow = 74;
constexpr int32_t kScrollLead = 70;
constexpr int32_t kScrollFrames = 4;

// The choice prompt.
constexpr int32_t kChoiceYes = 27;
constexpr int32_t kChoiceNo = 28;
constexpr int32_t kChoiceYesGap = 16;
constexpr int32_t kChoiceNoGap = 8;
constexpr int32_t kColourSelected = 4;
constexpr int32_t kColourOther = 5;

// Dialogs: the five messages' card texts, and the dialog's place.
constexpr int32_t kDialogTexts[] = {30, 31, 32, 33, 31};
constexpr int32_t kDialogX = 32, kDialogY = 112, kDialogWidth = 256, kDialogHeight = 20, kDialogTextX = 128;

// The progress bar.
constexpr int32_t kBarFrames = 256;
constexpr int32_t kBarWidth = 288;

// The load prompt and the transfer window.
constexpr int32_t kLoadPromptText = 24;
constexpr int32_t kLoadPromptTextX = 144;
constexpr int32_t kLoadPromptChoiceY = 14;
constexpr int32_t kTransferX = 16, kTransferY = 97, kTransferWidth = 288, kTransferHeight = 44;

CardScreen &screen() { return card_screen(); }
const CardScreenParameters &parameters() { return card_screen_parameters(); }

void play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }

// State and step are set outright, so an element already in use can be turned into another window.
// The start is step 1 because step 0 would scale to an empty window.
void open_element(CardMenuElement &element, int32_t x, int32_t y, int32_t width, int32_t height,
                  CardMenuElementDrawFunc draw) {
    element.place(x, y, width, height, draw);
    element.set_state(kCardElementOpening);
    element.set_step(1);
}

// The status dialog's resets, the list state apart.
void reset_for_dialog(int32_t message) {
    CardScreen &s = screen();
    field_reset_input_repeat();
    card_clear_io_state(s);
    // Set after the I/O reset, so nothing that reset clears can undo the message.
    s.dialog_state = message;
}

// The list's scroll arrows over an open list window.
uint8_t *draw_list_arrows(uint8_t *cursor, OT_TYPE *ot) {
    const CardScreen &s = screen();
    // A screen's own arrow routine replaces both arrows and the HD test below.
    if (parameters().draw_list_arrows != nullptr) {
        return parameters().draw_list_arrows(cursor, ot);
    }
    if (parameters().arrows_without_hd_only && kesh_draw_cards_on() != 0) {
        return cursor;
    }
    const int32_t rows = s.entry_state;
    // entry_state doubles as the row count here; the lower arrow shows while rows remain beneath
    // the 88 visible pixels.
    if (s.scroll_y + kListHeight < rows * static_cast<int32_t>(kCardListRowPixels)) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowDownY, 0);
    }
    if (s.scroll_y != 0) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowUpY, 1);
    }
    return cursor;
}

uint8_t *draw_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height, int32_t lower,
                    int32_t modal) {
    const auto drawer = parameters().draw_frame != nullptr ? parameters().draw_frame : field_draw_menu_frame;
    return drawer(cursor, ot, x, y, width, height, lower, modal);
}

// A growing or shrinking element at its step.
uint8_t *draw_scaled(uint8_t *cursor, OT_TYPE *ot, const CardMenuElement &element, int32_t lower, int32_t modal) {
    // Centres the scaled window: 264 by 88 at step 4 becomes 132 by 44, inset by 66 and 22. The
    // callback gets the insets to subtract from its own positions, which cancels the shift of the
    // frame's corner, so the contents stand still while the window grows around them.
    const int32_t w = element.width(), h = element.height();
    const int32_t inset_width = w * element.step() / kGrowSteps;
    const int32_t inset_height = h * element.step() / kGrowSteps;
    const int32_t x_inset = (w - inset_width) / 2, y_inset = (h - inset_height) / 2;
    if (element.draw != nullptr) {
        cursor = element.draw(ot, cursor, x_inset, y_inset);
    }
    return draw_frame(cursor, ot, element.x() + x_inset, element.y() + y_inset, inset_width, inset_height, lower,
                      modal);
}

}  // namespace

void CardMenuElement::place(int32_t left, int32_t top, int32_t w, int32_t h, CardMenuElementDrawFunc callback,
                            bool list) {
    // The state and step bits are carried over, so an element may be placed before or after its
    // state is set.
    attr = (attr & (kStateMask | (kStepMask << kStepShift))) | ((static_cast<uint32_t>(left) & kXMask) << kXShift) |
           ((static_cast<uint32_t>(top) & kYMask) << kYShift) |
           ((static_cast<uint32_t>(w) & kWidthLowMask) << kWidthLowShift);
    // The width is split over the two words: for 288, the part kept here is 288 >> 8 = 1. This
    // word is rebuilt whole, so a list flag from an earlier placing does not survive.
    size = ((static_cast<uint32_t>(w) >> 8) & kWidthHighMask) | ((static_cast<uint32_t>(h) & kHeightMask) << kHeightShift) |
           (list ? 1u << kFlagShift : 0u);
    draw = callback;
}

// Marks the element as opening at once, so a second call cannot hand out the same one. The step
// and place are left over from its last use and must be set by the caller. When none is free, the
// result is element 0 in whatever state it has.
CardMenuElement *card_menu_alloc_element() {
    CardMenuElement *elements = screen().elements;
    for (size_t i = 0; i < kCardMenuElements; ++i) {
        if (elements[i].state() == kCardElementFree) {
            elements[i].set_state(kCardElementOpening);
            return &elements[i];
        }
    }
    return &elements[0];
}

// Frees the windows without the shrinking and holding frames. With element 1 free, a screen's
// input handler can take the screen as ended in the same frame.
void card_menu_clear_elements() {
    for (CardMenuElement &element : screen().elements) {
        element.set_state(kCardElementFree);
    }
    g_field_menu_frame_style = kFrameStyle;
}

// Starts the slow way out: a window is drawn at steps 8 down to 1, then held for three frames, so
// it becomes free after eleven updates. One that is already closing starts again from step 8.
void card_menu_close_all_elements() {
    field_restore_fade_target();
    for (CardMenuElement &element : screen().elements) {
        if (element.state() != kCardElementFree) {
            element.set_state(kCardElementClosing);
            element.set_step(kCloseStep);
        }
    }
}

void card_menu_deactivate_primary_element() { screen().elements[0].set_state(kCardElementFree); }

// AddPrim links a primitive in front of those already in the ordering-table entry, so what is
// added first is drawn last. That is why element 0 goes first and ends up on top, why contents are
// added before their frame, and why what draw_after_elements links into this entry lies beneath
// the windows.
void card_menu_update_and_draw_elements(FieldRenderHalf *render) {
    CardScreen &s = screen();
    const CardScreenParameters &p = parameters();
    // Any non-zero display y means the lower half of the frame buffer, whose drawing area starts
    // at y 240 instead of 8.
    const int32_t lower = render->display_rect.y != 0 ? 1 : 0;
    DRAWENV area{};
    kesh_graphics_default_drawing(&area, 0, lower != 0 ? kLowerTop : kUpperTop, kScreenWidth, kScreenHeight);
    OT_TYPE *ot = &render->ordering_table[kCardScreenOrderingEntry];
    uint8_t *cursor = render->primitive_cursor;
    if (p.draw_before_elements != nullptr) {
        cursor = p.draw_before_elements(ot, cursor);
    }
    for (size_t i = 0; i < kCardMenuElements; ++i) {
        CardMenuElement &element = s.elements[i];
        const int32_t state = element.state();
        if (state == kCardElementFree) {
            continue;
        }
        // Added ahead of the list window's own primitives, so the arrows are drawn over it.
        if (state == kCardElementOpen && p.is_list_element != nullptr && p.is_list_element(i, element) &&
            s.entry_state <= kCardEntriesListed) {
            cursor = draw_list_arrows(cursor, ot);
        }
        // Added first and therefore executed after this element's contents and frame, it returns
        // drawing to the full screen area for the element drawn next.
        DR_ENV *restore = card_take_primitive<DR_ENV>(cursor);
        SetDrawEnv(restore, &area);
        AddPrim(ot, restore);
        const int32_t modal = i == 0 ? 1 : 0;
        const int32_t step = element.step();
        switch (state) {
        case kCardElementOpening:
            // While a window moves, the buttons are wiped for its own callback, for the elements
            // after it and for the input handler that runs later in the frame.
            g_pad_input = 0;
            cursor = draw_scaled(cursor, ot, element, lower, modal);
            element.set_step(step + 1);
            if (step + 1 == kGrowSteps) {
                field_reset_input_repeat();
                element.set_state(kCardElementOpen);
            }
            break;
        case kCardElementOpen:
            // The callback may free or reopen its own element. The frame below is still drawn this
            // time, with the place the element has after the call.
            if (element.draw != nullptr) {
                cursor = element.draw(ot, cursor, 0, 0);
            }
            cursor = draw_frame(cursor, ot, element.x(), element.y(), element.width(), element.height(), lower, modal);
            // An opened window arrives here with step 8 and counts down to 0, giving eight settled
            // frames before card_menu_update_state lets the card program run for element 1.
            if (step != 0) {
                element.set_step(step - 1);
            }
            break;
        case kCardElementClosing:
            g_pad_input = 0;
            cursor = draw_scaled(cursor, ot, element, lower, modal);
            element.set_step(step - 1);
            if (element.step() == 0) {
                element.set_state(kCardElementHolding);
                element.set_step(kHoldSteps);
            }
            break;
        // Holding: nothing but the drawing area is linked, and input stays blocked until the count
        // runs out.
        default:
            g_pad_input = 0;
            element.set_step(step - 1);
            if (element.step() == 0) {
                element.set_state(kCardElementFree);
            }
            break;
        }
    }
    if (p.draw_after_elements != nullptr) {
        cursor = p.draw_after_elements(ot, cursor);
    }
    render->primitive_cursor = cursor;
}

void card_menu_update_state(FieldRenderHalf *render) {
    CardScreen &s = screen();
    card_menu_update_and_draw_elements(render);
    s.icon_phase += kPhaseStep;
    const CardMenuElement &panel = s.elements[1];
    // Card work waits for the panel to be fully open and settled, and stops as soon as it starts
    // to close.
    if (panel.state() == kCardElementOpen && panel.step() == 0) {
        card_menu_update_card_sequence();
    }
    // All sixteen low bits set stands for no input, so it must not reach the handler as every
    // button at once.
    if ((g_pad_input & 0xFFFF) == kNoInput) {
        g_pad_input = 0;
    }
    // Runs before the scrolling, so a selection moved here starts its scroll in this very frame.
    if (parameters().handle_input != nullptr) {
        parameters().handle_input();
    }
    if (s.scroll_frames != 0) {
        // Dividing what is left by the frames left lands exactly on the target despite rounding:
        // 34 pixels over four frames go as 8, 8, 9 and 9.
        s.scroll_y += (s.scroll_target_y - s.scroll_y) / s.scroll_frames;
        --s.scroll_frames;
    } else {
        s.scroll_y = s.scroll_target_y;
    }
}

int32_t card_menu_screen_frame(FieldRenderHalf *render) {
    CardScreen &s = screen();
    // The request was set by the input handler in an earlier frame, so the last windows have been
    // drawn by now. The wait for the graphics comes before the caller is told that the screen is
    // over.
    if (s.exit_requested != 0) {
        shutdown_card_events();
        field_text_reset_windows();
        kesh_graphics_wait(0);
        return 1;
    }
    field_text_reset_scratch();
    begin_glyph_cache_frame();
    // The update sits between the start of the glyph cache's frame and the eviction because the
    // windows ask for their glyphs while it runs.
    const auto update = parameters().update_state != nullptr ? parameters().update_state : card_menu_update_state;
    update(render);
    evict_unused_glyphs();
    field_text_upload_immediate_cache();
    s.frame_parity ^= 1;
    return 0;
}

// Judges the row against the current scroll position, even in mid-scroll. With scroll 0, a row at
// 80 pixels gives target 10, which leaves it 70 below the top; with scroll 48, a row at 30 gives
// target 30, the top edge. A row already in view changes nothing, so a running scroll goes on.
void card_menu_scroll_to_selection() {
    CardScreen &s = screen();
    const int32_t row_y = s.selected_row * static_cast<int32_t>(kCardListRowPixels);
    if (row_y - s.scroll_y > kScrollBelow) {
        s.scroll_target_y = row_y - kScrollLead;
    } else if (row_y - s.scroll_y < 0) {
        s.scroll_target_y = row_y;
    } else {
        return;
    }
    s.scroll_frames = kScrollFrames;
}

void card_menu_enable_choice_toggle() { screen().choice_toggle = 0; }

uint8_t *card_menu_draw_choice_prompt(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y) {
    CardScreen &s = screen();
    const int32_t first = s.choice_toggle == 0 ? kColourSelected : kColourOther;
    const int32_t second = s.choice_toggle == 0 ? kColourOther : kColourSelected;
    cursor = card_menu_field_text(cursor, ot, field_ui_text(kChoiceYes), first, x - kChoiceYesGap, y, kFieldTextRight);
    cursor = card_menu_field_text(cursor, ot, field_ui_text(kChoiceNo), second, x + kChoiceNoGap, y, kFieldTextLeft);
    // Left and right both just flip the choice, 0 being yes. The new colours show from the next
    // frame, and wiping the buttons keeps code that reads them later in this frame from also
    // acting on the press.
    if ((g_pad_input & kCardChoiceButtons) != 0) {
        s.choice_toggle ^= 1;
        play(kCardSoundMove);
        g_pad_input = 0;
    }
    return cursor;
}

void card_menu_open_status_dialog(int32_t message) {
    CardScreen &s = screen();
    play(kCardSoundRefused);
    open_element(s.elements[0], kDialogX, kDialogY, kDialogWidth, kDialogHeight, card_menu_draw_status_dialog);
    reset_for_dialog(message);
    // Beyond the shared resets, the list goes back to its scan state, so the card is read afresh
    // behind the dialog.
    s.entry_state = CARD_ENTRIES_SCAN;
    card_reset_entry_ranks();
    *card_library().step = nullptr;
}

uint8_t *card_menu_draw_dialog_message(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    // Messages 0 to 4 select card texts 30, 31, 32, 33 and 31; message 4, for a save that fails
    // its check after reading, shares its text with message 1.
    const int32_t message = screen().dialog_state;
    if (message < 0 || message >= static_cast<int32_t>(std::size(kDialogTexts))) {
        return cursor;
    }
    return card_menu_field_text(cursor, ot, card_text(kDialogTexts[message]), kColourSelected, kDialogTextX - x_inset,
                                -y_inset, kFieldTextCentred);
}

uint8_t *card_menu_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    cursor = card_menu_draw_dialog_message(ot, cursor, x_inset, y_inset);
    // Buttons are wiped while the window grows, so a confirm counts from the first fully open
    // frame.
    if ((g_pad_input & kCardConfirmButtons) != 0) {
        screen().elements[0].set_state(kCardElementFree);
        field_reset_input_repeat();
    }
    return cursor;
}

// Takes over element 1, so the dialog's callback replaces the main panel's, and the screen cannot
// end until that element is freed.
void card_menu_open_write_failure_element(int32_t message, CardMenuElementDrawFunc draw) {
    play(kCardSoundRefused);
    field_reset_input_repeat();
    open_element(screen().elements[1], kDialogX, kDialogY, kDialogWidth, kDialogHeight, draw);
    reset_for_dialog(message);
    card_reset_entry_ranks();
    *card_library().step = nullptr;
}

uint8_t *card_menu_draw_progress_bar(uint8_t *cursor, OT_TYPE *ot, int32_t height) {
    if (*card_library().progress_bar_active == 0) {
        return cursor;
    }
    // Clamping keeps the bar empty should the start lie ahead of the clock and full when the card
    // takes longer than 256 frames: 64 frames give 64 * 288 / 256 = 72 pixels.
    const int32_t frames = std::clamp(kesh_time_frames() - screen().progress_start_tick, 0, kBarFrames);
    return card_menu_draw_bar(cursor, ot, frames, height);
}

uint8_t *card_menu_draw_bar(uint8_t *cursor, OT_TYPE *ot, int32_t frames, int32_t height) {
    const int16_t width = static_cast<int16_t>(std::clamp(frames, 0, kBarFrames) * kBarWidth / kBarFrames);
    const auto bottom = static_cast<int16_t>(height);
    POLY_G4 *bar = card_take_primitive<POLY_G4>(cursor);
    SetPolyG4(bar);
    bar->x0 = 0, bar->y0 = 0, bar->x1 = width, bar->y1 = 0;
    bar->x2 = 0, bar->y2 = bottom, bar->x3 = width, bar->y3 = bottom;
    // Colours belong to the corners, from red at the top left to blue at the bottom right, so the
    // whole gradient stretches with the bar instead of being uncovered.
    bar->r0 = 255, bar->g0 = 0, bar->b0 = 0;
    bar->r1 = 255, bar->g1 = 255, bar->b1 = 0;
    bar->r2 = 0, bar->g2 = 255, bar->b2 = 255;
    bar->r3 = 0, bar->g3 = 0, bar->b3 = 255;
    AddPrim(ot, bar);
    return cursor;
}

uint8_t *card_menu_run_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset,
                                   const CardLoadPrompt &prompt) {
    CardScreen &s = screen();
    cursor = prompt.text(cursor, ot, card_text(kLoadPromptText), prompt.colour, kLoadPromptTextX - x_inset, -y_inset,
                         kFieldTextCentred);
    cursor = card_menu_draw_choice_prompt(cursor, ot, kLoadPromptTextX - x_inset, kLoadPromptChoiceY - y_inset);
    // Polled whatever the buttons say. Any event also sends the next status request, so a card
    // pulled out while the question is open is noticed.
    const int32_t event = poll_and_retry_card_info();
    if (event == CARD_EVENT_ERROR || event == CARD_EVENT_TIMEOUT) {
        s.elements[0].set_state(kCardElementFree);
        field_reset_input_repeat();
        play(kCardSoundRefused);
        // The card's contents can no longer be relied on, so the list is scanned again; returning
        // here also ignores buttons of the same frame.
        s.entry_state = CARD_ENTRIES_SCAN;
        card_reset_entry_ranks();
        *card_library().step = nullptr;
        return cursor;
    }
    const bool confirm = (g_pad_input & kCardConfirmButtons) != 0;
    // Cancel wins over confirm when both are pressed, and a confirm on no counts as cancel.
    if ((g_pad_input & kCardCancelButton) != 0 || (confirm && s.choice_toggle != 0)) {
        s.elements[0].set_state(kCardElementFree);
        field_reset_input_repeat();
        play(kCardSoundRefused);
        *card_library().step = s.programs.card_info;
    } else if (confirm) {
        play(kCardSoundConfirm);
        if (prompt.clears_save_file) {
            std::memset(parameters().save_file, 0, kCardSaveBytes);
        }
        *card_library().step = s.programs.read_save;
        // Reuses the prompt's own element, so the question turns into the progress window without
        // a free frame in which the list could take input.
        prompt.open_progress(s.elements[0]);
        // Set before the new window is first drawn; card_menu_draw_transfer_window takes a zero
        // here as the end of the read.
        s.progress_active = 1;
    }
    return cursor;
}

namespace {

void open_transfer_window(CardMenuElement &element) {
    open_element(element, kTransferX, kTransferY, kTransferWidth, kTransferHeight, parameters().transfer_window);
}

}  // namespace

uint8_t *card_menu_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    static constexpr CardLoadPrompt kPrompt = {card_menu_field_text, kColourSelected, false, open_transfer_window};
    return card_menu_run_load_prompt(ot, cursor, x_inset, y_inset, kPrompt);
}
