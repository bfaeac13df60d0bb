// The GPU objects of the platform, created in a fixed order at start-up; the first failure stops it.
#include "video/gpu_objects.h"

#include "psrt/log.h"
#include "renderer/platform_hooks.h"
#include "video/shaders.h"

#include <SDL3/SDL_error.h>

#include <cstddef>

namespace psrt::video {

namespace {

// Builds and frees the GPU objects held in PsrtGpuObjects. CreateGpuResources makes the textures,
// samplers and buffers; CreatePipelines makes the shaders and the clear pipeline. Both return
// false at the first failure and leave what was already made in the struct, for ReleaseGpuObjects
// to free. Their chains take a step only if the one before worked and then test just the last
// member, so the members must be null on entry, as ReleaseGpuObjects leaves them.
constexpr uint32_t kVertexBufferBytes = kVertexCount * kVertexBytes;  // 81,920
constexpr uint32_t kIndexBufferBytes = kIndexCount * 2;               // 12,288 (16-bit indices)
constexpr uint32_t kVertexTransferBytes = kVertexBufferBytes + kIndexBufferBytes;
constexpr uint32_t kPositionOffset = 0;
// The colour's four bytes sit at 12 to 15 of a vertex, so kVertexBytes has to be at least 16.
constexpr uint32_t kColourOffset = 12;

// Coordinates outside the texture read its edge texels. max_lod bounds the mip levels that can be
// read: 0 keeps to the base level, 4 allows levels 0 to 4. Gives null on failure and leaves the
// message to the caller.
SDL_GPUSampler *CreateSampler(SDL_GPUDevice *device, SDL_GPUFilter filter, SDL_GPUSamplerMipmapMode mipmaps,
                              float max_lod) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = filter;
    info.mag_filter = filter;
    info.mipmap_mode = mipmaps;
    info.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.max_lod = max_lod;
    return SDL_CreateGPUSampler(device, &info);
}

SDL_GPUBuffer *CreateBuffer(SDL_GPUDevice *device, SDL_GPUBufferUsageFlags usage, uint32_t size) {
    SDL_GPUBufferCreateInfo info{};
    info.usage = usage;
    info.size = size;
    return SDL_CreateGPUBuffer(device, &info);
}

SDL_GPUTransferBuffer *CreateTransferBuffer(SDL_GPUDevice *device, SDL_GPUTransferBufferUsage usage, uint32_t size) {
    SDL_GPUTransferBufferCreateInfo info{};
    info.usage = usage;
    info.size = size;
    return SDL_CreateGPUTransferBuffer(device, &info);
}

bool CreateHdResources(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    gpu.hd_sampler = CreateSampler(device, SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERMIPMAPMODE_NEAREST, 0.0f);
    if (gpu.hd_sampler) {
        gpu.hd_empty = CreateTexture(device, SDL_GPU_TEXTURETYPE_2D_ARRAY, 1, 1, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    }
    if (gpu.hd_empty) {
        gpu.image_sampler = CreateSampler(device, SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERMIPMAPMODE_LINEAR, 4.0f);
    }
    // A step that fails leaves image_sampler null, so this one test covers all three objects, and
    // SDL_GetError still holds the failing call's message because no further create call follows
    // it.
    if (!gpu.image_sampler) {
        PSRT_LOG(LOG_LEVEL_E, "HD page resources: %s", SDL_GetError());
        return false;
    }
    return true;
}

SDL_GPUGraphicsPipeline *CreateClearPipeline(SDL_GPUDevice *device, SDL_GPUShader *vertex, SDL_GPUShader *fragment) {
    // Each entry is shader location, buffer slot, format and byte offset. UBYTE4_NORM hands the
    // shader 0 to 255 as 0.0 to 1.0, and the empty blend state passed below leaves blending off,
    // so the clear overwrites what was there.
    const SDL_GPUVertexAttribute attributes[2] = {{0, 0, SDL_GPU_VERTEXELEMENTFORMAT_SHORT2, kPositionOffset},
                                                  {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, kColourOffset}};
    return CreateVertexPipeline(device, vertex, fragment, attributes, 2, SDL_GPU_PRIMITIVETYPE_TRIANGLESTRIP, {},
                                "CreateClearPipeline");
}

// Takes the pointer by reference to set it to null, so a second release, or one after a start that
// stopped halfway, passes over what is not there.
template <typename T>
void Release(T *&object, SDL_GPUDevice *device, void (*release)(SDL_GPUDevice *, T *)) {
    if (object) {
        release(device, object);
        object = nullptr;
    }
}

}  // namespace

// The format is the one CreateVertexPipeline gives its colour target; the two must stay equal, or
// a pipeline does not fit the texture it draws into. Makes one layer and one mip level, and gives
// null on failure without logging.
SDL_GPUTexture *CreateTexture(SDL_GPUDevice *device, SDL_GPUTextureType type, uint32_t width, uint32_t height,
                              SDL_GPUTextureUsageFlags usage) {
    SDL_GPUTextureCreateInfo info{};
    info.type = type;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = usage;
    info.width = width;
    info.height = height;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    return SDL_CreateGPUTexture(device, &info);
}

// The sampler and uniform buffer counts must match what the SPIR-V code declares, as SDL takes
// them from the caller. Logs its own failure, so callers only need to check for null.
SDL_GPUShader *CreateShader(SDL_GPUDevice *device, const uint8_t *code, size_t size, SDL_GPUShaderStage stage,
                            uint32_t samplers, uint32_t uniform_buffers) {
    SDL_GPUShaderCreateInfo info{};
    info.code_size = size;
    info.code = code;
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.stage = stage;
    info.num_samplers = samplers;
    info.num_uniform_buffers = uniform_buffers;
    SDL_GPUShader *shader = SDL_CreateGPUShader(device, &info);
    if (!shader) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUShader: %s", SDL_GetError());
    }
    return shader;
}

