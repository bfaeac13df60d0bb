#include "src/gpu/graphics.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "psrt/sdk_misc.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/system_report.h"

namespace {

constexpr char kErrorTitle[] = "Selvane Native";
constexpr char kErrorText[] =
    "The game could not start its graphics.\n\nIt needs a graphics card and driver that support Vulkan. Updating "
    "your graphics driver usually fixes this.\n\nDetails: %s";
// The whole text, the details included, stays within 1,023 characters.
constexpr size_t kErrorTextBytes = 1024;

// A fill reaches at most 1023 x 511 pixels, so the whole of video memory is cleared a quarter at a time.
constexpr RECT kVideoMemoryQuarters[] = {{0, 0, 512, 256}, {512, 0, 512, 256}, {0, 256, 512, 256}, {512, 256, 512, 256}};

// The first picture's environments.
DISPENV s_disp_env;
DRAWENV s_draw_env;

bool show_sdl_error_box(const char *title, const char *text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

KeshNativeErrorBox s_error_box = show_sdl_error_box;

bool error_dialog_wanted() {
    const char *value = std::getenv("KESH_NO_ERROR_DIALOG");
    return value == nullptr || value[0] == '\0' || std::strcmp(value, "0") == 0;
}

// Video memory black, a 320 x 240 display at (0, 0) that is shown, and drawing into it undithered.
void show_first_picture() {
    ResetGraph(0);
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    SetDefDispEnv(&s_disp_env, 0, 0, 320, 240);
    SetDefDrawEnv(&s_draw_env, 0, 0, 320, 240);
    s_draw_env.dtd = 0;
    for (RECT quarter : kVideoMemoryQuarters) {
        ClearImage(&quarter, 0, 0, 0);
    }
    DrawSync(0);
    PutDispEnv(&s_disp_env);
    PutDrawEnv(&s_draw_env);
    SetDispMask(1);
}

void report_start_failure() {
    // Taken before anything else can set SDL's error: the report and the box both give this one.
    char error[kErrorTextBytes];
    std::snprintf(error, sizeof error, "%s", SDL_GetError());
    kesh_native_diag("GPU backend initialization failed.");
    kesh_native_diagnostics_describe_graphics_failure(error);
    if (!error_dialog_wanted()) {
        return;
    }
    char text[kErrorTextBytes];
    if (std::snprintf(text, sizeof text, kErrorText, error) < 0) {
        text[0] = '\0';
    }
    if (!s_error_box(kErrorTitle, text)) {
        kesh_native_diag("Couldn't show the graphics error: %s", SDL_GetError());
    }
}

}  // namespace

int kesh_native_gpu_init() {
    if (!InitPlatform()) {
        report_start_failure();
        return -1;
    }
    show_first_picture();
    return 0;
}

int kesh_native_gpu_quit_requested() { return Psrt_QuitRequested(); }

void kesh_native_gpu_shutdown() { ResetPlatform(); }

KeshNativeErrorBox kesh_native_gpu_set_error_box(KeshNativeErrorBox box) {
    const KeshNativeErrorBox previous = s_error_box;
    s_error_box = box != nullptr ? box : show_sdl_error_box;
    return previous;
}
