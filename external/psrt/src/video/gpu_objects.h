#pragma once
// The GPU objects the platform creates at start-up for the renderer and releases at shutdown.

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace psrt::video {

inline constexpr uint32_t kVramWidth = 1024;
inline constexpr uint32_t kVramHeight = 512;
inline constexpr uint32_t kVertexBytes = 20;  // a SHORT2 position at 0, a UBYTE4_NORM colour at 12
inline constexpr uint32_t kVertexCount = 4096;
inline constexpr uint32_t kIndexCount = 6144;
inline constexpr uint32_t kTextureTransferBytes = 2u << 20;

enum PsrtBlendPipeline : int {
    BLEND_ADD = 0,
    BLEND_SUB = 1,
    BLEND_SUB_OPAQUE = 2,
    BLEND_PIPELINE_COUNT = 3,
};

struct PsrtGpuObjects {
    SDL_GPUTexture *vram_render = nullptr;  // video memory as drawn
    SDL_GPUTexture *vram_sample = nullptr;  // its copy for texture reads
    SDL_GPUSampler *vram_sampler = nullptr;
    SDL_GPUSampler *hd_sampler = nullptr;
    SDL_GPUTexture *hd_empty = nullptr;  // stands in for missing HD pages
    SDL_GPUSampler *image_sampler = nullptr;
    SDL_GPUBuffer *vbuf = nullptr;  // the batches' and the fills' vertices
    SDL_GPUBuffer *ibuf = nullptr;
    SDL_GPUTransferBuffer *vtx_transfer = nullptr;
    SDL_GPUTransferBuffer *tex_upload_transfer = nullptr;
    SDL_GPUTransferBuffer *tex_download_transfer = nullptr;
    // The triangle pipelines are made on a thread of their own once the first frame is presented, and are
    // read through PsxPipeline; their shaders are made at start-up and kept for them.
    SDL_GPUShader *psx_vertex = nullptr;
    SDL_GPUShader *psx_fragment = nullptr;
    std::array<SDL_GPUGraphicsPipeline *, BLEND_PIPELINE_COUNT> pipe_tri{};
    std::array<bool, BLEND_PIPELINE_COUNT> pipe_tri_failed{};  // its creation failed and was said once
    SDL_GPUGraphicsPipeline *pipe_clear = nullptr;
};

// One R8G8B8A8 texture of one layer and one level; null on failure (SDL's error says why).
SDL_GPUTexture *CreateTexture(SDL_GPUDevice *device, SDL_GPUTextureType type, uint32_t width, uint32_t height,
                              SDL_GPUTextureUsageFlags usage);
// Each logs its own failure and answers false; whatever was created stays for ReleaseGpuObjects.
bool CreateGpuResources(SDL_GPUDevice *device, PsrtGpuObjects &gpu);
// A pipeline of 20-byte vertices from one buffer into one R8G8B8A8 target, no culling; logs its failure
// under the name `who` and answers null.
SDL_GPUGraphicsPipeline *CreateVertexPipeline(SDL_GPUDevice *device, SDL_GPUShader *vertex, SDL_GPUShader *fragment,
                                              const SDL_GPUVertexAttribute *attributes, uint32_t n_attributes,
                                              SDL_GPUPrimitiveType primitive, const SDL_GPUColorTargetBlendState &blend,
                                              const char *who);
// One SPIR-V shader with entry point "main"; logs its failure and answers null.
SDL_GPUShader *CreateShader(SDL_GPUDevice *device, const uint8_t *code, size_t size, SDL_GPUShaderStage stage,
                            uint32_t samplers, uint32_t uniform_buffers);
bool CreatePipelines(SDL_GPUDevice *device, PsrtGpuObjects &gpu);
void ReleaseGpuObjects(SDL_GPUDevice *device, PsrtGpuObjects &gpu);

}  // namespace psrt::video
