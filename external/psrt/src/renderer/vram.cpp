// Video memory on the GPU: the native 1024 x 512 texture that every image operation acts on, the sampled
// copy that texels are read from, the high-resolution copy that primitives are drawn into from 2x, and the
// upload, download, copy and fill operations. Everything is recorded into one pending command buffer.

#include "renderer/vram.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "psrt/gpu.h"
#include "psrt/log.h"
#include "psrt/platform.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/display.h"
#include "renderer/pixels.h"
#include "renderer/staging.h"
#include "video/platform_state.h"
#include "video/presentation.h"

using namespace psrt::video;

namespace psrt::renderer {

namespace {

constexpr int kWidth = static_cast<int>(kVramWidth);
constexpr int kHeight = static_cast<int>(kVramHeight);
constexpr uint32_t kMaxMultiplier = 8;
// The widest texture the scaled copy may be.
constexpr uint32_t kMaxTextureWidth = 16384;
constexpr uint32_t kBytesPerTexel = 4;
// 2 MiB at 4 bytes a texel, which is exactly one whole 1024 x 512 image. Draw_LoadImage refuses
// anything larger, and a full upload run still fits the staging buffer.
constexpr int64_t kUploadPixels = kTextureTransferBytes / kBytesPerTexel;  // 524,288
constexpr int kMaxReadbacks = 16;
// Each download starts at a multiple of 512 bytes in the shared buffer, so the next offset is
// rounded up after every one.
constexpr uint32_t kReadbackAlign = 512;

// A download that was recorded but not yet delivered. `dst` belongs to the caller and must stay
// valid until Draw_ExequeSync, which is where the pixels are written to it.
struct Readback {
    uint32_t offset;  // bytes into the download buffer
    int32_t w;
    int32_t h;
    void *dst;  // w x h 16-bit pixels
};

// The factor in force, which the size of `scaled_vram_render` follows. `set_internal_res` is the
// one asked for; ApplyPendingInternalRes brings the two together at a point where the texture can
// be replaced.
uint32_t internal_res = 1;
uint32_t set_internal_res = 1;
bool internal_res_auto = false;
SDL_GPUTexture *scaled_vram_render = nullptr;
// One bounding rectangle of all changes since TakeVramDirty last emptied it, so it may also cover
// pixels that did not change.
VramRect vram_dirty;

std::array<Readback, kMaxReadbacks> readbacks;
int n_readbacks = 0;
uint32_t readback_used = 0;
// One fence a started download: a fence released while its submission is still running may be handed to
// the next submission, and waiting on that one would then end too early.
std::array<SDL_GPUFence *, kMaxReadbacks> readback_fences{};
// Can be lower than `n_readbacks`, because a submission that returned no fence still counts as a
// readback.
int n_readback_fences = 0;

// Null after each submission until the next command is wanted. Code that records into it goes
// through PendingCommands, so that waiting uploads are recorded first.
SDL_GPUCommandBuffer *pending_cmd = nullptr;

// Small images are kept on the CPU until they are recorded, so that uploads into neighbouring places
// (a texture built texel by texel, glyph by glyph, row by row) become one GPU copy: each small block is
// written at its place in a texture-shaped copy, and the rectangle they fill together is staged and copied
// once. Whatever else records commands records that run first, so it keeps its place in the order.
// Larger images go straight into the staging buffer and are copied at once.
constexpr uint32_t kSmallImageTexels = 16384;
constexpr int kRunWidth = kWidth;
constexpr int kRunHeight = kHeight;

// `to` is the place in the texture and also the place in `run_texels`: texel (x, y) is kept at
// index y * 1024 + x.
struct UploadRun {
    SDL_GPUTexture *texture = nullptr;  // none pending when null
    VramRect to;
};
UploadRun pending_run;
// Never cleared between runs: only the texels inside `pending_run.to` mean anything, and every one
// of those was written by a block of the run.
std::array<uint32_t, size_t{kRunWidth} * kRunHeight> run_texels;  // rows kRunWidth texels long
std::array<uint32_t, kSmallImageTexels> small_image;

// The image the next UploadImage calls read: small on the CPU, else at `staged_offset` of the staging
// buffer.
bool staged_small = false;
uint32_t staged_offset = 0;

SDL_GPUDevice *device() { return psrt_platform.device; }
PsrtGpuObjects &gpu() { return psrt_platform.gpu; }
bool have_vram() { return device() && gpu().vram_render; }

// The pointer is cleared with the release, so that DrawingVram falls back to the native texture
// and a second call does nothing.
void release_scaled() {
    if (scaled_vram_render) {
        SDL_ReleaseGPUTexture(device(), scaled_vram_render);
        scaled_vram_render = nullptr;
    }
}

SDL_GPUTexture *create_scaled(uint32_t n) {
    return CreateTexture(device(), SDL_GPU_TEXTURETYPE_2D, kVramWidth * n, kVramHeight * n,
                         SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
}

// Nearest filtering keeps texels exact: enlarged n times, each becomes a block of n x n equal
// pixels. It must be called outside any pass, as SDL records a blit as a pass of its own.
void blit(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source, const VramRect &from, SDL_GPUTexture *destination,
          const VramRect &to, SDL_GPULoadOp load) {
    if (from.empty() || to.empty()) {
        return;
    }
    SDL_GPUBlitInfo info{};
    info.source = {source, 0, 0, static_cast<Uint32>(from.x), static_cast<Uint32>(from.y),
                   static_cast<Uint32>(from.w), static_cast<Uint32>(from.h)};
    info.destination = {destination, 0, 0, static_cast<Uint32>(to.x), static_cast<Uint32>(to.y),
                        static_cast<Uint32>(to.w), static_cast<Uint32>(to.h)};
    info.load_op = load;
    info.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commands, &info);
}

// Automatic mode: in canvas mode the whole number of window pixels a canvas pixel gets, else 1.
uint32_t automatic_internal_res() {
    const VideoLayout layout = ResolveVideoLayout();
    if (!layout.native) {
        return 1;
    }
    // The smaller of the two whole-number fits, so both directions have room. A 320 x 240 canvas
    // presented at 1920 x 1080 gives min(6, 4) = 4; the clamp keeps a window smaller than the
    // canvas at 1.
    const int fit = std::min((layout.present.ex - layout.present.sx) / layout.canvas.w,
                             (layout.present.ey - layout.present.sy) / layout.canvas.h);
    return static_cast<uint32_t>(std::clamp(fit, 1, static_cast<int>(kMaxMultiplier)));
}

void release_readback_fences() {
    for (int i = 0; i < n_readback_fences; ++i) {
        SDL_ReleaseGPUFence(device(), readback_fences[static_cast<size_t>(i)]);
    }
    n_readback_fences = 0;
}

SDL_GPUTextureRegion region_of(SDL_GPUTexture *texture, int x, int y, int w, int h) {
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.x = static_cast<Uint32>(x);
    region.y = static_cast<Uint32>(y);
    region.w = static_cast<Uint32>(w);
    region.h = static_cast<Uint32>(h);
    // A 2D texture is one layer deep; the zeroed struct would otherwise describe a region with no
    // depth.
    region.d = 1;
    return region;
}

// Does not record the waiting upload run, unlike PendingCommands. Use it only where the run has
// already been recorded or is being recorded, or the new commands would overtake those uploads.
SDL_GPUCommandBuffer *acquire_commands() {
    if (!pending_cmd && device()) {
        pending_cmd = SDL_AcquireGPUCommandBuffer(device());
        if (!pending_cmd) {
            PSRT_LOG(LOG_LEVEL_E, "SDL_AcquireGPUCommandBuffer: %s", SDL_GetError());
        }
    }
    return pending_cmd;
}

// A block that continues the run to a larger rectangle: beside it with the same rows, or below it with the
// same columns.
bool continues(const UploadRun &run, SDL_GPUTexture *texture, const VramRect &to) {
    // Requiring a full shared edge means the union holds no gaps. A run at (0,0) of 16 x 16 grows
    // to 24 x 16 with a block at (16,0) of 8 x 16, but not with one of 8 x 8, or with one to the
    // left or above.
    const VramRect &r = run.to;
    return run.texture == texture && ((to.y == r.y && to.h == r.h && to.x == r.x + r.w) ||
                                      (to.x == r.x && to.w == r.w && to.y == r.y + r.h));
}

void record_copy(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *texture, const VramRect &to, uint32_t offset,
                 uint32_t pitch) {
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = gpu().tex_upload_transfer;
    source.offset = offset;
    // Counted in texels, and may exceed the width copied when only part of a wider staged image is
    // wanted.
    source.pixels_per_row = pitch;
    const SDL_GPUTextureRegion destination = region_of(texture, to.x, to.y, to.w, to.h);
    // No cycling of the texture: a cycled one would lose its contents outside the rectangle.
    SDL_UploadToGPUTexture(copy, &source, &destination, false);
    SDL_EndGPUCopyPass(copy);
    // An upload into video memory replaces the high-resolution detail of its region.
    if (texture == gpu().vram_render) {
        // Comes after the copy pass has ended, because the blit cannot be recorded inside it. It
        // also leads back through PendingCommands into record_upload_run, which finds no run left.
        SyncNativeVramToScaled(to);
    }
}

void record_upload_run() {
    if (!pending_run.texture) {
        return;
    }
    const UploadRun run = pending_run;
    // Emptied before anything is recorded, because record_copy can come back here through
    // SyncNativeVramToScaled. If the commands or the staging buffer cannot be had, the run is
    // dropped.
    pending_run = {};
    SDL_GPUCommandBuffer *commands = acquire_commands();
    uint32_t offset = 0;
    const auto bytes = static_cast<uint32_t>(run.to.w * run.to.h) * kBytesPerTexel;
    uint8_t *staging = commands ? MapTexelStaging(bytes, offset) : nullptr;
    if (!staging) {
        return;
    }
    const size_t row_bytes = static_cast<size_t>(run.to.w) * kBytesPerTexel;
    for (int row = 0; row < run.to.h; ++row) {
        // Packs the rows tightly: they lie 1024 texels apart in `run_texels` but only `run.to.w`
        // apart in the staging buffer, which is the pitch given to record_copy.
        std::memcpy(staging + row_bytes * static_cast<size_t>(row),
                    &run_texels[static_cast<size_t>(run.to.y + row) * kRunWidth + static_cast<size_t>(run.to.x)],
                    row_bytes);
    }
    UnmapTexelStaging();
    record_copy(commands, run.texture, run.to, offset, static_cast<uint32_t>(run.to.w));
}

// Needs a pending command buffer, which both callers get from PendingCommands first. The staging
// rings are told of the submission so that their next range starts in a fresh buffer. Returns null
// when the submission gives no fence; the waiting functions then wait for the whole device
// instead.
SDL_GPUFence *submit_pending_with_fence() {
    record_upload_run();
    SDL_GPUCommandBuffer *commands = pending_cmd;
    pending_cmd = nullptr;
    StagingCommandsSubmitted();
    SDL_GPUFence *fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    if (!fence) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_SubmitGPUCommandBufferAndAcquireFence: %s", SDL_GetError());
    }
    return fence;
}

// Takes the fence over and nulls the caller's pointer. Without a fence there is nothing specific
// to wait on, so it waits until the device is idle.
void wait_for(SDL_GPUFence *&fence) {
    if (fence) {
        SDL_WaitForGPUFences(device(), true, &fence, 1);
        SDL_ReleaseGPUFence(device(), fence);
        fence = nullptr;
    } else {
        SDL_WaitForGPUIdle(device());
    }
}

void wait_for_readbacks() {
    // Some download has no fence of its own, and only an idle device shows that it has ended.
    if (n_readback_fences < n_readbacks) {
        SDL_WaitForGPUIdle(device());
    }
    if (n_readback_fences > 0) {
        SDL_WaitForGPUFences(device(), true, readback_fences.data(), static_cast<Uint32>(n_readback_fences));
    }
    release_readback_fences();
}

// Copied by bytes, so the caller's pixel buffer need not be aligned to two bytes.
uint16_t read_u16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void write_u16(uint8_t *p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

// The pass must be open, and both textures must hold the region. The destination is not cycled, so
// the pixels around the copied rectangle survive.
void CopyTextureRegion(SDL_GPUCopyPass *pass, SDL_GPUTexture *from, int fx, int fy, SDL_GPUTexture *to, int tx, int ty,
                       int w, int h) {
    const SDL_GPUTextureLocation source{from, 0, 0, static_cast<Uint32>(fx), static_cast<Uint32>(fy), 0};
    const SDL_GPUTextureLocation destination{to, 0, 0, static_cast<Uint32>(tx), static_cast<Uint32>(ty), 0};
    SDL_CopyGPUTextureToTexture(pass, &source, &destination, static_cast<Uint32>(w), static_cast<Uint32>(h), 1, false);
}

bool PlatformRunning() { return psrt_platform.sdl3_window && psrt_platform.is_platform_init_successful; }

// Right and bottom edges are exclusive: {0,0,16,16} and {8,8,16,16} give {8,8,8,8}, while
// rectangles that only touch have x1 == x0 or y1 == y0 and give the empty one.
VramRect VramRect::intersected(const VramRect &o) const {
    const int x0 = std::max(x, o.x);
    const int y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w);
    const int y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

VramRect VramRect::clipped_to_vram() const { return intersected({0, 0, kWidth, kHeight}); }

// The smallest rectangle around both. Empty ones are passed over, since their position would
// otherwise stretch the result to a place where nothing lies.
VramRect VramRect::united(const VramRect &o) const {
    if (empty()) {
        return o;
    }
    if (o.empty()) {
        return *this;
    }
    const int x0 = std::min(x, o.x);
    const int y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w);
    const int y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_GPUCommandBuffer *PendingCommands() {
    record_upload_run();
    return acquire_commands();
}

// The caller now owns the buffer and has to submit it. The staging rings count it as submitted
// already, so later transfers leave the ranges it reads alone.
SDL_GPUCommandBuffer *TakePendingCommands() {
    SDL_GPUCommandBuffer *commands = PendingCommands();
    pending_cmd = nullptr;
    StagingCommandsSubmitted();
    return commands;
}

uint32_t InternalRes() { return internal_res; }
SDL_GPUTexture *ScaledVram() { return scaled_vram_render; }
SDL_GPUTexture *DrawingVram() {
    return internal_res >= 2 && scaled_vram_render ? scaled_vram_render : gpu().vram_render;
}

void ApplyPendingInternalRes() {
    if (!PlatformRunning()) {
        return;
    }
    // Worked out again on every call, so automatic mode follows changes of the window or the
    // layout.
    if (internal_res_auto) {
        set_internal_res = automatic_internal_res();
    }
    uint32_t n = set_internal_res;
    if (n == internal_res) {
        return;
    }
    // 16384 / 1024 = 16, the largest factor whose texture stays within the width limit.
    const uint32_t widest = kMaxTextureWidth / kVramWidth;
    if (n > widest) {
        const uint32_t lowered = n - (n - widest);
        PSRT_LOG(LOG_LEVEL_W, "internal resolution %ux exceeds max texture size, fallback to internal resolution %ux",
                 n, lowered);
        n = lowered;
        if (n == internal_res) {
            return;
        }
    }
    // Queued primitives were prepared for the texture and factor still in force, so they are drawn
    // before either changes.
    Draw_FlushBuffer();
    // Uploads waiting to be recorded refresh the high-resolution copy they were made for.
    record_upload_run();
    if (n >= 2) {
        release_scaled();
        scaled_vram_render = create_scaled(n);
        if (!scaled_vram_render) {
            PSRT_LOG(LOG_LEVEL_E, "scaled VRAM texture creation failed (%ux): %s", n, SDL_GetError());
            // Falls back to native drawing and also turns automatic mode off; otherwise each later
            // call would try the failed creation again.
            set_internal_res = 1;
            internal_res_auto = false;
            n = 1;
        } else if (SDL_GPUCommandBuffer *commands = PendingCommands()) {
            const VramRect whole{0, 0, kWidth, kHeight};
            // The new texture starts undefined, so it is filled from native video memory. The blit
            // covers all of it, which is why the old contents need not be loaded.
            blit(commands, gpu().vram_render, whole, scaled_vram_render, whole.scaled(static_cast<int>(n)),
                 SDL_GPU_LOADOP_DONT_CARE);
        }
    } else {
        release_scaled();
    }
    // Changed only after the flush and the recorded run above, because SyncNativeVramToScaled
    // scales by this value and had to match the old texture until then.
    internal_res = n;
    RederiveScissor();
    PSRT_LOG(LOG_LEVEL_I, "internal resolution set to %ux (%ux%u)", n, kVramWidth * n, kVramHeight * n);
}

}  // namespace psrt::renderer

using namespace psrt::renderer;

uint32_t Psrt_VideoGetInternalResolution() { return internal_res; }

// 0 selects automatic mode and 1 to 8 a fixed factor; more is refused with -1 and leaves the
// settings as they were. Before the platform is up the request is only stored, for a later
// ApplyPendingInternalRes.
int Psrt_VideoSetInternalResolution(uint32_t multiplier) {
    if (multiplier > kMaxMultiplier) {
        PSRT_LOG(LOG_LEVEL_W, "internal resolution %ux exceeds maximum value of %ux", multiplier, kMaxMultiplier);
        return -1;
    }
    internal_res_auto = multiplier == 0;
    if (multiplier != 0) {
        set_internal_res = multiplier;
    }
    if (PlatformRunning()) {
        ApplyPendingInternalRes();
    }
    return 0;
}

namespace psrt::renderer {

// Parts outside video memory are cut off first, and a rectangle wholly outside leaves no trace.
void MarkVramDirty(const VramRect &rect) {
    const VramRect clipped = rect.clipped_to_vram();
    if (!clipped.empty()) {
        NoteVramChanged(clipped);
        vram_dirty = vram_dirty.united(clipped);
    }
}

VramRect TakeVramDirty() {
    const VramRect dirty = vram_dirty;
    vram_dirty = {};
    return dirty;
}

// Replaces drawn high-resolution detail with enlarged native pixels: at 4x, {64,0,32,32} covers
// {256,0,128,128}. Does nothing at 1x, and must not be called inside an open pass.
void SyncNativeVramToScaled(const VramRect &rect) {
    const VramRect clipped = rect.clipped_to_vram();
    if (internal_res < 2 || !scaled_vram_render || clipped.empty()) {
        return;
    }
    if (SDL_GPUCommandBuffer *commands = PendingCommands()) {
        blit(commands, gpu().vram_render, clipped, scaled_vram_render, clipped.scaled(static_cast<int>(internal_res)),
             SDL_GPU_LOADOP_LOAD);
    }
}

void BlitNearest(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source, const VramRect &from,
                 SDL_GPUTexture *destination, const VramRect &to) {
    blit(commands, source, from, destination, to, SDL_GPU_LOADOP_LOAD);
}

// Draws the rectangle as four vertices instead of clearing, since a load-op clear would wipe the
// whole target. `target_w` and `target_h` are the size of `target` in pixels, which the
// coordinates are scaled by.
void FillRect(SDL_GPUTexture *target, int target_w, int target_h, const VramRect &rect, uint8_t r, uint8_t g,
              uint8_t b) {
    if (rect.empty()) {
        return;
    }
    SDL_GPUCommandBuffer *commands = PendingCommands();
    VertexRange range;
    if (!commands || !MapVertexStaging(4, 0, range)) {
        return;
    }
    for (int corner = 0; corner < 4; ++corner) {
        PsxVertex v{};
        // Bit 0 of `corner` picks the right edge and bit 1 the bottom one, giving top left, top
        // right, bottom left, bottom right. Vertex coordinates are 16-bit, so far-off edges are
        // clamped instead of wrapping round.
        v.x = static_cast<int16_t>(std::clamp(rect.x + ((corner & 1) ? rect.w : 0), INT16_MIN, INT16_MAX));
        v.y = static_cast<int16_t>(std::clamp(rect.y + ((corner & 2) ? rect.h : 0), INT16_MIN, INT16_MAX));
        v.r = r;
        v.g = g;
        v.b = b;
        v.a = 0;  // a fill clears the mask bit
        range.vertices[corner] = v;
    }
    UnmapVertexStaging();

    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    UploadVertexRange(copy, range);
    SDL_EndGPUCopyPass(copy);

    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    colour.load_op = SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, gpu().pipe_clear);
    // Bound at the start of the buffer; `range.first_vertex` in the draw call picks out this
    // fill's own four vertices.
    const SDL_GPUBufferBinding binding{gpu().vbuf, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
    // Target pixels to normalised device coordinates, y downwards.
    const float transform[4] = {2.0f / static_cast<float>(target_w), -2.0f / static_cast<float>(target_h), -1.0f,
                                1.0f};
    // For a 1024 x 512 target, x from 0 to 1024 becomes -1 to 1 and y from 0 to 512 becomes 1 to
    // -1.
    SDL_PushGPUVertexUniformData(commands, 0, transform, sizeof transform);
    SDL_DrawGPUPrimitives(pass, 4, 1, range.first_vertex, 0);
    SDL_EndGPURenderPass(pass);
}

// Gives the place to write `texels` RGBA texels to, or null when the staging buffer cannot be
// mapped. The order is StageImage, write, UnmapStagedImage, then any number of UploadImage calls,
// which read this image until the next StageImage.
uint8_t *StageImage(uint32_t texels) {
    // 16,384 texels is a 128 x 128 image; one texel more goes to the staging buffer.
    staged_small = texels <= kSmallImageTexels;
    if (staged_small) {
        return reinterpret_cast<uint8_t *>(small_image.data());
    }
    // The run is staged when it is recorded, which must not cycle the buffer under this image.
    record_upload_run();
    return MapTexelStaging(texels * kBytesPerTexel, staged_offset);
}

void UnmapStagedImage() {
    if (!staged_small) {
        UnmapTexelStaging();
    }
}

// Copies a w x h part of the staged image, starting at (sx, sy) in rows of `pitch` texels, to (x,
// y) of `texture`. A small image that fits joins or starts a run and is recorded later; anything
// else is recorded now.
void UploadImage(SDL_GPUTexture *texture, int x, int y, int pitch, int sx, int sy, int w, int h) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const VramRect to{x, y, w, h};
    const bool fits_the_run = x >= 0 && y >= 0 && x + w <= kRunWidth && y + h <= kRunHeight;
    if (!staged_small || !fits_the_run) {
        // The waiting run is older than this image, so it goes first; where the two overlap, the
        // later upload has to win.
        record_upload_run();
        SDL_GPUCommandBuffer *commands = acquire_commands();
        if (!commands) {
            return;
        }
        if (staged_small) {
            // Past what the run can hold: staged on its own.
            uint32_t offset = 0;
            uint8_t *staging = MapTexelStaging(static_cast<uint32_t>(w * h) * kBytesPerTexel, offset);
            if (!staging) {
                return;
            }
            for (int row = 0; row < h; ++row) {
                std::memcpy(staging + static_cast<size_t>(row * w) * kBytesPerTexel,
                            &small_image[static_cast<size_t>((sy + row) * pitch + sx)],
                            static_cast<size_t>(w) * kBytesPerTexel);
            }
            UnmapTexelStaging();
            record_copy(commands, texture, to, offset, static_cast<uint32_t>(w));
        } else {
            // The part is addressed inside the staged image without copying it again: with a pitch
            // of 256, part (16, 2) starts 2 * 256 + 16 = 528 texels, or 2,112 bytes, after the
            // image.
            record_copy(commands, texture, to, staged_offset + static_cast<uint32_t>(sy * pitch + sx) * kBytesPerTexel,
                        static_cast<uint32_t>(pitch));
        }
        return;
    }
    if (continues(pending_run, texture, to)) {
        pending_run.to = pending_run.to.united(to);
    } else {
        // The old run has to be recorded before the copy below, which may overwrite its texels in
        // `run_texels`.
        record_upload_run();
        pending_run = {texture, to};
    }
    for (int row = 0; row < h; ++row) {
        std::memcpy(&run_texels[static_cast<size_t>(y + row) * kRunWidth + static_cast<size_t>(x)],
                    &small_image[static_cast<size_t>((sy + row) * pitch + sx)], static_cast<size_t>(w) * kBytesPerTexel);
    }
}

void Draw_LoadImage(const RECT &rect, const void *pixels) {
    const VramRect whole{rect.x, rect.y, rect.w, rect.h};
    if (whole.empty()) {
        return;
    }
    if (int64_t{whole.w} * whole.h > kUploadPixels) {
        PSRT_LOG(LOG_LEVEL_W, "rect (%d,%d %dx%d) is too large, skipping upload", whole.x, whole.y, whole.w, whole.h);
        return;
    }
    if (!InitPlatform()) {
        return;
    }
    // Primitives queued before the upload are drawn before it.
    Draw_FlushBuffer();
    const VideoLayout layout = ResolveVideoLayout();
    const VramRect inside = whole.clipped_to_vram();
    if (!layout.native) {
        SyncAllCanvases(true);
        if (inside.x != whole.x || inside.y != whole.y || inside.w != whole.w || inside.h != whole.h) {
            PSRT_LOG(LOG_LEVEL_W, "rect (%d,%d %dx%d) is out of bound %dx%d, clamping upload", whole.x, whole.y,
                     whole.w, whole.h, kWidth, kHeight);
        }
    }
    const int64_t count = int64_t{whole.w} * whole.h;
    // The whole picture is staged, including what lies outside video memory, because a canvas may
    // take more of it than video memory does.
    uint8_t *staging = StageImage(static_cast<uint32_t>(count));
    if (!staging) {
        return;
    }
    const auto *words = static_cast<const uint8_t *>(pixels);
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t texel = EncodeRgba(read_u16(words + 2 * i));
        std::memcpy(staging + kBytesPerTexel * i, &texel, sizeof texel);
    }
    UnmapStagedImage();
    // Recording the upload also refreshes the high-resolution copy of the region.
    const auto to_vram = [&](const VramRect &part) {
        if (!part.empty()) {
            // The part's offset from the whole picture is where its texels start: a picture at x =
            // -8 clipped to x = 0 is read from column 8.
            UploadImage(gpu().vram_render, part.x, part.y, whole.w, part.x - whole.x, part.y - whole.y, part.w,
                        part.h);
            MarkVramDirty(part);
        }
    };
    if (!layout.native) {
        to_vram(inside);
        return;
    }
    // A picture for the framebuffer being drawn stays inside it in video memory and reaches its canvas whole.
    const DrawPoint area = DrawingAreaStart();
    const int fb = FramebufferAt(area.x, area.y, true);
    if (fb >= 0 && whole.meets(FramebufferRect(fb))) {
        to_vram(inside.intersected(FramebufferRect(fb)));
        if (PrepareCanvas(layout, fb)) {
            CanvasUploadImage(fb, whole);
        }
        return;
    }
    to_vram(inside);
    UploadToCanvases(layout, whole);
}

