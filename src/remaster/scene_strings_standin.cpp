// Stand-in for translated scene strings, item names and their word order until they are built: every scene
// file, every item name and the order of its words stay as the disc has them.
#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"

int32_t kesh_remaster_text_scene(const char *, uint8_t *, int32_t size, size_t) { return size; }

const uint8_t *kesh_native_text_item_name(const uint8_t *name) { return name; }

// The translated word order: none is in use.
int kesh_native_text_type_first() { return 0; }
