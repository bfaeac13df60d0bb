// The video platform: start-up and shutdown of SDL's video, the window and its GPU device, and the window's
// event loop with the settings menu's pause.
#include "psrt/platform.h"

#include "psrt/audio.h"
#include "psrt/fatal_stop.h"
#include "psrt/log.h"
#include "psrt/platform_pads.h"
#include "psrt/video_clock.h"
#include "renderer/platform_hooks.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"
#include "video/presentation.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_init.h>

#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace psrt::video;
using namespace psrt::renderer;

namespace psrt::video {

// One instance for the whole process; InitPlatform fills it and QuitPlatform takes it down.
PsrtPlatformState psrt_platform;
// These flags are atomic because Sdl3Common_AppEventWatch writes them too, and SDL may call a
// watch on another thread than the one that polls. A quit is only noted here; PollEventsOnce acts
// on it.
std::atomic<int> quit_requested{0};
std::atomic<int> app_in_background{0};
std::atomic<int> timing_reset_requested{0};
// Audio was playing when the application went to the background and is owed a resume. Whoever
// takes the flag uses exchange, so the resume happens once.
std::atomic<int> resume_audio_on_foreground{0};
std::atomic<int> menu_pause_active{0};
// The same debt while the menu's pause is active: RunMenuPause pays it when the menu closes.
std::atomic<int> menu_resume_audio{0};

}  // namespace psrt::video

