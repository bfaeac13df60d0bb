#pragma once
// The remastered edition's text as the game's own text code asks for it: whether a translation is in use,
// the glyphs a translation adds, and translated item names.

#include <cstdint>

// Non-zero while translated text is in use; only then does the field read the three-byte wide glyphs that
// converted strings hold.
int kesh_native_text_in_use();
// The 24-byte bitmap (12 rows of 16 bits, most significant bit leftmost) to draw for a glyph code above
// 255 while remastered text is active, or null to use the game's font.
const uint8_t *kesh_native_text_glyph(uint32_t code);
// A replacement name in the translation's language when one exists, else the text itself.
const uint8_t *kesh_native_text_item_name(const uint8_t *text);
