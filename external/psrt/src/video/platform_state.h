#pragma once
// What the video platform's files share: the window, the GPU device and its objects, and the flags that the
// event loop, the lifecycle watch and the video clock all read.

#include "psrt/platform.h"
#include "video/gpu_objects.h"

#include <atomic>

namespace psrt::video {

// The window's size in pixels as it opens and as the first display set-up shows it.
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 960;

struct WndSize {
    int w;
    int h;
};

struct PsrtPlatformState {
    SDL_Window *sdl3_window = nullptr;
    SDL_GPUDevice *device = nullptr;
    bool swapchain_ok = false;  // the window is claimed for the device
    bool is_platform_initialized = false;
    bool is_platform_init_successful = false;
    bool is_window_visible = false;
    bool app_event_watch_installed = false;
    char window_title[256] = "Selvane Native";
    WndSize wnd_size_in_pixels{0, 0};
    bool is_fullscreen = false;
    bool debug_show_vram = false;  // F6: the presentation shows all of video memory
    PsrtSize simulated_display{0, 0};
    PsrtGpuObjects gpu;
    // Set by the GPU overlay's hooks.
    PsrtOverlayInitCB_SDL3GPU overlay_init_cb = nullptr;
    PsrtOverlayRenderCB_SDL3GPU overlay_render_cb = nullptr;
};

extern PsrtPlatformState psrt_platform;

// Written by the lifecycle watch on any thread.
extern std::atomic<int> quit_requested;
extern std::atomic<int> app_in_background;
extern std::atomic<int> timing_reset_requested;
extern std::atomic<int> resume_audio_on_foreground;
extern std::atomic<int> menu_pause_active;
extern std::atomic<int> menu_resume_audio;

// The installed host table, or an empty one.
const PsrtHostHooks &HostHooks();

// Called by the presentation once per present.
void RunOverlayFrameCallback();

}  // namespace psrt::video
