// Drawing a flushed batch on the GPU: the vertices and indices go up in one copy pass, into the next free
// places of the vertex and index buffers, together with the video memory that changed since the sampled
// copy was last refreshed; then one render pass draws the triangles into video memory at the internal
// resolution.

#include <SDL3/SDL_error.h>

#include <array>
#include <cstring>

#include "psrt/log.h"
#include "renderer/batch.h"
#include "renderer/platform_hooks.h"
#include "renderer/display.h"
#include "renderer/hd_textures.h"
#include "renderer/staging.h"
#include "video/platform_state.h"
#include "video/presentation.h"

using namespace psrt::video;

namespace psrt::renderer {

namespace {

struct DrawUniforms {
    float draw_offset[2];
    float half_pixel[2];
    float target_size[2];
};
static_assert(sizeof(DrawUniforms) == 24);

bool stage(const BatchView &batch, VertexRange &range) {
    if (!MapVertexStaging(static_cast<uint32_t>(batch.n_vertices), static_cast<uint32_t>(batch.n_indices), range)) {
        return false;
    }
    std::memcpy(range.vertices, batch.vertices, sizeof(PsxVertex) * static_cast<size_t>(batch.n_vertices));
    std::memcpy(range.indices, batch.indices, sizeof(uint16_t) * static_cast<size_t>(batch.n_indices));
    UnmapVertexStaging();
    return true;
}

void upload(SDL_GPUCommandBuffer *commands, const BatchView &batch, const VertexRange &range) {
    PsrtGpuObjects &gpu = psrt_platform.gpu;
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    UploadVertexRange(copy, range);
    if (batch.samples_vram) {
        const VramRect dirty = TakeVramDirty();
        if (!dirty.empty()) {
            CopyTextureRegion(copy, gpu.vram_render, dirty.x, dirty.y, gpu.vram_sample, dirty.x, dirty.y, dirty.w,
                              dirty.h);
        }
    }
    SDL_EndGPUCopyPass(copy);
}

// Where a batch is drawn: video memory (native, or its finer copy), or a display canvas.
struct DrawTarget {
    SDL_GPUTexture *texture = nullptr;
    PsrtSize size{static_cast<int>(kVramWidth), static_cast<int>(kVramHeight)};  // in console pixels
    int n = 1;                                                                      // texels a console pixel
    DrawPoint offset;                                                               // the drawing offset there
    VramRect scissor;                                                               // in console pixels there
    int canvas = -1;  // the framebuffer whose canvas it is
};

void render(SDL_GPUCommandBuffer *commands, const BatchView &batch, const VertexRange &range, const DrawTarget &target) {
    PsrtGpuObjects &gpu = psrt_platform.gpu;
    static std::array<BatchDraw, kMaxBatchDraws> draws;
    const int count = PlanBatchDraws(batch, draws);
    // The pipelines of the blends drawn with, made now if this is their first use, before the pass opens.
    std::array<SDL_GPUGraphicsPipeline *, BLEND_PIPELINE_COUNT> pipelines{};
    for (int i = 0; i < count; ++i) {
        SDL_GPUGraphicsPipeline *&pipeline = pipelines[static_cast<size_t>(draws[i].blend)];
        if (!pipeline) {
            pipeline = PsxPipeline(psrt_platform.device, gpu, draws[i].blend);
        }
    }
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target.texture;
    colour.load_op = SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);

    // The horizontal grid squeezes or stretches drawing about the drawing offset.
    const float s = static_cast<float>(batch.grid_target_width) / static_cast<float>(batch.grid_source_width);
    const float scale = static_cast<float>(target.n);
    const SDL_GPUViewport viewport{(1.0f - s) * static_cast<float>(target.offset.x) * scale,
                                   0.0f,
                                   static_cast<float>(target.size.w) * scale * s,
                                   static_cast<float>(target.size.h) * scale,
                                   0.0f,
                                   1.0f};
    SDL_SetGPUViewport(pass, &viewport);
    const VramRect scissor = target.scissor.scaled(target.n);
    const SDL_Rect clip{scissor.x, scissor.y, scissor.w, scissor.h};
    SDL_SetGPUScissor(pass, &clip);