// Starts a download and returns without waiting; the pixels reach the caller's buffer at the next
// Draw_ExequeSync. An out-of-bounds rectangle is refused, not clamped, and its buffer stays
// untouched.
void Draw_StoreImage(const RECT &rect, void *pixels) {
    const int x = rect.x;
    const int y = rect.y;
    const int w = rect.w;
    const int h = rect.h;
    if (w == 0 || h == 0) {
        return;
    }
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > kWidth || y + h > kHeight) {
        PSRT_LOG(LOG_LEVEL_W, "rect (%d,%d %dx%d) is out of bound %dx%d, skipping download", x, y, w, h, kWidth,
                 kHeight);
        return;
    }
    if (!have_vram()) {
        return;
    }
    const uint32_t bytes = static_cast<uint32_t>(w * h) * kBytesPerTexel;
    // When the list or the download buffer is full, the earlier downloads are delivered first,
    // which empties both. Any rectangle accepted above then fits.
    if (n_readbacks == kMaxReadbacks || readback_used + bytes > kTextureTransferBytes) {
        Draw_ExequeSync();
    }
    Draw_FlushBuffer();
    // The game reads what it drew, also into a canvas.
    SyncCanvasesMeeting({x, y, w, h});
    SDL_GPUCommandBuffer *commands = PendingCommands();
    if (!commands) {
        return;
    }
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureRegion source = region_of(gpu().vram_render, x, y, w, h);
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = gpu().tex_download_transfer;
    destination.offset = readback_used;
    destination.pixels_per_row = static_cast<Uint32>(w);
    SDL_DownloadFromGPUTexture(copy, &source, &destination);
    SDL_EndGPUCopyPass(copy);

    // Submitted at once, so the GPU can work on the download before anyone waits for it.
    if (SDL_GPUFence *fence = submit_pending_with_fence()) {
        readback_fences[n_readback_fences++] = fence;
    }
    readbacks[n_readbacks++] = {readback_used, w, h, pixels};
    // A 30 x 20 image takes 2,400 bytes and moves the next offset on by 2,560.
    readback_used += (bytes + kReadbackAlign - 1) / kReadbackAlign * kReadbackAlign;
}

