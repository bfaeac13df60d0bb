#pragma once
// The save and load screen: the card overlay that the field opens as its modal screen to save the running
// game to a memory card (mode 0) or load a save from one (mode 1); modes 2 and 3 are the pet transfer. It
// lists the chosen card's files in its windows, runs its card work through its step machine and draws into
// the field's current frame half; the field calls it once a frame until it reports that it has finished.

#include "game/src/overlays/common/card_steps.h"

#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldRenderHalf;

// Opens the screen over `work` (its work buffer, aligned up to 4 bytes) in the mode; the loaded overlay must
// be the card overlay.
void carda_init(void *work, int32_t mode);
void carda_init_unchecked(void *work, int32_t mode);
// One frame into the half: nonzero once the screen has finished (its card events closed).
int32_t carda_update_frame(FieldRenderHalf *half);
// The frame's state update: windows, card work, input and scrolling.
void carda_menu_update_state(FieldRenderHalf *half);

// The screen's parameters of the card library.
const CardScreenParameters &carda_screen_parameters();

uint8_t *carda_draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_title(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *carda_draw_element_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t lower_half, int32_t modal);
