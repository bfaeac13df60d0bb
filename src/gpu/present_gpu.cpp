/*
 * Wraps SDL's creation calls with the fixed settings the presentation passes share, and pairs them
 * with release helpers. Creation functions hand the caller an object it owns, or null with SDL's
 * error left to read. The release overloads take the caller's pointer by reference and null it, so
 * cleanup can run on half-made or already released sets.
 */
#include "src/gpu/present_gpu.h"

#include <SDL3/SDL_error.h>

#include "src/gpu/shaders.h"

namespace kesh::gpu {
namespace {

// The sampler and uniform buffer counts must match what the SPIR-V code declares. Storage textures
// and buffers stay at 0 from the zeroed struct.
SDL_GPUShader *make_shader(SDL_GPUDevice *device, const uint8_t *code, size_t size, SDL_GPUShaderStage stage,
                           uint32_t samplers, uint32_t uniform_buffers) {
    SDL_GPUShaderCreateInfo info{};
    info.code_size = size;
    info.code = code;
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.stage = stage;
    info.num_samplers = samplers;
    info.num_uniform_buffers = uniform_buffers;
    return SDL_CreateGPUShader(device, &info);
}

}  // namespace

// One level, one layer and one sample, so a pass can address the texture as level 0, layer 0.
SDL_GPUTexture *make_texture(SDL_GPUDevice *device, SDL_GPUTextureFormat format, uint32_t w, uint32_t h,
                             SDL_GPUTextureUsageFlags usage) {
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = w;
    info.height = h;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    return SDL_CreateGPUTexture(device, &info);
}

SDL_GPUSampler *make_nearest_sampler(SDL_GPUDevice *device) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = SDL_GPU_FILTER_NEAREST;
    info.mag_filter = SDL_GPU_FILTER_NEAREST;
    info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    // Clamping keeps a lookup at the border from wrapping round to the opposite side.
    info.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    return SDL_CreateGPUSampler(device, &info);
}

SDL_GPUGraphicsPipeline *make_full_screen_pipeline(SDL_GPUDevice *device, const uint8_t *fragment, size_t size,
                                                   SDL_GPUTextureFormat format) {
    // Tested first so that the error names the real reason, not a failed shader creation.
    if ((SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_SPIRV) == 0) {
        SDL_SetError("the GPU device takes no SPIR-V shaders");
        return nullptr;
    }
    SDL_GPUShader *vertex =
        make_shader(device, fullscreen_vert_spv, fullscreen_vert_spv_size, SDL_GPU_SHADERSTAGE_VERTEX, 0, 0);
    // Skipped when the vertex shader failed; the null then carries through to the result, and the
    // releases below free only what was made.
    SDL_GPUShader *pixel = vertex ? make_shader(device, fragment, size, SDL_GPU_SHADERSTAGE_FRAGMENT, 1, 1) : nullptr;
    SDL_GPUGraphicsPipeline *pipeline = nullptr;
    if (pixel) {
        SDL_GPUColorTargetDescription target{};
        target.format = format;
        SDL_GPUGraphicsPipelineCreateInfo info{};
        info.vertex_shader = vertex;
        info.fragment_shader = pixel;
        info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
        info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
        // With no culling, the winding of the full-screen triangle does not matter.
        info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
        info.target_info.color_target_descriptions = &target;
        info.target_info.num_color_targets = 1;
        pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
    }
    // A pipeline keeps what it needs of its shaders.
    if (vertex) {
        SDL_ReleaseGPUShader(device, vertex);
    }
    if (pixel) {
        SDL_ReleaseGPUShader(device, pixel);
    }
    return pipeline;
}

// The device is used only when there is something to release, so a null handle needs no device. A
// second call on the same pointer does nothing.
void release(SDL_GPUDevice *device, SDL_GPUTexture *&texture) {
    if (texture) {
        SDL_ReleaseGPUTexture(device, texture);
        texture = nullptr;
    }
}

void release(SDL_GPUDevice *device, SDL_GPUSampler *&sampler) {
    if (sampler) {
        SDL_ReleaseGPUSampler(device, sampler);
        sampler = nullptr;
    }
}

void release(SDL_GPUDevice *device, SDL_GPUGraphicsPipeline *&pipeline) {
    if (pipeline) {
        SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
        pipeline = nullptr;
    }
}

void release(SDL_GPUDevice *device, SDL_GPUTransferBuffer *&buffer) {
    if (buffer) {
        SDL_ReleaseGPUTransferBuffer(device, buffer);
        buffer = nullptr;
    }
}

}  // namespace kesh::gpu
