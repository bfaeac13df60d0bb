#pragma once
// What the video platform asks of the renderer as it starts, resets and stops.

#include <SDL3/SDL_gpu.h>

#include "video/gpu_objects.h"

namespace psrt::renderer {

// The rasteriser's two shaders, which the triangle pipelines are made from; logs its own failure.
bool CreatePsxShaders(SDL_GPUDevice *device, video::PsrtGpuObjects &gpu);
// Once a frame is presented: starts making the triangle pipelines not made yet on a thread of their own,
// unless it was started since the platform came up (each is made on its first draw when the thread cannot
// start).
void StartPsxPipelines(SDL_GPUDevice *device, video::PsrtGpuObjects &gpu);
// Waits for that thread, which makes no more pipelines once asked to end; before the pipelines are released.
void FinishPsxPipelines();
// The triangle pipeline of `blend`, waiting for the thread to make it, or made now when the thread has
// ended without it; null when it cannot be made (said once).
SDL_GPUGraphicsPipeline *PsxPipeline(SDL_GPUDevice *device, video::PsrtGpuObjects &gpu, int blend);
// All three triangle pipelines at once, as a start that makes them up front would; false when one fails.
bool CreatePsxPipelines(SDL_GPUDevice *device, video::PsrtGpuObjects &gpu);
// The platform is up: texture page 0, and the platform's renderer installed unless another one is.
void RendererPlatformStarted();
// The platform is going down: pending work finished and the renderer's GPU state released.
void RendererPlatformStopping();
// The graphics shutdown's reset: texture page 0 and the display's start state.
void RendererPlatformReset();

}  // namespace psrt::renderer
