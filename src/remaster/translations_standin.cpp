// Stand-in for remaster text until translations are built: none is ever in use, so the game's own font
// and every disc string table serve.
#include "src/remaster/translations.h"

int kesh_native_text_in_use() { return 0; }

int kesh_native_text_type_first() { return 0; }

const uint8_t *kesh_native_text_glyph(uint32_t) { return nullptr; }

const void *kesh_native_text_menu(const void *table) { return table; }

const void *kesh_native_text_gosub(const void *table) { return table; }

const void *kesh_native_text_field_ui(const void *table) { return table; }

const void *kesh_native_text_card(const void *table) { return table; }

const uint8_t *kesh_native_text_shop(const uint8_t *table) { return table; }

const uint8_t *kesh_native_text_zukan(const uint8_t *table) { return table; }
