// Stand-in for the remaster's text until its translations are built: no translation is ever in use, so the
// game's own glyphs and names are drawn as the disc has them.
#include "src/remaster/remaster_text.h"

int kesh_native_text_in_use() { return 0; }

const uint8_t *kesh_native_text_glyph(uint32_t) { return nullptr; }

const uint8_t *kesh_native_text_item_name(const uint8_t *text) { return text; }
