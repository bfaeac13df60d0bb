#pragma once
// Remaster text: whether a translation is in use, its glyphs, and the screens' string tables passed
// through it. The game's text code asks these before it reads its own text.
#include <cstdint>

// Non-zero while translated text is in use; only then does the field read the three-byte wide glyphs that
// converted strings hold.
int kesh_native_text_in_use();
// Non-zero when the language in use names an item's type before its material.
int kesh_native_text_type_first();
// The 24-byte bitmap (12 rows of 16 bits, most significant bit leftmost) to draw for a glyph code above
// 255 while remastered text is active, or null to use the game's font.
const uint8_t *kesh_native_text_glyph(uint32_t code);
// The advance of the glyph kesh_native_text_glyph answers, 0 when it answers none.
int kesh_native_text_glyph_width(uint32_t code);
// The line-break class of a wide glyph's character (0 none, 1 opening, 2 closing, 3 other CJK); 0 for other
// codes. For the game's text layout.
int kesh_native_text_breaks(uint32_t code);

// Each answers the translated copy of the disc table it is given, or that table.
const void *kesh_native_text_menu(const void *table);
const void *kesh_native_text_gosub(const void *table);
const void *kesh_native_text_field_ui(const void *table);
const void *kesh_native_text_card(const void *table);
const uint8_t *kesh_native_text_shop(const uint8_t *table);
const uint8_t *kesh_native_text_zukan(const uint8_t *table);
// The 12 lines to show for the encyclopedia page of disc resource `resource` in place of its 12 disc
// lines: 1 with `out` pointing at the translated page laid out around its pictures (valid until another page
// is asked for), 0 to keep the disc's lines.
int kesh_native_text_encyclopedia(int32_t resource, const uint8_t *const lines[12], const uint8_t *out[12]);
