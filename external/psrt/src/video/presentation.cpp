// The platform presentation: once a frame the console's display area becomes the window's picture. The
// source is video memory at the internal resolution, the 24-bit movie picture, or the display canvas of a
// frame laid out for a requested output resolution; the host's filters scale it into the window, and the
// HD movie layer, the settings menu and an overlay go over it. The frame is recorded into the renderer's
// pending command buffer after the drawing and submitted here. Without a swapchain the GPU is kept at most
// two frames behind with frame fences.
#include "video/presentation.h"

#include <SDL3/SDL_error.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "psrt/log.h"
#include "psrt/presentation.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/display.h"
#include "renderer/platform_hooks.h"
#include "renderer/vram.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"

using namespace psrt::renderer;

namespace psrt::video {

namespace {

// Each present turns the stored settings and the display state into one picture and submits it.
// PlatformBackend_Present runs the host hooks, resolves the layout, prepares a canvas or the
// 24-bit texture, and then takes the pending commands, into which DrawFrame records the picture.
// The public setters store their values in variables here, and ResolveVideoLayout reads them
// afresh, so a change counts from the next layout on. ApplyDisplayPendingChanges shows the window
// once, and SetFullScreen refreshes the pixel size the layout depends on. ReleasePresentation
// needs the device still alive, since the fences and the texture are released through it.
constexpr int kMaxRequestSide = 8192;
constexpr float kDebugViewAspect = 2.0f;
constexpr uint32_t kRgb24Bytes = 3;

// 0 x 0 means that no output resolution is requested.
PsrtSize s_res_request{0, 0};
PsrtAnchor s_anchor = PSRT_ANCHOR_CENTER;
PsrtAspectMode s_aspect = PSRT_ASPECT_DISPLAY;
KeshPresentation s_presentation;
// Fullscreen asked for before there was a window: entered when the window is first shown.
bool s_fullscreen_wanted = false;

// A ring of two submissions: the slot at frame_fence_idx holds the older one, or null before it is
// first used.
std::array<SDL_GPUFence *, 2> frame_fences{};
int frame_fence_idx = 0;

// Made on first use at the full size of video memory, so a change of display size does not need a
// new texture.
SDL_GPUTexture *s_rgb24_texture = nullptr;

SDL_GPUDevice *device() { return psrt_platform.device; }

// A simulated display wins over the real window, but only when both its sides are positive. With
// neither a simulated display nor a window the answer is 0 x 0.
PsrtSize display_for_layout() {
    const PsrtSize simulated = psrt_platform.simulated_display;
    if (simulated.w > 0 && simulated.h > 0) {
        return simulated;
    }
    if (!psrt_platform.sdl3_window) {
        return {0, 0};
    }
    return {psrt_platform.wnd_size_in_pixels.w, psrt_platform.wnd_size_in_pixels.h};
}

// Frame 0 fills slot 0 and frame 1 fills slot 1; frame 2 comes back to slot 0 and waits there for
// frame 0 to finish. That wait is what holds the CPU back when no swapchain does it.
void SubmitWithoutSwapchain(SDL_GPUCommandBuffer *commands) {
    SDL_GPUFence *&fence = frame_fences[static_cast<size_t>(frame_fence_idx)];
    if (fence) {
        SDL_WaitForGPUFences(device(), true, &fence, 1);
        SDL_ReleaseGPUFence(device(), fence);
    }
    fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    frame_fence_idx ^= 1;
}

// One nearest blit; nothing when a rectangle has a side below 1. `clear` makes the rest of the target black.
void Blit(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source, const SDL_Rect &from, SDL_GPUTexture *destination,
          const SDL_Rect &to, bool clear) {
    // The clear is part of the blit, so an empty rectangle leaves the target uncleared as well.
    if (from.w < 1 || from.h < 1 || to.w < 1 || to.h < 1) {
        return;
    }
    SDL_GPUBlitInfo info{};
    info.source = {source, 0, 0, static_cast<Uint32>(from.x), static_cast<Uint32>(from.y), static_cast<Uint32>(from.w),
                   static_cast<Uint32>(from.h)};
    info.destination = {destination, 0, 0, static_cast<Uint32>(to.x), static_cast<Uint32>(to.y),
                        static_cast<Uint32>(to.w), static_cast<Uint32>(to.h)};
    info.load_op = clear ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    info.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    info.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commands, &info);
}

// A render pass without any draws: the load operation alone does the clearing.
void ClearTarget(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target) {
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    colour.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    SDL_EndGPURenderPass(SDL_BeginGPURenderPass(commands, &colour, 1, nullptr));
}

// The picture's source: a region of a texture whose texels are `scale` x the console's pixels.
struct Source {
    SDL_GPUTexture *texture = nullptr;
    SDL_Rect region{0, 0, 0, 0};
    uint32_t scale = 1;
};

// Through the host's filters, or without them one nearest blit into the fitted rectangle.
void present_through_filters(SDL_GPUCommandBuffer *commands, const Source &source, SDL_GPUTexture *target,
                             const SDL_Rect &fitted, float aspect) {
    const PsrtHostHooks &hooks = HostHooks();
    if (!hooks.present_blit) {
        // The clear paints the bars that the fitted rectangle leaves free in the window.
        Blit(commands, source.texture, source.region, target, fitted, true);
        return;
    }
    const SDL_Rect &r = source.region;
    const SDL_GPUBlitRegion region{source.texture, 0, 0, static_cast<Uint32>(r.x), static_cast<Uint32>(r.y),
                                   static_cast<Uint32>(r.w), static_cast<Uint32>(r.h)};
    // The filters get the settings that present_apply and the menu state have updated earlier in
    // the same present, and the scale tells them how many texels make one console pixel.
    hooks.present_blit(&s_presentation, device(), commands, &region, target, &fitted, aspect, source.scale);
}

// The 24-bit picture of the display area in its own texture, unless it holds the current one already.
bool UpdateRgb24Picture(const DisplayState &display) {
    // Both tests are needed: after ReleasePresentation the texture is gone, whatever the current
    // mark says.
    if (Rgb24PictureCurrent() && s_rgb24_texture) {
        return true;
    }
    const int w = display.size.w;
    const int h = display.size.h;
    // The buffer belongs to this function from here on and is freed below whether or not the
    // upload happens.
    uint8_t *rgb = AllocRgb24Region(display.area.x, display.area.y, w, h);
    if (!rgb) {
        return false;
    }
    if (!s_rgb24_texture) {
        s_rgb24_texture =
            CreateTexture(device(), SDL_GPU_TEXTURETYPE_2D, kVramWidth, kVramHeight, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    }
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    // No texture or no staging memory both end as null here, which skips the copy and makes the
    // function return false.
    uint8_t *texels = s_rgb24_texture ? StageImage(static_cast<uint32_t>(pixels)) : nullptr;
    if (texels) {
        for (size_t p = 0; p < pixels; ++p) {
            // Three bytes become four with an opaque alpha: pixel 2 is read from bytes 6 to 8,
            // written to bytes 8 to 10, and gets its alpha in byte 11.
            std::memcpy(texels + 4 * p, rgb + kRgb24Bytes * p, kRgb24Bytes);
            texels[4 * p + 3] = 0xFF;
        }
        UnmapStagedImage();
        UploadImage(s_rgb24_texture, 0, 0, w, 0, 0, w, h);
        // Marked only after the upload, so a frame that found no staging memory tries again at the
        // next present.
        SetRgb24PictureCurrent();
    }
    std::free(rgb);
    return texels != nullptr;
}

// The display area of video memory, the 24-bit picture, or with the debug view all of video memory; the
// region is kept inside its texture.
Source VideoMemorySource(const DisplayState &display, bool rgb24, float &aspect) {
    const int n = static_cast<int>(InternalRes());
    if (psrt_platform.debug_show_vram) {
        aspect = kDebugViewAspect;
        // The debug view ignores the display area and takes the whole texture at the internal
        // resolution, with a fixed aspect.
        return {DrawingVram(), {0, 0, n * static_cast<int>(kVramWidth), n * static_cast<int>(kVramHeight)},
                static_cast<uint32_t>(n)};
    }
    aspect = GameAspect(display.size, s_aspect, display.horizontal_range);
    if (rgb24) {
        // UpdateRgb24Picture puts the picture at the texture's origin, so the display area's own
        // position plays no part here. It holds one texel per console pixel, hence scale 1.
        return {s_rgb24_texture, {0, 0, display.size.w, display.size.h}, 1};
    }
    // The scale follows the texture that is being drawn to: vram_render holds console pixels one
    // to one, the other is n times larger.
    const int k = DrawingVram() == psrt_platform.gpu.vram_render ? 1 : n;
    // Clipping is done in console pixels, before scaling. With k = 4, an area at x 320 and 320
    // wide becomes a region at x 1280 and 1280 wide. An area wholly outside comes back without
    // width, which DrawFrame tests.
    const VramRect at =
        VramRect{display.area.x, display.area.y, display.size.w, display.size.h}.clipped_to_vram().scaled(k);
    return {DrawingVram(), {at.x, at.y, at.w, at.h}, static_cast<uint32_t>(k)};
}

// The cases are tried in order: nothing to show, a widescreen view cut from the canvas, the whole
// canvas, and last video memory or the 24-bit picture. Each one clears the target or covers it
// with a clearing blit or the host's filter, because the swapchain texture's old contents cannot
// be relied on.
void DrawFrame(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height,
               const VideoLayout &layout, bool canvas_path, int canvas, bool rgb24) {
    const DisplayState &display = Display();
    const WndSize window{static_cast<int>(width), static_cast<int>(height)};
    SDL_Rect view{};
    float aspect = 0.0f;
    if ((canvas_path && canvas < 0) || !display.enabled) {
        ClearTarget(commands, target);
    } else if (canvas_path && WidescreenView(layout, view, aspect)) {
        // The view is in canvas pixels and the texture is larger by the canvas resolution: at 4, a
        // view 400 wide covers 1600 texels.
        const int res = static_cast<int>(CanvasResolution());
        const Source source{CanvasTexture(canvas), {view.x * res, view.y * res, view.w * res, view.h * res},
                            CanvasResolution()};
        present_through_filters(commands, source, target, FitGameToWindow(window, aspect), aspect);
    } else if (canvas_path) {
        const int res = static_cast<int>(CanvasResolution());
        const SDL_Rect whole{0, 0, CanvasSize().w * res, CanvasSize().h * res};
        // The whole canvas goes straight to the rectangle its layout gives, without the host's
        // filters or the aspect fitting.
        Blit(commands, CanvasTexture(canvas), whole, target,
             GetCanvasPresentRect(layout, window.w, window.h, psrt_platform.simulated_display), true);
    } else if (const Source source = VideoMemorySource(display, rgb24, aspect); source.region.w > 0) {
        present_through_filters(commands, source, target, FitGameToWindow(window, aspect), aspect);
    } else {
        ClearTarget(commands, target);  // a display area wholly outside video memory
    }
}

}  // namespace

// Nothing is cached: the window size, the settings and the display state are gathered at each
// call.
VideoLayout ResolveVideoLayout() {
    const DisplayState &display = Display();
    VideoLayoutIn in;
    in.display = display_for_layout();
    in.fb = display.fb_size;
    in.request = s_res_request;
    in.anchor = s_anchor;
    in.aspect = s_aspect;
    in.range_w = display.horizontal_range;
    return ResolveVideoLayout(in);
}

void ApplyDisplayPendingChanges() {
    if (!psrt_platform.sdl3_window && !InitPlatform()) {
        return;
    }
    // This runs at every call; the steps after the visibility test run only until the window has
    // been shown.
    ApplyPendingInternalRes();
    if (psrt_platform.is_window_visible) {
        return;
    }
    // A display smaller than the first size (a laptop's 1280 x 800) gets the largest 4:3 window it holds,
    // so that no edge starts off the screen.
    SDL_Rect usable{0, 0, 0, 0};
    if (const SDL_DisplayID display = SDL_GetDisplayForWindow(psrt_platform.sdl3_window);
        display == 0 || !SDL_GetDisplayUsableBounds(display, &usable)) {
        // An unknown display or failed bounds query is passed on as an empty rectangle, whatever
        // the query may have left in it.
        usable = SDL_Rect{0, 0, 0, 0};
    }
    const WindowPlace place = FirstWindowPlace(usable, SDL_GetWindowPixelDensity(psrt_platform.sdl3_window));
    SDL_SetWindowSize(psrt_platform.sdl3_window, place.rect.w, place.rect.h);
    // Without a placement the window keeps the position the system gave it.
    if (place.placed) {
        SDL_SetWindowPosition(psrt_platform.sdl3_window, place.rect.x, place.rect.y);
    }
    SDL_ShowWindow(psrt_platform.sdl3_window);
    psrt_platform.is_window_visible = true;
    if (s_fullscreen_wanted) {
        // Cleared before the call, so the stored wish is used once and FullScreenWanted then
        // reports only the real state.
        s_fullscreen_wanted = false;
        SetFullScreen(true);
    }
}

void PlatformBackend_Present() {
    if (!psrt_platform.sdl3_window && !InitPlatform()) {
        return;
    }
    if (app_in_background.load()) {
        // Nothing is taken or submitted in the background, but the finish time still moves on for
        // the frame pacing.
        frame_pacing.finish_time = VideoNowNs();
        return;
    }
    const PsrtHostHooks &hooks = HostHooks();
    if (hooks.present_apply) {
        // This hook comes before ApplyPendingInternalRes, so a resolution it sets through the
        // passed function can be applied in the same frame.
        hooks.present_apply(&s_presentation, Psrt_VideoSetInternalResolution, Psrt_VideoGetInternalResolution);
    }
    ApplyPendingInternalRes();
    if (hooks.menu_update) {
        hooks.menu_update();
    }
    // Set anew each frame, so the softening ends with the first present after the menu closes.
    s_presentation.soften = hooks.menu_open && hooks.menu_open();

    // Resolved after the hooks, so that settings they change through the setters count for this
    // frame.
    const VideoLayout layout = ResolveVideoLayout();
    const DisplayState &display = Display();
    const bool debug = psrt_platform.debug_show_vram;
    // The debug view and the 24-bit picture both come from video memory, so either one turns the
    // canvas off even under a native layout.
    const bool canvas_path = layout.native && display.enabled && !debug && !display.rgb24;
    int canvas = -1;
    if (canvas_path) {
        const int fb = DisplayedFramebuffer();
        // No displayed framebuffer or a failed preparation gives -1, which DrawFrame shows as
        // black.
        canvas = fb >= 0 && PrepareCanvas(layout, fb) ? fb : -1;
    } else if (layout.native) {
        Draw_FlushBuffer();
        SyncAllCanvases(false);
    } else {
        SyncAllCanvases(true);
    }
    // If the upload fails this is false, and VideoMemorySource falls back to the display area of
    // video memory.
    const bool rgb24 = display.rgb24 && display.enabled && !debug && UpdateRgb24Picture(display);

    // The canvas preparation and the 24-bit upload stand before this take; what follows is
    // recorded into the taken buffer.
    SDL_GPUCommandBuffer *commands = TakePendingCommands();
    if (!commands) {
        return;
    }
    if (psrt_platform.swapchain_ok) {
        SDL_GPUTexture *target = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        if (!SDL_WaitAndAcquireGPUSwapchainTexture(commands, psrt_platform.sdl3_window, &target, &width, &height)) {
            PSRT_LOG(LOG_LEVEL_W, "SDL_WaitAndAcquireGPUSwapchainTexture: %s", SDL_GetError());
        }
        // SDL can give no texture without reporting an error, for instance for a minimised window.
        // The picture is then skipped, but the buffer is still submitted below, because it carries
        // the frame's drawing.
        if (target) {
            DrawFrame(commands, target, width, height, layout, canvas_path, canvas, rgb24);
            if (hooks.hd_movie_present) {
                hooks.hd_movie_present(device(), commands, target, width, height);
            }
            if (hooks.menu_draw) {
                hooks.menu_draw(commands, target, width, height);
            }
            RunOverlayFrameCallback();
            if (psrt_platform.overlay_render_cb) {
                SDL_GPUColorTargetInfo colour{};
                colour.texture = target;
                // Loading keeps the picture, the movie and the menu underneath the overlay.
                colour.load_op = SDL_GPU_LOADOP_LOAD;
                colour.store_op = SDL_GPU_STOREOP_STORE;
                SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
                psrt_platform.overlay_render_cb(commands, pass);
                SDL_EndGPURenderPass(pass);
            }
        }
    } else {
        if (hooks.menu_draw) {
            // The menu is still called without a swapchain, with a null target and size 0 x 0, so
            // its hook has to accept those.
            hooks.menu_draw(commands, nullptr, 0, 0);
        }
        RunOverlayFrameCallback();
    }
    // Taken before the submission, so a wait on a frame fence does not count into the finish time.
    frame_pacing.finish_time = VideoNowNs();
    if (psrt_platform.swapchain_ok) {
        SDL_SubmitGPUCommandBuffer(commands);
    } else {
        SubmitWithoutSwapchain(commands);
    }
    // After the first picture, so that making them does not hold it back.
    StartPsxPipelines(device(), psrt_platform.gpu);
}

// is_fullscreen follows what SDL reported, not what was asked for: a failed switch leaves it
// false, and a later call tries again.
void SetFullScreen(bool on) {
    SDL_Window *window = psrt_platform.sdl3_window;
    if (!window) {
        s_fullscreen_wanted = on;
        return;
    }
    if (psrt_platform.is_fullscreen == on) {
        return;
    }
    if (on) {
        SDL_DisplayID display = SDL_GetDisplayForWindow(window);
        if (display == 0) {
            display = SDL_GetPrimaryDisplay();
        }
        const SDL_DisplayMode *desktop = SDL_GetDesktopDisplayMode(display);
        SDL_DisplayMode closest{};
        // The closest mode to the desktop's size and refresh rate is used exclusively. If the
        // display has no such mode, the null mode below selects borderless desktop fullscreen.
        const bool exclusive = desktop && SDL_GetClosestFullscreenDisplayMode(display, desktop->w, desktop->h,
                                                                             desktop->refresh_rate, false, &closest);
        SDL_SetWindowFullscreenMode(window, exclusive ? &closest : nullptr);
        if (SDL_SetWindowFullscreen(window, true)) {
            psrt_platform.is_fullscreen = true;
            PSRT_LOG(LOG_LEVEL_I, "entered %s fullscreen", exclusive ? "exclusive" : "borderless desktop");
        } else {
            psrt_platform.is_fullscreen = false;
            PSRT_LOG(LOG_LEVEL_W, "failed to enter fullscreen: %s", SDL_GetError());
        }
    } else {
        SDL_SetWindowFullscreen(window, false);
        psrt_platform.is_fullscreen = false;
        PSRT_LOG(LOG_LEVEL_I, "returned to windowed mode");
    }
    // SDL may carry out window changes later, so the sync comes before the size is read; otherwise
    // the layouts could go on using the old size.
    SDL_SyncWindow(window);
    SDL_GetWindowSizeInPixels(window, &psrt_platform.wnd_size_in_pixels.w, &psrt_platform.wnd_size_in_pixels.h);
}

bool FullScreenWanted() { return psrt_platform.is_fullscreen || s_fullscreen_wanted; }

// Each handle is cleared after its release, so a second call does nothing and a later present
// starts with empty slots.
void ReleasePresentation() {
    for (SDL_GPUFence *&fence : frame_fences) {
        if (fence) {
            SDL_ReleaseGPUFence(device(), fence);
            fence = nullptr;
        }
    }
    frame_fence_idx = 0;
    if (s_rgb24_texture) {
        SDL_ReleaseGPUTexture(device(), s_rgb24_texture);
        s_rgb24_texture = nullptr;
    }
}

}  // namespace psrt::video

