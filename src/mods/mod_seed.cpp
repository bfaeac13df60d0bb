// The seed registry: whether a loaded mod wants a seed of its own for each game, and the current one.
#include "src/mods/mod_registries.h"

namespace {
int32_t s_wanted = 0;
int32_t s_has_current = 0;
uint32_t s_current = 0;
}  // namespace

void kesh_native_mod_seed_reset() {
    s_wanted = 0;
    s_has_current = 0;
    s_current = 0;
}

void kesh_native_mod_seed_set_wanted(int32_t wanted) { s_wanted = wanted != 0 ? 1 : 0; }

int kesh_native_mod_seed_wanted() { return s_wanted; }

void kesh_native_mod_seed_set_current(uint32_t seed) {
    s_current = seed;
    s_has_current = 1;
}

int kesh_native_mod_seed_current(uint32_t *seed) {
    if (s_has_current == 0) {
        return 0;
    }
    *seed = s_current;
    return 1;
}
