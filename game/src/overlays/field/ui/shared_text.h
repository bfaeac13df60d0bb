#pragma once
// The field's shared drawing of encoded texts and numbers as sprites of the field font, which the menus and
// the sub-screens use.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

// The field's UI text table (the field unit's bindings hold it).
inline constexpr size_t kFieldUiTextTableBytes = 312;
extern unsigned char g_field_ui_text_table[kFieldUiTextTableBytes];

// Alignments of the low flag bits; bit 0x80 adds an outline.
inline constexpr int32_t kFieldTextLeft = 0;
inline constexpr int32_t kFieldTextRight = 1;
inline constexpr int32_t kFieldTextCentred = 2;
inline constexpr int32_t kFieldTextOutline = 0x80;

// Draws the text at (x, y); an empty text draws nothing. Ends with a draw-mode packet.
uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                         int32_t flags);
// Writes the number's decimal text (wide digits when `wide`); the address of its last byte, which the
// terminating 0 follows. At most 16 bytes with the terminator.
uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t wide);
// The value's decimal form (narrow digits) drawn as field_draw_text draws it.
uint8_t *field_draw_number(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t colour, int32_t x, int32_t y,
                           int32_t flags);

// Adds a text and its quantity (0 for a unique item) to the items the next item dialog lists.
void field_append_dialog_item(const uint8_t *text, int32_t quantity);
