#pragma once
// The mods' hooks: the fixed points of the game at which every listening scripted mod runs its script hook.

#include <cstdint>

enum KeshModHook : int32_t {
    KESH_MOD_HOOK_SCENE_ENTER = 0,
    KESH_MOD_HOOK_BATTLE_START = 1,
    KESH_MOD_HOOK_BATTLE_END = 2,
    KESH_MOD_HOOK_FRAME = 3,
    KESH_MOD_HOOK_GAME_START = 4,
    KESH_MOD_HOOK_FILE_LOAD = 5,
    KESH_MOD_HOOK_ARTIFACT_AWARD = 6,
    KESH_MOD_HOOK_COUNT = 7,
};

// Runs `hook` with `argument` in every listening mod, in load order.
void kesh_native_mods_hook(KeshModHook hook, int32_t argument);
