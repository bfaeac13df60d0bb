#pragma once
// The windows of a card screen: eight framed elements that open by growing from their centre, stay open and
// close by shrinking, each drawing its contents through its callback inside a menu frame; the per-frame
// update of a list screen (elements, card program, input, list scrolling); and the small shared windows:
// the yes/no choice, the status dialogs, the write-failure dialog, the progress bar and the load prompt.
// Element 0 is the modal slot; element 1 is the screen's main panel, and the screen ends when it is free.

#include <cstdint>

#include "psrt/gpu_types.h"

struct CardMenuElement;
struct FieldRenderHalf;

// The ordering-table entry the card screens link their windows into (drawn over the field and its fade).
inline constexpr int kCardScreenOrderingEntry = 0;

// Element states.
inline constexpr int32_t kCardElementFree = 0;
inline constexpr int32_t kCardElementOpening = 1;
inline constexpr int32_t kCardElementOpen = 2;
inline constexpr int32_t kCardElementClosing = 3;
inline constexpr int32_t kCardElementHolding = 4;

// Buttons and sounds of the card screens.
inline constexpr int32_t kCardConfirmButtons = 0x0220;
inline constexpr int32_t kCardCancelButton = 0x0040;
inline constexpr int32_t kCardChoiceButtons = 0x8000 | 0x2000;  // left, right
inline constexpr int32_t kCardSoundPan = 128;
inline constexpr int32_t kCardSoundRefused = 120;
inline constexpr int32_t kCardSoundWriteFinished = 122;
inline constexpr int32_t kCardSoundSaveRead = 123;
inline constexpr int32_t kCardSoundMove = 125;
inline constexpr int32_t kCardSoundConfirm = 126;

CardMenuElement *card_menu_alloc_element();
void card_menu_clear_elements();
void card_menu_close_all_elements();
void card_menu_deactivate_primary_element();
void card_menu_update_and_draw_elements(FieldRenderHalf *render);
void card_menu_update_state(FieldRenderHalf *render);
// The list screens' frame: 0 while running, 1 once the screen has ended (its events and the field's text
// windows closed).
int32_t card_menu_screen_frame(FieldRenderHalf *render);

void card_menu_scroll_to_selection();
void card_menu_enable_choice_toggle();
uint8_t *card_menu_draw_choice_prompt(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y);

void card_menu_open_status_dialog(int32_t message);
uint8_t *card_menu_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
// The write-failure dialog's shared part: element 1 becomes a dialog drawn by `draw` with the status dialog's
// resets, the list state left as it is.
void card_menu_open_write_failure_element(int32_t message, uint8_t *(*draw)(OT_TYPE *, uint8_t *, int32_t, int32_t));
// The dialog's text for the message of `CardScreen::dialog_state` (nothing above 4).
uint8_t *card_menu_draw_dialog_message(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// The bar after the frames since the progress start, while the progress bar is on; 44 pixels high unless a
// screen's window asks for another height.
uint8_t *card_menu_draw_progress_bar(uint8_t *cursor, OT_TYPE *ot, int32_t height = 44);
// The bar itself after `frames` of progress (full at 256): a gradient 288 pixels wide at its fullest.
uint8_t *card_menu_draw_bar(uint8_t *cursor, OT_TYPE *ot, int32_t frames, int32_t height);
// The load prompt; its yes turns element 0 into the screen's transfer window.
uint8_t *card_menu_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
// What a screen's own load prompt differs in: the routine and colour of its question, whether the save
// buffer is cleared before the read (so that a short read leaves no earlier file's bytes to be checked), and
// what element 0 becomes on yes.
struct CardLoadPrompt {
    uint8_t *(*text)(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                     int32_t flags);
    int32_t colour;
    bool clears_save_file;
    void (*open_progress)(CardMenuElement &prompt);
};
// The question with the yes/no line under it; a card that fails closes it and rescans, no or cancel
// closes it, yes starts the whole-save read.
uint8_t *card_menu_run_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset,
                                   const CardLoadPrompt &prompt);
