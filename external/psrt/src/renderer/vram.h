#pragma once
// Video memory on the GPU as the rest of the renderer uses it: the pending command buffer, the internal
// resolution, the bookkeeping that keeps the sampled and the high-resolution copies in step with the
// native one, and the four image operations. Game thread only.

#include <SDL3/SDL_gpu.h>

#include <cstdint>

#include "psrt/gpu_types.h"

namespace psrt::renderer {

// A rectangle of video-memory pixels; empty when a side is not positive.
struct VramRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool meets(const VramRect &o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    VramRect clipped_to_vram() const;
    VramRect united(const VramRect &o) const;
    VramRect intersected(const VramRect &o) const;
    VramRect scaled(int n) const { return {x * n, y * n, w * n, h * n}; }
};

struct DrawPoint {
    int x = 0;
    int y = 0;

    bool operator==(const DrawPoint &) const = default;
};

// The window exists and the platform started.
bool PlatformRunning();

// The command buffer all drawing and transfers are recorded into until presentation or a download
// submits it. Acquired on first need; null (with an error logged) when none can be had.
SDL_GPUCommandBuffer *PendingCommands();
// Hands the pending command buffer over, acquiring one when none is pending; the caller submits it.
SDL_GPUCommandBuffer *TakePendingCommands();

// The applied multiplier, and the texture primitives are drawn into: the native video memory at 1x,
// its high-resolution copy from 2x.
uint32_t InternalRes();
SDL_GPUTexture *ScaledVram();
SDL_GPUTexture *DrawingVram();
// Applies a requested internal resolution; nothing unless the platform runs.
void ApplyPendingInternalRes();

void MarkVramDirty(const VramRect &rect);
// The region changed since the sampled copy was last refreshed, which is then empty again.
VramRect TakeVramDirty();
void SyncNativeVramToScaled(const VramRect &rect);
// One GPU copy inside a copy pass; source and destination must not overlap.
void CopyTextureRegion(SDL_GPUCopyPass *pass, SDL_GPUTexture *from, int fx, int fy, SDL_GPUTexture *to, int tx, int ty,
                       int w, int h);
void BlitNearest(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *source, const VramRect &from,
                 SDL_GPUTexture *destination, const VramRect &to);

// A solid rectangle with alpha 0 into a target whose logical size is target_w x target_h.
void FillRect(SDL_GPUTexture *target, int target_w, int target_h, const VramRect &rect, uint8_t r, uint8_t g,
              uint8_t b);
// Room for `texels` RGBA texels in the upload staging buffer, mapped: the image the next UploadImage calls
// read. Null with an error logged when the buffer cannot be mapped. Unmap it with UnmapStagedImage.
uint8_t *StageImage(uint32_t texels);
void UnmapStagedImage();
// A w x h block of the staged image (rows `pitch` pixels long, starting at pixel (sx, sy)) into the
// texture at (x, y). Small blocks that together fill a larger rectangle become one GPU copy, recorded
// before whatever records commands next. A block into the native video memory also refreshes its
// high-resolution copy.
void UploadImage(SDL_GPUTexture *texture, int x, int y, int pitch, int sx, int sy, int w, int h);

void Draw_LoadImage(const RECT &rect, const void *pixels);
void Draw_StoreImage(const RECT &rect, void *pixels);
void Draw_ExequeSync();
void Draw_MoveImage(const RECT &rect, int x, int y);
void Draw_ClearImage(const RECT &rect, uint8_t r, uint8_t g, uint8_t b);

// New w x h x 3 bytes of RGB (rows packed, top first) read from the texture, or null; free() them.
uint8_t *AllocRgb888Region(SDL_GPUTexture *texture, int x, int y, int w, int h);
// New w x h x 3 bytes of a 24-bit picture stored in video memory at (x, y), or null; free() them.
uint8_t *AllocRgb24Region(int x, int y, int w, int h);

// Before the platform's GPU objects go: downloads delivered, pending work submitted, the batch emptied,
// the high-resolution copy released and the multiplier back to 1.
void ReleaseVideoMemory();

}  // namespace psrt::renderer
