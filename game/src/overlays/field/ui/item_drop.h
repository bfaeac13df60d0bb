#pragma once
// The item drop menu the drop button opens on the field.

#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldMenuElement;

// Opens the list of the droppable items the party holds.
void field_open_item_drop_menu();
// The list's window content: its rows and cursor bar, and the menu's input while the window is open.
uint8_t *field_draw_item_drop_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                   FieldMenuElement *element);
