// Stand-in for the graphics start-up until the first picture, the graphics boundary and the draw
// hooks are built here: the host table is installed, the platform is brought up and down, and its failure
// is reported.
#include "src/gpu/graphics.h"

#include <SDL3/SDL_error.h>

#include "psrt/platform.h"
#include "src/core/diag.h"
#include "src/core/system_report.h"

int kesh_native_gpu_init() {
    if (InitPlatform()) {
        return 0;
    }
    kesh_native_diag("GPU backend initialization failed.");
    kesh_native_diagnostics_describe_graphics_failure(SDL_GetError());
    return -1;
}

int kesh_native_gpu_quit_requested() { return Psrt_QuitRequested(); }

void kesh_native_gpu_shutdown() { ResetPlatform(); }
