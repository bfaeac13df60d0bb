// Stand-in for translated scene strings and item names until they are built: every scene file and every
// item name stays as the disc has it.
#include "src/remaster/scene_strings.h"

int32_t kesh_remaster_text_scene(const char *, uint8_t *, int32_t size, size_t) { return size; }

const uint8_t *kesh_native_text_item_name(const uint8_t *name) { return name; }
