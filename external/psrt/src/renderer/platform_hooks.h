#pragma once
// What the video platform asks of the renderer as it starts, resets and stops.

#include <SDL3/SDL_gpu.h>

#include "video/gpu_objects.h"

namespace psrt::renderer {

// The three triangle pipelines with the rasteriser's shaders; logs its own failure.
bool CreatePsxPipelines(SDL_GPUDevice *device, video::PsrtGpuObjects &gpu);
// The platform is up: texture page 0, and the platform's renderer installed unless another one is.
void RendererPlatformStarted();
// The platform is going down: pending work finished and the renderer's GPU state released.
void RendererPlatformStopping();
// The graphics shutdown's reset: texture page 0 and the display's start state.
void RendererPlatformReset();

}  // namespace psrt::renderer
