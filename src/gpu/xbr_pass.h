#pragma once
// The xBR pass: the edge-directed pixel-art upscale of a native-size picture, a full-screen fragment
// shader into an output texture of the window's fitted size. Main thread only.

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct KeshXbr {
    SDL_GPUGraphicsPipeline *pipeline = nullptr;
    SDL_GPUSampler *sampler = nullptr;
    SDL_GPUTexture *output = nullptr;  // R8G8B8A8, width x height
    uint32_t width = 0;
    uint32_t height = 0;
    bool failed = false;  // setting the pass up failed: it is not tried again until released
};

// Renders the upscale of the source's top-left source_w x source_h into `output`, made output_w x output_h;
// false (with one warning, and for good until released) when the pass cannot be set up or its output made.
bool kesh_xbr_draw(KeshXbr *xbr, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source,
                   uint32_t source_w, uint32_t source_h, uint32_t output_w, uint32_t output_h);
// Releases output, sampler and pipeline and forgets the failure.
void kesh_xbr_release(KeshXbr *xbr, SDL_GPUDevice *device);
