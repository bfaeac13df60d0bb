// Stand-in for the wide-screen margins until they are built here: the switch is stored, and no screen
// draws a wide frame yet.
#include "src/gpu/widescreen.h"

namespace {
int s_enabled = 0;
}  // namespace

int kesh_native_widescreen_enabled() { return s_enabled; }

int kesh_native_widescreen_set_enabled(int enabled) {
    s_enabled = enabled != 0 ? 1 : 0;
    return s_enabled;
}