using namespace psrt::video;

KeshPresentation &Psrt_VideoPresentation() { return s_presentation; }

// 0 x 0 withdraws the request. Otherwise both sides must lie within 1 to kMaxRequestSide: 1920 x 0
// is refused with -1, and a refused call leaves the former request in place.
int Psrt_VideoSetResolution(PsrtSize size) {
    const auto side = [](int v) { return v >= 1 && v <= kMaxRequestSide; };
    if (size.w == 0 && size.h == 0) {
        s_res_request = {0, 0};
        return 0;
    }
    if (!side(size.w) || !side(size.h)) {
        return -1;
    }
    s_res_request = size;
    return 0;
}

PsrtRect Psrt_VideoGetDrawArea() {
    if (!psrt_platform.sdl3_window) {
        // The layout depends on the window's pixel size, so the platform is brought up first. If
        // that fails, the layout is resolved with a 0 x 0 display unless one is simulated.
        InitPlatform();
    }
    return ResolveVideoLayout().screen;
}

int Psrt_VideoSetAnchor(int anchor) {
    // The range test relies on the anchors being numbered in a row from the first to the last one
    // named here. A refused value leaves the anchor as it was.
    if (anchor < PSRT_ANCHOR_CENTER || anchor > PSRT_ANCHOR_TOP_LEFT) {
        return -1;
    }
    s_anchor = static_cast<PsrtAnchor>(anchor);
    return 0;
}

PsrtAnchor Psrt_VideoGetAnchor() { return s_anchor; }

int Psrt_VideoSetAspectMode(int mode) {
    // The same kind of range test as for the anchor, with the same need for consecutive values.
    if (mode < PSRT_ASPECT_DISPLAY || mode > PSRT_ASPECT_SQUARE) {
        return -1;
    }
    s_aspect = static_cast<PsrtAspectMode>(mode);
    return 0;
}

PsrtAspectMode Psrt_VideoGetAspectMode() { return s_aspect; }