SDL_GPUGraphicsPipeline *CreateVertexPipeline(SDL_GPUDevice *device, SDL_GPUShader *vertex, SDL_GPUShader *fragment,
                                              const SDL_GPUVertexAttribute *attributes, uint32_t n_attributes,
                                              SDL_GPUPrimitiveType primitive, const SDL_GPUColorTargetBlendState &blend,
                                              const char *who) {
    // A pipeline made by this function reads one vertex buffer at slot 0, kVertexBytes per vertex.
    // info holds pointers to these locals, so they must stay in scope until the create call.
    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    buffer.pitch = kVertexBytes;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    SDL_GPUColorTargetDescription target{};
    target.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    target.blend_state = blend;

    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = vertex;
    info.fragment_shader = fragment;
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = n_attributes;
    info.primitive_type = primitive;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    SDL_GPUGraphicsPipeline *pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
    if (!pipeline) {
        psrt_log(LOG_LEVEL_E, __FILE__, __LINE__, who, "SDL_CreateGPUGraphicsPipeline: %s", SDL_GetError());
    }
    return pipeline;
}

bool CreateGpuResources(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    // vram_render can be drawn into and sampled. vram_sample gets no colour target usage, so its
    // contents have to come from copies or uploads.
    constexpr SDL_GPUTextureUsageFlags kRenderUsage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    gpu.vram_render = CreateTexture(device, SDL_GPU_TEXTURETYPE_2D, kVramWidth, kVramHeight, kRenderUsage);
    if (gpu.vram_render) {
        gpu.vram_sample =
            CreateTexture(device, SDL_GPU_TEXTURETYPE_2D, kVramWidth, kVramHeight, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    }
    if (!gpu.vram_sample) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUTexture: %s", SDL_GetError());
        return false;
    }
    gpu.vram_sampler = CreateSampler(device, SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERMIPMAPMODE_NEAREST, 0.0f);
    if (!gpu.vram_sampler) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUSampler: %s", SDL_GetError());
        return false;
    }
    if (!CreateHdResources(device, gpu)) {
        return false;
    }
    gpu.vbuf = CreateBuffer(device, SDL_GPU_BUFFERUSAGE_VERTEX, kVertexBufferBytes);
    if (gpu.vbuf) {
        gpu.ibuf = CreateBuffer(device, SDL_GPU_BUFFERUSAGE_INDEX, kIndexBufferBytes);
    }
    if (!gpu.ibuf) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUBuffer: %s", SDL_GetError());
        return false;
    }
    // Upload buffers carry data from the CPU to the GPU, and the download buffer brings texture
    // data back. The two texture buffers have the same size, so kTextureTransferBytes is the limit
    // of a transfer either way.
    gpu.vtx_transfer = CreateTransferBuffer(device, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kVertexTransferBytes);
    if (gpu.vtx_transfer) {
        gpu.tex_upload_transfer = CreateTransferBuffer(device, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, kTextureTransferBytes);
    }
    if (gpu.tex_upload_transfer) {
        gpu.tex_download_transfer =
            CreateTransferBuffer(device, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, kTextureTransferBytes);
    }
    if (!gpu.tex_download_transfer) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUTransferBuffer: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The rasteriser's shaders, whose triangle pipelines are made on a thread of their own once the first frame