void Draw_ExequeSync() {
    if (n_readbacks == 0) {
        return;
    }
    wait_for_readbacks();
    SDL_GPUTransferBuffer *buffer = gpu().tex_download_transfer;
    // Not cycled: a fresh backing buffer would not hold the downloaded pixels. If mapping fails,
    // the destinations keep what they had and the downloads are forgotten.
    const auto *mapped = static_cast<const uint8_t *>(SDL_MapGPUTransferBuffer(device(), buffer, false));
    if (!mapped) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_MapGPUTransferBuffer: %s", SDL_GetError());
    } else {
        for (int i = 0; i < n_readbacks; ++i) {
            const Readback &r = readbacks[i];
            auto *dst = static_cast<uint8_t *>(r.dst);
            const int64_t count = int64_t{r.w} * r.h;
            for (int64_t p = 0; p < count; ++p) {
                uint32_t rgba;
                std::memcpy(&rgba, mapped + r.offset + kBytesPerTexel * p, sizeof rgba);
                write_u16(dst + 2 * p, DecodeRgba(rgba));
            }
        }
        SDL_UnmapGPUTransferBuffer(device(), buffer);
    }
    n_readbacks = 0;
    readback_used = 0;
}

void Draw_MoveImage(const RECT &rect, int x, int y) {
    if (x == rect.x && y == rect.y) {
        return;
    }
    Draw_FlushBuffer();
    const int sx = std::clamp<int>(rect.x, 0, kWidth - 1);
    const int sy = std::clamp<int>(rect.y, 0, kHeight - 1);
    const int sw = std::clamp<int>(rect.w, 0, kWidth - sx);
    const int sh = std::clamp<int>(rect.h, 0, kHeight - sy);
    const int dx = std::clamp(x, 0, kWidth - 1);
    const int dy = std::clamp(y, 0, kHeight - 1);
    // The size is cut at the right and bottom edges of both places: 64 wide from x = 1000 leaves
    // 24, and a destination at x = 1010 leaves 14.
    const int w = std::min(sw, kWidth - dx);
    const int h = std::min(sh, kHeight - dy);
    if (sx != rect.x || sy != rect.y || w != rect.w || h != rect.h || dx != x || dy != y) {
        PSRT_LOG(LOG_LEVEL_W, "params out of bounds: src=(%d,%d,%d,%d)->(%d,%d,%d,%d) dst=(%d,%d)->(%d,%d)", rect.x,
                 rect.y, rect.w, rect.h, sx, sy, w, h, x, y, dx, dy);
    }
    if (w == 0 || h == 0) {
        PSRT_LOG(LOG_LEVEL_W, "nothing to copy");
        return;
    }
    const VramRect source{sx, sy, w, h};
    const VramRect destination{dx, dy, w, h};
    const VideoLayout layout = ResolveVideoLayout();
    if (layout.native) {
        SyncCanvasesMeeting(source);
    } else {
        SyncAllCanvases(true);
    }
    SDL_GPUCommandBuffer *commands = have_vram() ? PendingCommands() : nullptr;
    if (!commands) {
        return;
    }
    SDL_GPUTexture *native = gpu().vram_render;
    SDL_GPUTexture *sampled = gpu().vram_sample;
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    if (source.meets(destination)) {
        // Top row first whatever the direction: a row below an overlapping source reads rows already moved.
        // Each row passes through the sampled copy, since one GPU copy may not read what it writes.
        for (int row = 0; row < h; ++row) {
            // Moving a block down by one row therefore repeats its top row: row 0 lands on row 1,
            // which is then read as the source for row 2.
            CopyTextureRegion(copy, native, sx, sy + row, sampled, sx, sy + row, w, 1);
            CopyTextureRegion(copy, sampled, sx, sy + row, native, dx, dy + row, w, 1);
        }
    } else {
        // The source passes through the sampled copy at its own coordinates, so that copy ends up
        // matching native video memory there.
        CopyTextureRegion(copy, native, sx, sy, sampled, sx, sy, w, h);
        CopyTextureRegion(copy, sampled, sx, sy, native, dx, dy, w, h);
    }
    SDL_EndGPUCopyPass(copy);
    // Only the destination changed. The scaled copy is refreshed after the copy pass has ended,
    // because that records a blit.
    MarkVramDirty(destination);
    SyncNativeVramToScaled(destination);
    if (layout.native) {
        CopyVramToCanvases(layout, destination);
    }
}

