// Stand-in for the mods' hooks until the scripting host is built: no scripted mod is loaded, so no hook
// has a script to run and the game goes on.
#include "src/mods/mod_hooks.h"

void kesh_native_mods_hook(KeshModHook, int32_t) {}
