/*
 * Makes the crossfade's texture and fills it by drawing one full-screen triangle that samples the
 * source. The pipeline and sampler are made on the first copy and kept in file-wide state for
 * later ones. They are released together with the picture, so a release ends more than the one
 * texture.
 */
#include "src/gpu/crossfade_picture.h"

#include "src/gpu/present_gpu.h"
#include "src/gpu/shaders.h"

namespace kesh::gpu {
namespace {

constexpr SDL_GPUTextureFormat kFormat = SDL_GPU_TEXTUREFORMAT_R11G11B10_UFLOAT;
constexpr SDL_GPUTextureUsageFlags kUsage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

SDL_GPUGraphicsPipeline *s_copy = nullptr;
SDL_GPUSampler *s_sampler = nullptr;

}  // namespace

bool crossfade_format_supported(SDL_GPUDevice *device) {
    return device && SDL_GPUTextureSupportsFormat(device, kFormat, SDL_GPU_TEXTURETYPE_2D, kUsage);
}

SDL_GPUTexture *crossfade_make_picture(SDL_GPUDevice *device, uint32_t w, uint32_t h) {
    return make_texture(device, kFormat, w, h, kUsage);
}

bool crossfade_copy(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, const SDL_GPUBlitRegion &source,
                    SDL_GPUTexture *picture) {
    if (!s_copy) {
        s_copy = make_full_screen_pipeline(device, texel_copy_frag_spv, texel_copy_frag_spv_size, kFormat);
    }
    // Tried only once the pipeline exists, so the single test below catches either failure, and
    // the next call tries again.
    if (s_copy && !s_sampler) {
        s_sampler = make_nearest_sampler(device);
    }
    if (!s_sampler) {
        return false;
    }
    SDL_GPUColorTargetInfo colour{};
    colour.texture = picture;
    // The old contents can go, because the triangle covers the whole picture.
    colour.load_op = SDL_GPU_LOADOP_DONT_CARE;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    if (!pass) {
        return false;
    }
    SDL_BindGPUGraphicsPipeline(pass, s_copy);
    const SDL_GPUTextureSamplerBinding binding{source.texture, s_sampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
    const float offset[2] = {static_cast<float>(source.x), static_cast<float>(source.y)};
    SDL_PushGPUFragmentUniformData(commands, 0, offset, sizeof offset);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    return true;
}

void crossfade_release(SDL_GPUDevice *device, SDL_GPUTexture *&picture) {
    // Without a device nothing can be released; only the caller's pointer is cleared.
    if (!device) {
        picture = nullptr;
        return;
    }
    release(device, picture);
    release(device, s_copy);
    release(device, s_sampler);
}

}  // namespace kesh::gpu
