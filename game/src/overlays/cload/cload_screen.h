#pragma once
// What the continue screen's frame, windows and card steps share inside the screen.

#include <cstdint>

#include "game/src/overlays/common/card_screen.h"
#include "psrt/gpu_types.h"


CardScreen &cload_screen();
// The element placed and opening from its first step.
void cload_open_element(CardMenuElement &element, int32_t x, int32_t y, int32_t width, int32_t height,
                        CardMenuElementDrawFunc draw);

void cload_play(int32_t sound);
void cload_scroll_to_selection();
void cload_commit_selected_entry();
int32_t cload_scan_next_entry(int32_t slot);
void cload_restart_load_sequence();
void cload_open_status_dialog(int32_t dialog);
void cload_handle_input();
int32_t cload_advance_load_sequence();

// The screen's text routine: the remaster's text for colours 1 and 3 while the HD card drawing is on, else
// the field's text drawing.
uint8_t *cload_field_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                          int32_t flags);
const uint8_t *cload_card_text(int32_t entry);

// The load prompt over the list, its choice on yes, the card asked about again.
void cload_open_load_prompt();
uint8_t *cload_draw_load_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *cload_draw_load_progress(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *cload_draw_status_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *cload_draw_progress_bar(uint8_t *cursor, OT_TYPE *ot);
// A window's frame on a half: the drawing area clipped to its inside and, when filled, its white outline
// between two black ones and its grey body (with HD cards, the remaster's window picture twice).
uint8_t *cload_emit_window_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t lower_half, bool filled);
// Four lines of the grey shade around the rectangle.
uint8_t *cload_emit_rect_outline(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint8_t shade);
// A party member's portrait from the resource-1508 icon table; nothing for an icon the table does not hold.
uint8_t *cload_draw_icon_highlight(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t icon,
                                   int32_t index, int32_t row);

// The game's tag, or 255 for a save any game may continue.
inline constexpr uint8_t kCloadAnyGameTag = 255;
inline constexpr int32_t kCloadLoadDialogBad = 4;
