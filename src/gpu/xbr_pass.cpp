/*
 * Draws a picture through the xBR shader into a texture the record owns, building the pipeline and
 * sampler on the first draw and the output whenever its size changes. A failure in either building
 * step releases everything and marks the record failed, so later draws return at once and the
 * warning isn't repeated every frame. When a draw returns false there is no new output, and the
 * caller needs another way to show the frame.
 */
#include "src/gpu/xbr_pass.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

#include "src/gpu/present_gpu.h"
#include "src/gpu/shaders.h"

namespace {

constexpr SDL_GPUTextureFormat kOutputFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;

bool set_up(KeshXbr *xbr, SDL_GPUDevice *device) {
    if ((SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_SPIRV) == 0) {
        // Sets the error text itself, because give_up logs whatever SDL_GetError holds.
        SDL_SetError("xBR currently requires the Vulkan/SPIR-V backend");
        return false;
    }
    xbr->pipeline =
        kesh::gpu::make_full_screen_pipeline(device, kesh::gpu::xbr_frag_spv, kesh::gpu::xbr_frag_spv_size, kOutputFormat);
    // The sampler is made only after the pipeline, so a non-null sampler stands for both.
    if (xbr->pipeline) {
        xbr->sampler = kesh::gpu::make_nearest_sampler(device);
    }
    return xbr->sampler != nullptr;
}

bool make_output(KeshXbr *xbr, SDL_GPUDevice *device, uint32_t w, uint32_t h) {
    if (xbr->output && xbr->width == w && xbr->height == h) {
        return true;
    }
    kesh::gpu::release(device, xbr->output);
    xbr->width = 0;
    xbr->height = 0;
    xbr->output = kesh::gpu::make_texture(device, kOutputFormat, w, h,
                                          SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    if (!xbr->output) {
        return false;
    }
    xbr->width = w;
    xbr->height = h;
    return true;
}

bool give_up(KeshXbr *xbr, SDL_GPUDevice *device, const char *why) {
    // `why` is the format string and needs exactly one %s. The error is logged before the release,
    // whose own calls could replace it.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, why, SDL_GetError());
    kesh_xbr_release(xbr, device);
    // Set after the release, which resets the whole record and would clear it.
    xbr->failed = true;
    return false;
}

}  // namespace

bool kesh_xbr_draw(KeshXbr *xbr, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source,
                   uint32_t source_w, uint32_t source_h, uint32_t output_w, uint32_t output_h) {
    // Zero sizes refuse only this draw; the record isn't marked failed.
    if (xbr->failed || source_w == 0 || source_h == 0 || output_w == 0 || output_h == 0) {
        return false;
    }
    if (!xbr->pipeline && !set_up(xbr, device)) {
        return give_up(xbr, device, "xBR unavailable; using Sharp: %s");
    }
    if (!make_output(xbr, device, output_w, output_h)) {
        return give_up(xbr, device, "xBR output unavailable; using Sharp: %s");
    }
    SDL_GPUColorTargetInfo colour{};
    colour.texture = xbr->output;
    // The triangle drawn below covers the whole output, so its old contents needn't be loaded.
    colour.load_op = SDL_GPU_LOADOP_DONT_CARE;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    if (!pass) {
        return false;
    }
    SDL_BindGPUGraphicsPipeline(pass, xbr->pipeline);
    const SDL_GPUTextureSamplerBinding binding{source, xbr->sampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
    const float sizes[4] = {static_cast<float>(source_w), static_cast<float>(source_h), static_cast<float>(output_w),
                            static_cast<float>(output_h)};
    SDL_PushGPUFragmentUniformData(commands, 0, sizes, sizeof sizes);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    return true;
}

void kesh_xbr_release(KeshXbr *xbr, SDL_GPUDevice *device) {
    if (device) {
        kesh::gpu::release(device, xbr->output);
        kesh::gpu::release(device, xbr->sampler);
        kesh::gpu::release(device, xbr->pipeline);
    }
    *xbr = KeshXbr{};
}
