#pragma once
// The animated window elements of the dialog, card and shop screens. So far only the drawer is named; the
// state words before it are carried as they are until the windows' own code names them.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldMenuElement {
    uint8_t state[16];
    void (*draw)();
};

static_assert(offsetof(FieldMenuElement, draw) == 16 && sizeof(FieldMenuElement) == 24);

// The frame style of field_draw_menu_frame; the card screens and the shop set 32.
extern int32_t g_field_menu_frame_style;

// A menu frame: a drawing-area packet clipping to the interior (2 pixels inside the edges; y + 10 on the
// upper frame half, y + 242 on the lower), so that what is linked before it in the entry is drawn inside,
// then the frame's sprites. Bright for a modal window.
uint8_t *field_draw_menu_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t lower_half, int32_t bright);
// An 8 × 16 up or down arrow at (x − 4, y − 8).
uint8_t *field_draw_menu_scroll_arrow(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t up);