    const SDL_GPUBufferBinding vertices{gpu.vbuf, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
    const SDL_GPUBufferBinding indices{gpu.ibuf, 0};
    SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_16BIT);
    // An empty HD slot is bound as the placeholder, so that every slot has a texture.
    const auto hd = [&](int which) {
        SDL_GPUTexture *texture = HdSlotTexture(which);
        return texture ? texture : gpu.hd_empty;
    };
    const SDL_GPUTextureSamplerBinding samplers[3] = {
        {gpu.vram_sample, gpu.vram_sampler}, {hd(0), gpu.hd_sampler}, {hd(1), gpu.image_sampler}};
    SDL_BindGPUFragmentSamplers(pass, 0, samplers, 3);
    const DrawUniforms uniforms{{static_cast<float>(target.offset.x), static_cast<float>(target.offset.y)},
                                {0.5f / (s * scale), 0.5f / scale},
                                {static_cast<float>(target.size.w), static_cast<float>(target.size.h)}};
    SDL_PushGPUVertexUniformData(commands, 0, &uniforms, sizeof uniforms);

    int bound = -1;
    for (int i = 0; i < count; ++i) {
        const BatchDraw &d = draws[i];
        SDL_GPUGraphicsPipeline *pipeline = pipelines[static_cast<size_t>(d.blend)];
        if (!pipeline) {
            continue;  // it could not be made: said once when it failed
        }
        if (d.blend != bound) {
            SDL_BindGPUGraphicsPipeline(pass, pipeline);
            bound = d.blend;
        }
        SDL_DrawGPUIndexedPrimitives(pass, static_cast<Uint32>(d.index_count), 1,
                                     range.first_index + static_cast<Uint32>(d.first_index),
                                     static_cast<Sint32>(range.first_vertex), 0);
    }
    SDL_EndGPURenderPass(pass);
}

// In canvas mode a batch aimed at a displayed framebuffer goes to its canvas, at the canvas's place for
// the scissor; drawing that misses the framebuffer is not drawn at all. Without a canvas, drawing into
// video memory first brings back what the canvases drew there. False: nothing to draw.
bool aim(const BatchView &batch, DrawTarget &target) {
    const VideoLayout layout = ResolveVideoLayout();
    const int n = static_cast<int>(InternalRes());
    target.texture = DrawingVram();
    target.n = target.texture == psrt_platform.gpu.vram_render ? 1 : n;
    target.offset = batch.offset;
    target.scissor = batch.scissor;
    if (!layout.native) {
        SyncAllCanvases(true);
        return true;
    }
    const int fb = FramebufferAt(batch.scissor.x, batch.scissor.y, true);
    if (fb < 0 || !PrepareCanvas(layout, fb)) {
        SyncCanvasesMeeting(batch.scissor);
        return true;
    }
    const VramRect fb_rect = FramebufferRect(fb);
    const VramRect mapped = MapIntoCanvas(layout, {fb_rect.x, fb_rect.y}, batch.scissor);
    if (mapped.empty()) {
        return false;
    }
    const DrawPoint shift = CanvasShift(fb);
    target.texture = CanvasTexture(fb);
    target.size = CanvasSize();
    target.n = static_cast<int>(CanvasResolution());
    target.offset = {batch.offset.x + shift.x, batch.offset.y + shift.y};
    target.scissor = mapped;
    target.canvas = fb;
    return true;
}

bool draw_on_gpu(const BatchView &batch) {
    if (!psrt_platform.device || !psrt_platform.gpu.vram_render) {
        return false;
    }
    DrawTarget target;
    if (!aim(batch, target)) {
        return true;
    }
    SDL_GPUCommandBuffer *commands = PendingCommands();
    VertexRange range;
    if (!commands || !stage(batch, range)) {
        return false;
    }
    upload(commands, batch, range);
    render(commands, batch, range, target);
    if (target.canvas >= 0) {
        AddCanvasDrawing(target.canvas, batch.scissor);
        return true;
    }
    // The drawn region goes back to the native memory, so uploads, copies and texels see the drawing. It is
    // the scissor the batch was drawn with: an area command flushes only after storing its new corner.
    const VramRect drawn = batch.scissor.clipped_to_vram();
    if (target.n > 1) {
        BlitNearest(commands, target.texture, drawn.scaled(target.n), psrt_platform.gpu.vram_render, drawn);
    }
    MarkVramDirty(drawn);
    return true;
}

}  // namespace

const BatchSink kGpuBatchSink{PlatformRunning, draw_on_gpu};

}  // namespace psrt::renderer
