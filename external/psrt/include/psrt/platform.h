#pragma once
// The video platform: SDL 3 with one window "Selvane Native" and its GPU device, the window's event loop
// (quit, window and display changes, background and foreground, the reserved keys, gamepad hot-plug, the
// settings menu's pause), the quit request and hook, and the overlay callbacks. Main thread only, except
// Sdl3Common_AppEventWatch.

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_video.h>

#include <cstdint>

struct KeshPresentation;

// The layer's size and rectangle (start and end corners).
struct PsrtSize {
    int w;
    int h;
};
struct PsrtRect {
    int sx;
    int sy;
    int ex;
    int ey;
};

// Brings the platform up once. Every later call answers the first call's result until QuitPlatform.
bool InitPlatform();
// Tears the platform down; the video clock only pauses meanwhile and keeps its blank count.
void QuitPlatform();
// QuitPlatform with the renderer's start state, so that InitPlatform can start afresh.
void ResetPlatform();

// One pass over the window's events, then the settings menu's pause while the menu holds the game. Call it
// at a frame boundary: from inside a blank's delivery only the single pass runs, and the pause waits for the
// next frame boundary.
void PollEvents();
// One pass over the window's events and nothing else; for callers inside a blank's delivery (pad sampling).
void PollEventsOnce();

// 1 once a quit has been requested (final until the next start), else 0.
int Psrt_QuitRequested();
// The game program ends the run itself, as a quit event would but without asking the player first: the
// settings menu turns a quit event into its quit question. The quit happens at the next event pass.
void Psrt_RequestQuit();
// The function run when a quit is requested, or null. With none, a quit request shuts the platform down
// and ends the process with status 0.
void kesh_native_psrt_set_quit_hook(void (*hook)());

// At most 255 characters are kept.
void Psrt_SetTitle(const char *title);
// Starts the platform when there is no window. The simulated display when set, else the window's size in
// pixels, (0, 0) without a window.
PsrtSize Psrt_VideoGetDisplaySize();
// (0, 0) switches the simulation off. -1 for a negative side or exactly one side 0, else 0.
int Psrt_VideoSimulateDisplay(PsrtSize size);

// What the platform asks of the game program's settings menu and presentation. Any entry may be null: the
// platform then behaves as if the menu were unavailable (it consumes, blocks and pauses nothing) or as if
// no presentation keys existed. The game program installs its table before the platform starts.
struct PsrtHostHooks {
    void (*menu_init)(SDL_Window *window, SDL_GPUDevice *device, SDL_GPUTextureFormat format) = nullptr;
    void (*menu_destroy)() = nullptr;
    bool (*menu_event)(const SDL_Event *event) = nullptr;  // true: the menu consumed the event
    bool (*menu_blocks_input)() = nullptr;
    void (*menu_update)() = nullptr;
    bool (*menu_paused)() = nullptr;
    void (*menu_pause_movie)(int paused) = nullptr;
    void (*present_event)(const SDL_Event *event) = nullptr;  // the presentation's own keys
    void (*present_release)() = nullptr;  // the presentation's GPU objects, at shutdown
    // The control bindings and their editor, for the platform pads; without them the pads read the default
    // keys and the fixed gamepad layout.
    void (*menu_refresh_capture)() = nullptr;             // before the pads build their replies
    int (*controls_key)(int port, int button) = nullptr;  // the button's scancode, 0 = none
    // The port's pressed buttons through the bindings; false while the bindings are not in force.
    bool (*controls_read_gamepad)(int port, SDL_Gamepad *gamepad, uint32_t *buttons) = nullptr;
    // The host's audio volumes: the audio output hands over its stream when it opens it (the master gain is
    // applied to it at once) and withdraws it with null before it destroys it.
    void (*menu_audio_stream)(SDL_AudioStream *stream) = nullptr;

    // What each present needs, on the presentation's record (psrt/presentation.h). Without present_blit the
    // picture is one nearest blit into the fitted rectangle, over a target cleared to black.
    // At the start of a present: applies a requested internal resolution through `set` (0: done) and `get`.
    void (*present_apply)(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)()) = nullptr;
    // A resolution index 0..2 requested; whether a request waits for the next present.
    void (*present_request_resolution)(KeshPresentation *state, int index) = nullptr;
    bool (*present_resolution_pending)(const KeshPresentation *state) = nullptr;
    // Draws `source` (whose texels are `scale` x the console's pixels) into `fitted` of the target, which
    // is `aspect` wide to 1 high, and the rest of the target black.
    void (*present_blit)(KeshPresentation *state, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands,
                         const SDL_GPUBlitRegion *source, SDL_GPUTexture *target, const SDL_Rect *fitted, float aspect,
                         uint32_t scale) = nullptr;
    // Covers the picture while a high-definition movie plays; 1 when it drew.
    int (*hd_movie_present)(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target,
                            uint32_t width, uint32_t height) = nullptr;
    bool (*menu_open)() = nullptr;  // the picture is softened while the settings menu is open
    // The settings menu over the frame; without a swapchain the target is null.
    void (*menu_draw)(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width,
                      uint32_t height) = nullptr;
    int (*widescreen_margin)() = nullptr;  // console pixels a side of this frame's wide-screen margin
};
// Returns the previous table. The table must outlive its installation.
const PsrtHostHooks *Psrt_SetHostHooks(const PsrtHostHooks *hooks);

// The callbacks of an outside overlay; each setter returns the previous callback.
using PsrtOverlayEventCb = void (*)(const SDL_Event *event);
using PsrtOverlayCb = void (*)();
PsrtOverlayEventCb Psrt_OverlayEvent_SDL3(PsrtOverlayEventCb callback);  // every event reaching the platform
PsrtOverlayCb Psrt_OverlayFrameCB(PsrtOverlayCb callback);               // once per present
PsrtOverlayCb Psrt_OverlayDestroyCB(PsrtOverlayCb callback);             // at shutdown
// An overlay that draws with the GPU: it is given the window and the device once the platform has started,
// and each present's command buffer with a render pass over the frame.
using PsrtOverlayInitCB_SDL3GPU = void (*)(SDL_Window *window, SDL_GPUDevice *device);
using PsrtOverlayRenderCB_SDL3GPU = void (*)(SDL_GPUCommandBuffer *commands, SDL_GPURenderPass *pass);
PsrtOverlayInitCB_SDL3GPU Psrt_OverlayInit_SDL3GPU(PsrtOverlayInitCB_SDL3GPU callback);
PsrtOverlayRenderCB_SDL3GPU Psrt_OverlayRender_SDL3GPU(PsrtOverlayRenderCB_SDL3GPU callback);

// SDL event watch for the application's lifecycle; may run on any thread. Always lets the event through.
bool Sdl3Common_AppEventWatch(void *userdata, SDL_Event *event);
