// The triangle pipelines: the rasteriser's two shaders with one blend state each.

#include <array>
#include <cstddef>

#include "renderer/batch.h"
#include "renderer/platform_hooks.h"

using namespace psrt::video;

namespace psrt::renderer {

// The rasteriser's SPIR-V, compiled from shaders/ at build time.
extern const uint8_t psx_vert_spv[];
extern const size_t psx_vert_spv_size;
extern const uint8_t psx_frag_spv[];
extern const size_t psx_frag_spv_size;

namespace {

constexpr uint32_t kFragmentSamplers = 3;  // video memory and the remaster's two art slots

struct BlendFactors {
    SDL_GPUBlendFactor src_colour, dst_colour;
    SDL_GPUBlendOp colour_op;
    SDL_GPUBlendFactor src_alpha, dst_alpha;
    SDL_GPUBlendOp alpha_op;
};

// By PsrtBlendPipeline. With the fragment stage's source terms these give the console's average, add,
// subtract and add-a-quarter; the opaque pass writes the opaque texels of a subtractive textured group.
constexpr std::array<BlendFactors, BLEND_PIPELINE_COUNT> kBlends = {{
    {SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD, SDL_GPU_BLENDFACTOR_ONE,
     SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
    {SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_REVERSE_SUBTRACT,
     SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_ADD},
    {SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD,
     SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
}};

SDL_GPUGraphicsPipeline *CreatePsxPipeline(SDL_GPUDevice *device, SDL_GPUShader *vertex, SDL_GPUShader *fragment,
                                           const BlendFactors &blend) {
    const SDL_GPUVertexAttribute attributes[4] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_SHORT2, offsetof(PsxVertex, x)},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_USHORT4, offsetof(PsxVertex, u)},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, offsetof(PsxVertex, r)},
        {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4, offsetof(PsxVertex, twin)},
    };
    SDL_GPUColorTargetBlendState state{};
    state.enable_blend = true;
    state.src_color_blendfactor = blend.src_colour;
    state.dst_color_blendfactor = blend.dst_colour;
    state.color_blend_op = blend.colour_op;
    state.src_alpha_blendfactor = blend.src_alpha;
    state.dst_alpha_blendfactor = blend.dst_alpha;
    state.alpha_blend_op = blend.alpha_op;
    return CreateVertexPipeline(device, vertex, fragment, attributes, 4, SDL_GPU_PRIMITIVETYPE_TRIANGLELIST, state,
                                __func__);
}

}  // namespace

bool CreatePsxShaders(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    gpu.psx_vertex = CreateShader(device, psx_vert_spv, psx_vert_spv_size, SDL_GPU_SHADERSTAGE_VERTEX, 0, 1);
    if (gpu.psx_vertex) {
        gpu.psx_fragment = CreateShader(device, psx_frag_spv, psx_frag_spv_size, SDL_GPU_SHADERSTAGE_FRAGMENT,
                                        kFragmentSamplers, 0);
    }
    return gpu.psx_vertex && gpu.psx_fragment;
}

SDL_GPUGraphicsPipeline *PsxPipeline(SDL_GPUDevice *device, PsrtGpuObjects &gpu, int blend) {
    SDL_GPUGraphicsPipeline *&pipeline = gpu.pipe_tri[static_cast<size_t>(blend)];
    if (!pipeline && !gpu.pipe_tri_failed[static_cast<size_t>(blend)]) {
        // Compiling a pipeline is most of a start-up's GPU work: each is made when first drawn with.
        pipeline = CreatePsxPipeline(device, gpu.psx_vertex, gpu.psx_fragment, kBlends[static_cast<size_t>(blend)]);
        gpu.pipe_tri_failed[static_cast<size_t>(blend)] = pipeline == nullptr;
    }
    return pipeline;
}

bool CreatePsxPipelines(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    bool ok = true;
    for (int blend = 0; blend < BLEND_PIPELINE_COUNT; ++blend) {
        ok = PsxPipeline(device, gpu, blend) != nullptr && ok;
    }
    return ok;
}

}  // namespace psrt::renderer
