// Stand-in for the per-overlay hooks until they are built here: the title's frame calls are the console
// library's own, with no frame bookkeeping, a title frame is never wide (there is no high-definition title
// art yet), and the world map cannot run.
#include "src/core/overlay_hooks.h"

#include "psrt/gpu.h"
#include "src/core/diag.h"

OT_TYPE *kesh_native_title_ClearOTagR(OT_TYPE *ot, int entry_count) { return ClearOTagR(ot, entry_count); }

DISPENV *kesh_native_title_PutDispEnv(DISPENV *env) { return PutDispEnv(env); }

DRAWENV *kesh_native_title_PutDrawEnv(DRAWENV *env) { return PutDrawEnv(env); }

void kesh_native_title_DrawOTag(OT_TYPE *ot) { DrawOTag(ot); }

int kesh_native_title_begin_frame(int) { return 0; }

void kesh_native_title_test_reset() {}

int kesh_native_wmap_run_entry(int (*)(), int32_t *) {
    kesh_native_diag("The world map isn't built yet, so the game stops here.");
    return -1;
}
