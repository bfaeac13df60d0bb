#include "src/mods/mod_hooks.h"

#include <cstddef>
#include <vector>

#include "src/mods/mod_registries.h"

namespace kesh::mods {

namespace {

struct Hooked {
    HookedScripts *scripts;
    int toggle;
};

std::vector<Hooked> s_hooked;
// Kept beside the list so that a frame without scripted mods costs one comparison.
size_t s_hooked_count = 0;

}  // namespace

void hook_scripts(HookedScripts *scripts, int toggle) {
    if (scripts == nullptr) return;
    s_hooked.push_back({scripts, toggle});
    s_hooked_count = s_hooked.size();
}

void unhook_all_scripts() {
    s_hooked.clear();
    s_hooked_count = 0;
}

}  // namespace kesh::mods

void kesh_native_mods_hook(KeshModHook hook, int32_t argument) {
    using namespace kesh::mods;
    if (s_hooked_count == 0) return;
    for (const Hooked &mod : s_hooked) {
        if (mod.toggle < 0 || kesh_native_mod_toggles_on(mod.toggle) == 1) mod.scripts->hook(hook, argument);
    }
}
