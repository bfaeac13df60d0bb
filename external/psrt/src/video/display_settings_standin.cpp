// Stand-in for the presentation's display settings until the filters and resolution requests are built
// here: what is set is stored and counts as applied at once, and the window's picture does not change.
#include "psrt/display_settings.h"

namespace {
int s_filter = 0;
int s_resolution = 0;
bool s_fullscreen = false;
}  // namespace

int kesh_native_display_filter() { return s_filter; }

int kesh_native_display_resolution() { return s_resolution; }

bool kesh_native_display_fullscreen() { return s_fullscreen; }

bool kesh_native_display_pending() { return false; }

const char *kesh_native_display_error() { return ""; }

void kesh_native_display_set(int filter, int resolution, bool fullscreen) {
    if (filter >= 0 && filter <= 3) {
        s_filter = filter;
    }
    if (resolution >= 0 && resolution <= 2) {
        s_resolution = resolution;
    }
    s_fullscreen = fullscreen;
}