void Draw_ClearImage(const RECT &rect, uint8_t r, uint8_t g, uint8_t b) {
    if (rect.w == 0 || rect.h == 0) {
        return;
    }
    if (!InitPlatform()) {
        return;
    }
    // Primitives queued before the fill are drawn before it.
    Draw_FlushBuffer();
    const VideoLayout layout = ResolveVideoLayout();
    if (!layout.native) {
        SyncAllCanvases(true);
    }
    const VramRect area{rect.x, rect.y, rect.w, rect.h};
    // Cut to 5 bits and expanded again, so a filled pixel equals a loaded one of the same console
    // colour: 200 becomes 25 and then 206.
    const uint8_t r5 = ExpandChannel(r >> 3);
    const uint8_t g5 = ExpandChannel(g >> 3);
    const uint8_t b5 = ExpandChannel(b >> 3);
    FillRect(gpu().vram_render, kWidth, kHeight, area, r5, g5, b5);
    MarkVramDirty(area);
    SyncNativeVramToScaled(area);
    if (layout.native) {
        FillCanvases(layout, area, r5, g5, b5);
    }
}

// Waits for the GPU and returns w * h tightly packed RGB triples, to be released with std::free,
// or null on failure. The region must lie inside `texture`, as only negative origins and empty
// sizes are caught here.
uint8_t *AllocRgb888Region(SDL_GPUTexture *texture, int x, int y, int w, int h) {
    if (!have_vram()) {
        PSRT_LOG(LOG_LEVEL_E, "GPU device not initialized");
        return nullptr;
    }
    if (!texture || x < 0 || y < 0 || w <= 0 || h <= 0) {
        return nullptr;
    }
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto *rgb = static_cast<uint8_t *>(std::malloc(pixels * 3));
    if (!rgb) {
        return nullptr;
    }
    // This download is written at offset 0 of the shared buffer, so the pixels of earlier ones are
    // delivered before they are overwritten.
    Draw_ExequeSync();
    SDL_GPUCommandBuffer *commands = PendingCommands();
    if (!commands) {
        std::free(rgb);
        return nullptr;
    }
    SDL_GPUTransferBuffer *transfer = gpu().tex_download_transfer;
    SDL_GPUTransferBuffer *temporary = nullptr;
    // A region of a large texture can exceed the shared buffer's 524,288 texels; it then gets a
    // buffer of its own, released before returning.
    if (pixels * kBytesPerTexel > kTextureTransferBytes) {
        SDL_GPUTransferBufferCreateInfo info{};
        info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
        info.size = static_cast<Uint32>(pixels * kBytesPerTexel);
        temporary = SDL_CreateGPUTransferBuffer(device(), &info);
        if (!temporary) {
            PSRT_LOG(LOG_LEVEL_E, "SDL_CreateGPUTransferBuffer: %s", SDL_GetError());
            std::free(rgb);
            return nullptr;
        }
        transfer = temporary;
    }
    SDL_GPUCopyPass *copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureRegion source = region_of(texture, x, y, w, h);
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = transfer;
    destination.pixels_per_row = static_cast<Uint32>(w);
    SDL_DownloadFromGPUTexture(copy, &source, &destination);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence *fence = submit_pending_with_fence();
    wait_for(fence);

    const auto *mapped = static_cast<const uint8_t *>(SDL_MapGPUTransferBuffer(device(), transfer, false));
    if (!mapped) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_MapGPUTransferBuffer: %s", SDL_GetError());
        std::free(rgb);
        rgb = nullptr;
    } else {
        for (size_t p = 0; p < pixels; ++p) {
            // Takes the first three bytes of each texel and drops the alpha.
            std::memcpy(rgb + 3 * p, mapped + kBytesPerTexel * p, 3);
        }
        SDL_UnmapGPUTransferBuffer(device(), transfer);
    }
    if (temporary) {
        SDL_ReleaseGPUTransferBuffer(device(), temporary);
    }
    return rgb;
}

