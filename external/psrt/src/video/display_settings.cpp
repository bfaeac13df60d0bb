// The display settings as the settings menu reads and writes them: the presentation's filter and
// internal-resolution request, and fullscreen.
#include "psrt/display_settings.h"

#include "psrt/presentation.h"
#include "psrt/video_memory.h"
#include "video/platform_state.h"
#include "video/presentation.h"

using namespace psrt::video;

int kesh_native_display_filter() { return Psrt_VideoPresentation().mode; }

int kesh_native_display_resolution() { return Psrt_VideoPresentation().resolution; }

// Before there is a window, the fullscreen that was asked for, so that it is not taken for windowed.
bool kesh_native_display_fullscreen() { return FullScreenWanted(); }

bool kesh_native_display_pending() {
    const PsrtHostHooks &hooks = HostHooks();
    return hooks.present_resolution_pending && hooks.present_resolution_pending(&Psrt_VideoPresentation());
}

const char *kesh_native_display_error() { return Psrt_VideoPresentation().resolution_error; }

void kesh_native_display_set(int filter, int resolution, bool fullscreen) {
    KeshPresentation &presentation = Psrt_VideoPresentation();
    if (filter >= KESH_PRESENT_SHARP && filter < KESH_PRESENT_COUNT) {
        presentation.mode = filter;
    }
    if (const PsrtHostHooks &hooks = HostHooks(); hooks.present_request_resolution) {
        hooks.present_request_resolution(&presentation, resolution);
    } else if (resolution >= 0 && resolution < KESH_PRESENT_RESOLUTION_COUNT) {
        // Without the host's presentation the renderer is asked at once.
        presentation.resolution = resolution;
        Psrt_VideoSetInternalResolution(1u << resolution);
    }
    SetFullScreen(fullscreen);
}
