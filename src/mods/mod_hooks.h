#pragma once
// The mods' hooks: the fixed points of the game at which every listening scripted mod runs its script hook.

#include <cstdint>
#include <string>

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

namespace kesh::mods {

// What the hooks and the mod loader's entry points call of a scripted mod: its scripting host
// (ModScripts), seen through this so that the game's hook points and the disc layer do not link the Lua
// state behind it.
class HookedScripts {
public:
    virtual ~HookedScripts() = default;

    virtual void hook(KeshModHook hook, int32_t argument) = 0;
    virtual void game_start(const uint32_t *seed) = 0;
    virtual bool file_load(const std::string &path, uint8_t *bytes, int32_t size) = 0;
    virtual bool apply_edits(const std::string &path, uint8_t *bytes, int32_t size) = 0;
    virtual int32_t value(KeshModHook hook, int32_t value, int32_t lowest, int32_t highest) = 0;
    virtual bool wants(KeshModHook hook) const = 0;
    virtual bool stopped() const = 0;
};

// The scripted mods the hooks run, in load order, filled by whoever starts them. `toggle` is the mod's
// index in the toggle registry, or -1 when it has none: a mod with a toggle listens only while its toggle
// is on. The scripts belong to the caller and must outlive their place in the list.
void hook_scripts(HookedScripts *scripts, int toggle);
void unhook_all_scripts();

}  // namespace kesh::mods
