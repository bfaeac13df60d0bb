// Stand-in for the per-overlay hooks until they are built here: the title keeps no bookkeeping yet, and
// the world map cannot run.
#include "src/core/overlay_hooks.h"

#include "src/core/diag.h"

void kesh_native_title_test_reset() {}

int kesh_native_wmap_run_entry(int (*)(), int32_t *) {
    kesh_native_diag("The world map isn't built yet, so the game stops here.");
    return -1;
}
