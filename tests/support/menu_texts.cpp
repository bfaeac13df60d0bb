// The screens' string tables as the disc has them, in place of the remaster's translations.
#include "src/remaster/translations.h"

const void *kesh_native_text_menu(const void *table) { return table; }
const void *kesh_native_text_field_ui(const void *table) { return table; }
const void *kesh_native_text_gosub(const void *table) { return table; }