// Reads video memory as packed 24-bit pixels, three bytes each across 16-bit words, with x counted
// in words and w in pixels. The result is released with std::free; parts outside video memory stay
// zero, that is black.
uint8_t *AllocRgb24Region(int x, int y, int w, int h) {
    if (h < 1 || h > kHeight || w < 1 || w > kWidth) {
        return nullptr;
    }
    const size_t row_bytes = static_cast<size_t>(w) * 3;
    auto *rgb = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(h), row_bytes));
    if (!rgb || y <= -h || y >= kHeight || x < 0 || x >= kWidth) {
        return rgb;
    }
    const int first = std::max(y, 0);
    const int last = std::min(y + h, kHeight);
    // Five pixels are 15 bytes and need 8 words. The row stops at the right edge: 320 pixels from
    // x = 1000 find only 24 words, which fill 16 pixels.
    const int words = std::min((3 * w + 1) / 2, kWidth - x);
    const size_t words_bytes = static_cast<size_t>(words) * 2;
    // An odd number of bytes leaves half a word over, which must not run into the next output row.
    const size_t copied = std::min(words_bytes, row_bytes);
    auto *rows = static_cast<uint8_t *>(std::malloc(words_bytes * static_cast<size_t>(last - first)));
    if (!rows) {
        std::free(rgb);
        return nullptr;
    }
    const RECT area{static_cast<int16_t>(x), static_cast<int16_t>(first), static_cast<int16_t>(words),
                    static_cast<int16_t>(last - first)};
    StoreImage(&area, rows);
    // `rows` is read only after this sync, since storing an image merely starts the download.
    DrawSync(0);
    for (int row = first; row < last; ++row) {
        const uint8_t *from = rows + static_cast<size_t>(row - first) * words_bytes;
        // Output rows count from the requested y: with y = -10, video memory row 0 goes to output
        // row 10.
        std::memcpy(rgb + static_cast<size_t>(row - y) * row_bytes, from, copied);
    }
    std::free(rows);
    return rgb;
}

}  // namespace psrt::renderer

void psrt::renderer::ReleaseVideoMemory() {
    Draw_ResetBuffer();
    if (device()) {
        // Downloads still under way are delivered to their callers' buffers before the device
        // goes.
        Draw_ExequeSync();
        record_upload_run();
        if (pending_cmd) {
            // SDL wants every acquired command buffer submitted or cancelled, so what was recorded
            // is sent off before the textures are released.
            SDL_SubmitGPUCommandBuffer(pending_cmd);
            pending_cmd = nullptr;
        }
        release_readback_fences();
        release_scaled();
    }
    ReleaseDisplayCanvases();
    pending_run = {};
    ResetStaging();
    n_readbacks = 0;
    readback_used = 0;
    vram_dirty = {};
    // Only the factor in force goes back to 1. `set_internal_res` and the automatic mode stay, so
    // ApplyPendingInternalRes can bring the chosen resolution back after a restart.
    internal_res = 1;
}
