// Stand-in for the mods' part in the saves until the mods list and its seeds are built: no mod names the
// cards, keeps a seed or choices with a save, or hears that a save was loaded.
#include "src/mods/mods.h"

const char *kesh_native_mods_cards_name() { return nullptr; }

int kesh_native_mods_save_seed(uint32_t, uint32_t *) { return 0; }

int32_t kesh_native_mods_save_choices(uint32_t, char *, int32_t) { return 0; }

void kesh_native_mods_save_loaded(uint32_t, uint32_t) {}

void kesh_native_mods_choices_loaded(uint32_t, const char *, int32_t) {}
