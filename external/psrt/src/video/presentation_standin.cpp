// Stand-in for the platform presentation until the display area, the layouts and the filters are built
// here: each frame shows all of video memory (at the internal resolution) stretched over the window, and
// the window is shown at the first present since nothing sets up a display yet. The frame is recorded into
// the renderer's pending command buffer after the drawing. Without a swapchain the GPU is kept at most two
// frames behind with frame fences, as the real presentation does.
#include "psrt/log.h"
#include "psrt/platform.h"
#include "renderer/vram.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"
#include "video/presentation.h"

#include <SDL3/SDL_error.h>

#include <array>

using namespace psrt::renderer;

namespace psrt::video {

namespace {

std::array<SDL_GPUFence *, 2> frame_fences{};
int frame_fence_idx = 0;

void SubmitWithoutSwapchain(SDL_GPUCommandBuffer *commands) {
    SDL_GPUDevice *device = psrt_platform.device;
    SDL_GPUFence *&fence = frame_fences[frame_fence_idx];
    if (fence) {
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    }
    fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    frame_fence_idx ^= 1;
}

void DrawVideoMemory(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height) {
    SDL_GPUBlitInfo blit{};
    blit.source.texture = DrawingVram();
    blit.source.w = kVramWidth * InternalRes();
    blit.source.h = kVramHeight * InternalRes();
    blit.destination.texture = target;
    blit.destination.w = width;
    blit.destination.h = height;
    blit.load_op = SDL_GPU_LOADOP_CLEAR;
    blit.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    blit.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commands, &blit);
}

}  // namespace

void ApplyDisplayPendingChanges() {
    if (!psrt_platform.sdl3_window && !InitPlatform()) {
        return;
    }
    if (psrt_platform.is_window_visible) {
        return;
    }
    float density = SDL_GetWindowPixelDensity(psrt_platform.sdl3_window);
    if (density <= 0.0f) {
        density = 1.0f;
    }
    SDL_SetWindowSize(psrt_platform.sdl3_window, static_cast<int>(kWindowWidth / density + 0.5f),
                      static_cast<int>(kWindowHeight / density + 0.5f));
    SDL_ShowWindow(psrt_platform.sdl3_window);
    psrt_platform.is_window_visible = true;
}

void PlatformBackend_Present() {
    if (!psrt_platform.sdl3_window && !InitPlatform()) {
        return;
    }
    if (app_in_background.load()) {
        frame_pacing.finish_time = VideoNowNs();
        return;
    }
    ApplyPendingInternalRes();
    ApplyDisplayPendingChanges();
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
        if (target) {
            DrawVideoMemory(commands, target, width, height);
        }
    }
    RunOverlayFrameCallback();
    frame_pacing.finish_time = VideoNowNs();
    if (psrt_platform.swapchain_ok) {
        SDL_SubmitGPUCommandBuffer(commands);
    } else {
        SubmitWithoutSwapchain(commands);
    }
}

void SetFullScreen(bool on) {
    SDL_Window *window = psrt_platform.sdl3_window;
    if (!window || psrt_platform.is_fullscreen == on) {
        return;
    }
    psrt_platform.is_fullscreen = on;
    if (on) {
        SDL_SetWindowFullscreenMode(window, nullptr);
        if (SDL_SetWindowFullscreen(window, true)) {
            PSRT_LOG(LOG_LEVEL_I, "entered %s fullscreen", "borderless desktop");
        } else {
            PSRT_LOG(LOG_LEVEL_W, "failed to enter fullscreen: %s", SDL_GetError());
            psrt_platform.is_fullscreen = false;
        }
    } else {
        SDL_SetWindowFullscreen(window, false);
        PSRT_LOG(LOG_LEVEL_I, "returned to windowed mode");
    }
    SDL_SyncWindow(window);
    SDL_GetWindowSizeInPixels(window, &psrt_platform.wnd_size_in_pixels.w, &psrt_platform.wnd_size_in_pixels.h);
}

void ReleasePresentation() {
    for (SDL_GPUFence *&fence : frame_fences) {
        if (fence) {
            SDL_ReleaseGPUFence(psrt_platform.device, fence);
            fence = nullptr;
        }
    }
    frame_fence_idx = 0;
}

}  // namespace psrt::video
