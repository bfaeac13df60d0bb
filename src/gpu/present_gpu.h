#pragma once
// The GPU objects the presentation's passes share the making of: 2D textures, a nearest clamp-to-edge
// sampler and full-screen pipelines (one triangle from the vertex index, no vertex input, no blending).

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

namespace kesh::gpu {

// A w x h 2D texture of one level; null with SDL's error set on failure.
SDL_GPUTexture *make_texture(SDL_GPUDevice *device, SDL_GPUTextureFormat format, uint32_t w, uint32_t h,
                             SDL_GPUTextureUsageFlags usage);
SDL_GPUSampler *make_nearest_sampler(SDL_GPUDevice *device);
// The full-screen triangle with this SPIR-V fragment shader (one sampler, one uniform buffer) into one
// colour target of `format`; null with SDL's error set when the device takes no SPIR-V or a step fails.
SDL_GPUGraphicsPipeline *make_full_screen_pipeline(SDL_GPUDevice *device, const uint8_t *fragment, size_t size,
                                                   SDL_GPUTextureFormat format);

// Releases and forgets.
void release(SDL_GPUDevice *device, SDL_GPUTexture *&texture);
void release(SDL_GPUDevice *device, SDL_GPUSampler *&sampler);
void release(SDL_GPUDevice *device, SDL_GPUGraphicsPipeline *&pipeline);
void release(SDL_GPUDevice *device, SDL_GPUTransferBuffer *&buffer);

}  // namespace kesh::gpu
