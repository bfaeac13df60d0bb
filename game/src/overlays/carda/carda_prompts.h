#pragma once
// The save and load screen's modal windows in element 0: the yes/no prompts, the progress windows and their
// bar, the save-complete message, the format prompt and its progress, and the status dialogs. Each draw
// callback also reacts to the pad and starts the card program and the window that follow.

#include "psrt/gpu_types.h"

#include <cstdint>

uint8_t *carda_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_save_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_overwrite_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_load_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_save_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_progress_bar(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_save_complete(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_format_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_format_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// Opens status dialog 0 (a write failed), 1 (a read failed), 2, 3, 4 (not a valid save) or 5 (the card's
// presence check failed) and rescans behind it; nothing when the same dialog is already open.
void carda_open_status_dialog(int32_t dialog);
// Opens the format prompt in element 0.
void carda_open_format_prompt();
