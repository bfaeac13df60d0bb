#pragma once
// The field's shared drawing of encoded texts and numbers as immediate sprites of the field font, the name
// operations, and the items collected for a dialog, which the menus and the sub-screens use as a library.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu_types.h"

struct FieldRenderHalf;

// The field's UI text table (the field unit's bindings hold it).
inline constexpr size_t kFieldUiTextTableBytes = 312;
extern unsigned char g_field_ui_text_table[kFieldUiTextTableBytes];

// Alignments of the low flag bits; bit 0x80 adds an outline.
inline constexpr int32_t kFieldTextLeft = 0;
inline constexpr int32_t kFieldTextRight = 1;
inline constexpr int32_t kFieldTextCentred = 2;
inline constexpr int32_t kFieldTextOutline = 0x80;

// The most a drawn text can take: its sprites, their outline's four copies and the draw mode. A screen that
// hands a buffer of its own leaves this much room for each text.
inline constexpr size_t kFieldMostTextBytes = (1 + 4) * kFieldTextImmediateSprites * sizeof(SPRT) + sizeof(DR_TPAGE);

// Draws the text at (x, y) as immediate sprites linked at the head of `ot`, then a draw-mode packet that is
// processed before them; an empty text draws nothing. Style bits 0-2 the colour, 8 and above the window
// palette. Returns the next free primitive.
uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t style, int32_t x, int32_t y,
                         int32_t flags);
// The value's decimal text drawn as field_draw_text draws it, with narrow or wide digits.
uint8_t *field_draw_number(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t style, int32_t x, int32_t y,
                           int32_t flags);
uint8_t *field_draw_number_wide(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t style, int32_t x, int32_t y,
                                int32_t flags);

// The room field_format_number needs: narrow digits (the one-byte codes 48 + d) fit 16 bytes, wide ones
// (the two-byte characters 29, d) 32, the minus sign's text and the terminator included.
inline constexpr size_t kFieldNumberTextBytes = 16;
inline constexpr size_t kFieldWideNumberTextBytes = 32;
// Writes the number's decimal text: a negative number starts with the UI table's minus sign; values of
// 10,000,000 and more put value / 10,000,000 in the first place as one character. Returns the address of
// the last byte written, which the terminating 0 follows.
uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t wide);

// Names in the saved game fill fields of 20, 21 or 24 bytes, a full one without a terminator. The sized
// forms read a source no further than `source_bytes` and write a destination no further than its `room`,
// always leaving it terminated; a character that does not fit whole ends the copy.
inline constexpr size_t kFieldNameBytes = 24;
// The bytes copied, the terminator not counted.
int32_t field_copy_name_sized(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes);
// Copies the source after the destination's text; the destination's new length. A destination without a
// terminator inside its room is left as it is, and its whole characters there are its length.
int32_t field_append_name_sized(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes);
// The bytes of the text's whole characters before its terminator or the field's end.
int32_t field_name_byte_length_sized(const uint8_t *text, size_t bytes);
// The sub-screens' forms: names of 24 bytes on both sides.
int32_t field_copy_name(uint8_t *destination, const uint8_t *source);
int32_t field_append_name(uint8_t *destination, const uint8_t *source);
int32_t field_name_byte_length(const uint8_t *text);

// The items collected for the next item dialog (pickups, battle results): up to 10 texts, each with its
// quantity (0 for a unique item).
inline constexpr int32_t kFieldDialogItems = 10;
extern const uint8_t *g_field_dialog_item_texts[kFieldDialogItems];
extern uint8_t g_field_dialog_item_quantities[12];
extern int32_t g_field_dialog_item_count;
// Adds a text and its quantity, unless 10 are listed already.
void field_append_dialog_item(const uint8_t *text, int32_t quantity);
// Joins each listed item with a quantity into the first earlier one of the same text (the same pointer) that
// has one, the quantities adding up in 8 bits.
void field_merge_dialog_items();

// The item drop menu's words, and its hooks: closed when a scene changes, drawn every frame while open.
extern int32_t g_field_item_drop_enabled;
extern int32_t g_field_item_list_count;
extern int32_t g_field_item_list_cursor;
void field_reset_item_menu();
void field_update_item_menu(FieldRenderHalf *render);
