// Stand-in for the mods until the mods list, manifests and scripting host are built: no mod is
// loaded.
#include "src/mods/mods.h"

void kesh_native_mods_start(const char *) {}