namespace {

constexpr uint64_t kMenuPauseFrameNs = 16'000'000;

// With this empty table as the default, `host_hooks` is never null and only the single hooks need
// a test before a call.
constexpr PsrtHostHooks kNoHostHooks{};
const PsrtHostHooks *host_hooks = &kNoHostHooks;

void (*kesh_native_quit_hook)() = nullptr;
PsrtOverlayEventCb overlay_event_cb = nullptr;
PsrtOverlayCb overlay_frame_cb = nullptr;
PsrtOverlayCb overlay_destroy_cb = nullptr;

bool MenuPaused() { return host_hooks->menu_paused && host_hooks->menu_paused(); }

void MenuPauseMovie(int paused) {
    if (host_hooks->menu_pause_movie) {
        host_hooks->menu_pause_movie(paused);
    }
}

bool AudioRunning() { return !Psrt_AudioIsPaused(); }

// Start-up failures name the start-up itself.
#define INIT_FAILED(...) psrt_log(LOG_LEVEL_E, __FILE__, __LINE__, "InitPlatform", __VA_ARGS__)

// The flag prevents a second registration, which would run the watch twice for each event. A
// failure is only logged and start-up goes on without lifecycle handling.
void Sdl3Common_InstallAppEventWatch() {
    if (psrt_platform.app_event_watch_installed) {
        return;
    }
    if (SDL_AddEventWatch(Sdl3Common_AppEventWatch, nullptr)) {
        psrt_platform.app_event_watch_installed = true;
    } else {
        PSRT_LOG(LOG_LEVEL_W, "failed to install SDL lifecycle event watch: %s", SDL_GetError());
    }
}

void ReadSimulatedDisplay() {
    const char *value = std::getenv("PSRT_VIDEO_DISPLAY");
    int w = 0;
    int h = 0;
    // Both numbers must be read and positive, as in "1920x1080"; otherwise the simulated display
    // keeps its current value.
    if (value && std::sscanf(value, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        psrt_platform.simulated_display = PsrtSize{w, h};
    }
}

void RefreshWindowPixelSize() {
    SDL_GetWindowSizeInPixels(psrt_platform.sdl3_window, &psrt_platform.wnd_size_in_pixels.w,
                              &psrt_platform.wnd_size_in_pixels.h);
}

// The window keeps its size in pixels when it moves to a display of another scale.
void KeepPixelSizeAtNewScale() {
    // SDL_SetWindowSize takes window coordinates, not pixels, hence the division: 1280 pixels at
    // density 2 are 640 units.
    float density = SDL_GetWindowPixelDensity(psrt_platform.sdl3_window);
    if (density <= 0.0f) {
        density = 1.0f;
    }
    SDL_SetWindowSize(psrt_platform.sdl3_window, static_cast<int>(psrt_platform.wnd_size_in_pixels.w / density + 0.5f),
                      static_cast<int>(psrt_platform.wnd_size_in_pixels.h / density + 0.5f));
}

void HandleKeyDown(const SDL_KeyboardEvent &key) {
    switch (key.scancode) {
    case SDL_SCANCODE_ESCAPE:
        // Only sets the flag; PollEventsOnce shuts down after the event queue is drained, not in
        // the middle of it.
        quit_requested = 1;
        break;
    case SDL_SCANCODE_F6:
        // A held key would flicker the view on every repeat.
        if (!key.repeat) {
            psrt_platform.debug_show_vram = !psrt_platform.debug_show_vram;
        }
        break;
    case SDL_SCANCODE_F4:
        if (!key.repeat) {
            SetFullScreen(!psrt_platform.is_fullscreen);
        }
        break;
    default:
        break;
    }
}

// The menu sees each event first, and one it takes goes no further: neither the other callbacks
// nor the switch below get it.
void HandleEvent(const SDL_Event &event) {
    const PsrtHostHooks &hooks = *host_hooks;
    if (hooks.menu_event && hooks.menu_event(&event)) {
        return;
    }
    // Blocked input is withheld from the present hook alone; the overlay and the platform's own
    // handling still receive the event.
    const bool input_blocked = hooks.menu_blocks_input && hooks.menu_blocks_input();
    if (!input_blocked && hooks.present_event) {
        hooks.present_event(&event);
    }
    if (overlay_event_cb) {
        overlay_event_cb(&event);
    }
    switch (event.type) {
    case SDL_EVENT_QUIT:
        quit_requested = 1;
        break;
    case SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
        // SDL can report display changes while start-up is still under way or after it failed;
        // those are ignored.
        if (psrt_platform.is_platform_init_successful) {
            ConfigureVSync(target_frame_rate);
        }
        break;
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        if (psrt_platform.sdl3_window) {
            RefreshWindowPixelSize();
        }
        break;
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        if (psrt_platform.sdl3_window) {
            KeepPixelSizeAtNewScale();
        }
        break;
    case SDL_EVENT_KEY_DOWN:
        HandleKeyDown(event.key);
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
        AddGamepad(event.gdevice.which);
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        RemoveGamepad(event.gdevice.which);
        break;
    default:
        break;
    }
}

// Steps 2.1 to 2.7 of the menu's pause: the game stands still, the frozen picture is presented with the
// menu over it, and audio and pacing resume afterwards as they were.
void RunMenuPause() {
    menu_resume_audio = 0;
    // Set before the audio is looked at, so that a return to the foreground from here on leaves
    // the resume to this function instead of starting audio under the menu.
    menu_pause_active = 1;
    // Must be read before Psrt_AudioPause below, which would make the answer no. Audio silenced
    // only by the background counts as running.
    if (AudioRunning() || resume_audio_on_foreground.load()) {
        menu_resume_audio = 1;
    }
    Cadence_SetPause(1, PSRT_PAUSE_MENU);
    Psrt_AudioPause();
    MenuPauseMovie(1);
    while (MenuPaused() && !Psrt_QuitRequested()) {
        PlatformBackend_Present();
        VideoSleepNs(kMenuPauseFrameNs);
        // PollEventsOnce rather than PollEvents, which would enter this function again while the
        // menu is still paused.
        PollEventsOnce();
    }
    Cadence_SetPause(0, PSRT_PAUSE_MENU);
    // From here on the foreground event resumes audio by itself again, so the flag is cleared
    // before the debt is taken below.
    menu_pause_active = 0;

    if (menu_resume_audio.exchange(0) && !Psrt_QuitRequested()) {
        if (!app_in_background.load()) {
            Psrt_AudioUnpause();
        } else {
            // The application is still in the background, so the resume is handed to the
            // foreground event. The flag is stored before the background state is read again; in
            // the other order a return between the two steps would leave the audio silent.
            resume_audio_on_foreground = 1;
            // Back in the foreground meanwhile, and the foreground watch did not see the flag: resume now.
            if (!app_in_background.load() && resume_audio_on_foreground.exchange(0)) {
                Psrt_AudioUnpause();
            }
        }
    }
    // In the background the movie stays paused; PollEvents resumes it on a later call in the
    // foreground.
    if (!app_in_background.load() && !Psrt_QuitRequested()) {
        MenuPauseMovie(0);
    }
    timing_reset_requested = 1;
    Sdl3Common_ApplyPendingTimingReset();
}

}  // namespace

const PsrtHostHooks &psrt::video::HostHooks() { return *host_hooks; }

// The table is kept by pointer, not copied, so it must outlive its use. Null restores the empty
// table, and the answer is null when no table was set before.
const PsrtHostHooks *Psrt_SetHostHooks(const PsrtHostHooks *hooks) {
    const PsrtHostHooks *previous = host_hooks == &kNoHostHooks ? nullptr : host_hooks;
    host_hooks = hooks ? hooks : &kNoHostHooks;
    return previous;
}

void psrt::video::RunOverlayFrameCallback() {
    if (overlay_frame_cb) {
        overlay_frame_cb();
    }
}

bool InitPlatform() {
    PsrtPlatformState &p = psrt_platform;
    if (p.is_platform_initialized) {
        return p.is_platform_init_successful;
    }
    // Set before the first step that can fail, so a failed start is remembered: later calls answer
    // false without trying again until QuitPlatform clears the flag. It also lets QuitPlatform
    // release what a failed start left behind.
    p.is_platform_initialized = true;
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        INIT_FAILED("SDL_Init: %s", SDL_GetError());
        return false;
    }
    p.device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    if (!p.device) {
        INIT_FAILED("SDL_CreateGPUDevice: %s", SDL_GetError());
        return false;
    }
    psrt_log(LOG_LEVEL_I, __FILE__, __LINE__, "InitPlatform", "SDL_GPU with driver %s",
             SDL_GetGPUDeviceDriver(p.device));
    p.sdl3_window = SDL_CreateWindow(p.window_title, kWindowWidth, kWindowHeight,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
    if (!p.sdl3_window) {
        INIT_FAILED("SDL_CreateWindow: %s", SDL_GetError());
        return false;
    }
    RefreshWindowPixelSize();
    // A missing swapchain does not end the start-up. The device still serves for drawing, and the
    // menu is given R8G8B8A8 as its format further down.
    p.swapchain_ok = SDL_ClaimWindowForGPUDevice(p.device, p.sdl3_window);
    if (!p.swapchain_ok) {
        psrt_log(LOG_LEVEL_W, __FILE__, __LINE__, "InitPlatform", "no swapchain, presentation disabled: %s",
                 SDL_GetError());
    }
    if (!CreateGpuResources(p.device, p.gpu) || !CreatePipelines(p.device, p.gpu)) {
        return false;
    }

    RendererPlatformStarted();
    Cadence_SetPause(0, PSRT_PAUSE_APPLICATION);
    // Linux may delay a thread's timed wake-ups by its timer slack to group them. One nanosecond,
    // the smallest setting, keeps the sleeps of frame pacing close to their deadlines; it applies
    // to the calling thread.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    ResetFramePacing(VideoNowNs());
    // Drops what an earlier run left, including a quit requested before this point. It comes
    // before the event watch is installed, so no fresh lifecycle event is wiped.
    quit_requested = 0;
    app_in_background = 0;
    timing_reset_requested = 0;
    resume_audio_on_foreground = 0;
    Sdl3Common_InstallAppEventWatch();

    RetargetFrameRate(kNtscRate);

    // Set before the overlay's and the menu's callbacks run, so that a call of InitPlatform from
    // one of them answers true.
    p.is_platform_init_successful = true;
    ReadSimulatedDisplay();
    if (p.overlay_init_cb) {
        p.overlay_init_cb(p.sdl3_window, p.device);
    }
    if (host_hooks->menu_init) {
        const SDL_GPUTextureFormat format = p.swapchain_ok
                                                ? SDL_GetGPUSwapchainTextureFormat(p.device, p.sdl3_window)
                                                : SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        host_hooks->menu_init(p.sdl3_window, p.device, format);
    }
    return true;
}

// Works after a complete start and after a failed one, since each part is tested before it is
// released. The title, the simulated display and the registered callbacks are not cleared here, so
// a later InitPlatform uses them again.
void QuitPlatform() {
    PsrtPlatformState &p = psrt_platform;
    if (!p.is_platform_initialized) {
        return;
    }
    Cadence_SetPause(1, PSRT_PAUSE_APPLICATION);
    // The watch goes before the flags are cleared, or a late event could set them again.
    if (p.app_event_watch_installed) {
        SDL_RemoveEventWatch(Sdl3Common_AppEventWatch, nullptr);
        p.app_event_watch_installed = false;
    }
    app_in_background = 0;
    timing_reset_requested = 0;
    resume_audio_on_foreground = 0;
    // The menu and the overlay received the window and the device at start-up, so they are taken
    // down while both still exist.
    if (host_hooks->menu_destroy) {
        host_hooks->menu_destroy();
    }
    if (overlay_destroy_cb) {
        overlay_destroy_cb();
    }
    if (p.device) {
        RendererPlatformStopping();
        // Submitted work may still use the objects released below, so the GPU must be idle first.
        // The device goes last in this block, after everything created from it and after its claim
        // on the window.
        SDL_WaitForGPUIdle(p.device);
        ReleasePresentation();
        if (host_hooks->present_release) {
            host_hooks->present_release();
        }
        ReleaseGpuObjects(p.device, p.gpu);
        if (p.swapchain_ok) {
            SDL_ReleaseWindowFromGPUDevice(p.device, p.sdl3_window);
            p.swapchain_ok = false;
        }
        SDL_DestroyGPUDevice(p.device);
        p.device = nullptr;
    }
    if (p.sdl3_window) {
        SDL_DestroyWindow(p.sdl3_window);
        p.sdl3_window = nullptr;
    }
    p.is_window_visible = false;
    p.is_fullscreen = false;
    SDL_Quit();
    p.is_platform_initialized = false;
    p.is_platform_init_successful = false;
}

void ResetPlatform() {
    RendererPlatformReset();
    QuitPlatform();
}

void PollEventsOnce() {
    SDL_Event event;
    // Checked before every poll, because handling an event runs callbacks, and one of them may
    // have shut SDL down.
    while (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
    if (host_hooks->menu_update) {
        host_hooks->menu_update();
    }
    if (!Psrt_QuitRequested()) {
        return;
    }
    // Without a hook a quit ends the process here, and the call does not return.
    if (!kesh_native_quit_hook) {
        QuitPlatform();
        std::exit(PSRT_EXIT_QUIT);
    }
    // The hook need not return to RunMenuPause, so the menu's pause is lifted before it is called.
    if (menu_pause_active.load()) {
        Cadence_SetPause(0, PSRT_PAUSE_MENU);
        menu_pause_active = 0;
    }
    // The quit request is not cleared here: if the hook returns, the next poll calls it again.
    kesh_native_quit_hook();
}

void PollEvents() {
    PollEventsOnce();
    // The pause presents and sleeps, which must not happen with blank callbacks on the stack; it waits for
    // the next frame boundary instead.
    if (Cadence_IsDelivering()) {
        return;
    }
    if (MenuPaused() && !Psrt_QuitRequested()) {
        RunMenuPause();
    } else if (!app_in_background.load() && !Psrt_QuitRequested()) {
        // Repeated on every poll outside a pause; this makes up for the resume that RunMenuPause
        // skips in the background.
        MenuPauseMovie(0);
    }
}

// SDL calls a watch when the event is added, not when it is polled. That matters for lifecycle
// events, as the application may be suspended before it polls again.
bool Sdl3Common_AppEventWatch(void *, SDL_Event *event) {
    switch (event->type) {
    case SDL_EVENT_TERMINATING:
        quit_requested = 1;
        Psrt_AudioPause();
        break;
    case SDL_EVENT_WILL_ENTER_BACKGROUND:
    case SDL_EVENT_DID_ENTER_BACKGROUND:
        Cadence_SetPause(1, PSRT_PAUSE_APPLICATION);
        // The first of the two notices records whether audio was playing.
        if (event->type == SDL_EVENT_WILL_ENTER_BACKGROUND || !app_in_background.load()) {
            // By the second notice the audio is already paused, and recording again would store 0
            // and lose the resume. If only the second notice arrives, `app_in_background` is still
            // 0 and it does the recording.
            resume_audio_on_foreground = AudioRunning() ? 1 : 0;
        }
        app_in_background = 1;
        Psrt_AudioPause();
        break;
    case SDL_EVENT_DID_ENTER_FOREGROUND:
        Cadence_SetPause(0, PSRT_PAUSE_APPLICATION);
        app_in_background = 0;
        timing_reset_requested = 1;
        if (resume_audio_on_foreground.exchange(0)) {
            // The menu is still open, so the resume passes to RunMenuPause and the game stays
            // silent until it closes.
            if (menu_pause_active.load()) {
                menu_resume_audio = 1;
            } else {
                Psrt_AudioUnpause();
            }
        }
        break;
    default:
        break;
    }
    // SDL ignores what an event watch returns.
    return true;
}

int Psrt_QuitRequested() { return quit_requested.load() ? 1 : 0; }

void Psrt_RequestQuit() { quit_requested = 1; }

// Null brings back the default of shutting down and exiting the process.
void kesh_native_psrt_set_quit_hook(void (*hook)()) { kesh_native_quit_hook = hook; }

void Psrt_SetTitle(const char *title) {
    if (!title) {
        return;
    }
    // Stored even without a window, since InitPlatform creates the window with this title. A title
    // longer than the buffer is cut.
    std::snprintf(psrt_platform.window_title, sizeof psrt_platform.window_title, "%s", title);
    if (psrt_platform.sdl3_window) {
        SDL_SetWindowTitle(psrt_platform.sdl3_window, psrt_platform.window_title);
    }
}

// May start the whole platform as a side effect. A simulated display wins over the window; with
// neither, as after a failed start, the answer is (0, 0), which the layout takes as no display.
PsrtSize Psrt_VideoGetDisplaySize() {
    if (!psrt_platform.sdl3_window) {
        InitPlatform();
    }
    const PsrtSize simulated = psrt_platform.simulated_display;
    if (simulated.w > 0 && simulated.h > 0) {
        return simulated;
    }
    if (!psrt_platform.sdl3_window) {
        return PsrtSize{0, 0};
    }
    return PsrtSize{psrt_platform.wnd_size_in_pixels.w, psrt_platform.wnd_size_in_pixels.h};
}

int Psrt_VideoSimulateDisplay(PsrtSize size) {
    // Either both sides are positive or both are 0, which turns the simulation off; (1280, 0) is
    // refused and changes nothing. A valid PSRT_VIDEO_DISPLAY replaces a size set before start-up.
    if (size.w < 0 || size.h < 0 || (size.w == 0) != (size.h == 0)) {
        return -1;
    }
    psrt_platform.simulated_display = size;
    return 0;
}

// This and the setters below answer the callback they replace, so that a caller can restore it or
// call it from its own. Null removes the callback.
PsrtOverlayEventCb Psrt_OverlayEvent_SDL3(PsrtOverlayEventCb callback) {
    const PsrtOverlayEventCb previous = overlay_event_cb;
    overlay_event_cb = callback;
    return previous;
}

PsrtOverlayCb Psrt_OverlayFrameCB(PsrtOverlayCb callback) {
    const PsrtOverlayCb previous = overlay_frame_cb;
    overlay_frame_cb = callback;
    return previous;
}

PsrtOverlayCb Psrt_OverlayDestroyCB(PsrtOverlayCb callback) {
    const PsrtOverlayCb previous = overlay_destroy_cb;
    overlay_destroy_cb = callback;
    return previous;
}

// The callback runs only inside InitPlatform, so one set after start-up waits for the next start.
PsrtOverlayInitCB_SDL3GPU Psrt_OverlayInit_SDL3GPU(PsrtOverlayInitCB_SDL3GPU callback) {
    const PsrtOverlayInitCB_SDL3GPU previous = psrt_platform.overlay_init_cb;
    psrt_platform.overlay_init_cb = callback;
    return previous;
}

PsrtOverlayRenderCB_SDL3GPU Psrt_OverlayRender_SDL3GPU(PsrtOverlayRenderCB_SDL3GPU callback) {
    const PsrtOverlayRenderCB_SDL3GPU previous = psrt_platform.overlay_render_cb;
    psrt_platform.overlay_render_cb = callback;
    return previous;
}
