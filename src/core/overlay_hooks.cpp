// Stand-in for the per-overlay hooks until they are built here: the title keeps no bookkeeping yet.
#include "src/core/overlay_hooks.h"

void kesh_native_title_test_reset() {}
