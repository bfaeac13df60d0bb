#pragma once
// The room crossfade's picture on the GPU: a texture of the R11G11B10 unsigned-float format that the
// frame's picture is copied into with a render pass (a blit may not write that format). Main thread only.

#include <SDL3/SDL_gpu.h>

#include <cstdint>

namespace kesh::gpu {

// The device samples and renders into the picture's format.
bool crossfade_format_supported(SDL_GPUDevice *device);
// A w x h picture; null when it cannot be made.
SDL_GPUTexture *crossfade_make_picture(SDL_GPUDevice *device, uint32_t w, uint32_t h);
// Copies `source` (the picture's size) into the picture, texel for texel; false when the copy cannot run.
bool crossfade_copy(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, const SDL_GPUBlitRegion &source,
                    SDL_GPUTexture *picture);
// Releases the picture and the copy's pipeline.
void crossfade_release(SDL_GPUDevice *device, SDL_GPUTexture *&picture);

}  // namespace kesh::gpu