// is presented (see StartPsxPipelines); the clear pipeline is the platform's own, made now.
bool CreatePipelines(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    if (!renderer::CreatePsxShaders(device, gpu)) {
        return false;
    }
    // The two clear shaders are locals that live only until the pipeline is made; the vertex stage
    // has one uniform buffer, the fragment stage takes no resources. A vertex failure skips the
    // fragment shader, and Release passes over the nulls.
    SDL_GPUShader *clear_vertex =
        CreateShader(device, clear_vert_spv, clear_vert_spv_size, SDL_GPU_SHADERSTAGE_VERTEX, 0, 1);
    SDL_GPUShader *clear_fragment =
        clear_vertex ? CreateShader(device, clear_frag_spv, clear_frag_spv_size, SDL_GPU_SHADERSTAGE_FRAGMENT, 0, 0)
                     : nullptr;
    if (clear_vertex && clear_fragment) {
        gpu.pipe_clear = CreateClearPipeline(device, clear_vertex, clear_fragment);
    }
    // A pipeline keeps what it needs of its shaders.
    Release(clear_vertex, device, SDL_ReleaseGPUShader);
    Release(clear_fragment, device, SDL_ReleaseGPUShader);
    return gpu.pipe_clear != nullptr;
}

void ReleaseGpuObjects(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    // Comes first: the triangle pipelines are made on another thread from the rasteriser's
    // shaders, so neither these nor pipe_tri may be released while that work runs. The device must
    // still exist for the calls below.
    renderer::FinishPsxPipelines();
    // A reference to each slot, so that Release nulls the array entry and not a copy.
    for (SDL_GPUGraphicsPipeline *&pipeline : gpu.pipe_tri) {
        Release(pipeline, device, SDL_ReleaseGPUGraphicsPipeline);
    }
    gpu.pipe_tri_failed = {};
    Release(gpu.psx_vertex, device, SDL_ReleaseGPUShader);
    Release(gpu.psx_fragment, device, SDL_ReleaseGPUShader);
    Release(gpu.pipe_clear, device, SDL_ReleaseGPUGraphicsPipeline);
    Release(gpu.vram_render, device, SDL_ReleaseGPUTexture);
    Release(gpu.vram_sample, device, SDL_ReleaseGPUTexture);
    Release(gpu.vram_sampler, device, SDL_ReleaseGPUSampler);
    Release(gpu.hd_sampler, device, SDL_ReleaseGPUSampler);
    Release(gpu.image_sampler, device, SDL_ReleaseGPUSampler);
    Release(gpu.hd_empty, device, SDL_ReleaseGPUTexture);
    Release(gpu.vbuf, device, SDL_ReleaseGPUBuffer);
    Release(gpu.ibuf, device, SDL_ReleaseGPUBuffer);
    Release(gpu.vtx_transfer, device, SDL_ReleaseGPUTransferBuffer);
    Release(gpu.tex_upload_transfer, device, SDL_ReleaseGPUTransferBuffer);
    Release(gpu.tex_download_transfer, device, SDL_ReleaseGPUTransferBuffer);
}

}  // namespace psrt::video
