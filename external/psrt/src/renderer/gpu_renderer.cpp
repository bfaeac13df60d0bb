// The renderer the command decoder drives when the platform's GPU is up: drawing state and primitives go
// to the batch, image operations to video memory, display commands to the display state.

#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/display.h"
#include "renderer/hd_textures.h"
#include "renderer/platform_hooks.h"
#include "renderer/vram.h"

using namespace psrt::renderer;

namespace {

// Connects the command decoder's renderer interface to the free functions that do the work,
// keeping no state of its own. Each override forwards its arguments unchanged to the matching
// Draw_ function, so state lives in the batch, video memory and display code. One static instance
// is installed when the platform starts and removed when it stops, unless another renderer is in
// place, which then stays. A platform reset leaves the installed renderer alone.
class GpuRenderer final : public PsrtRenderer {
public:
    void ResetBuffer() override { Draw_ResetBuffer(); }
    void FlushBuffer() override { Draw_FlushBuffer(); }
    void PushPrim(const uint64_t *entries, int count) override { Draw_PushPrim(entries, count); }

    void SetTexpageMode(uint32_t word) override { Draw_SetTexpageMode(word); }
    void SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y) override {
        Draw_SetTextureWindow(mask_x, mask_y, off_x, off_y);
    }
    void SetMask(uint32_t set, uint32_t check) override { Draw_SetMask(set, check); }
    void SetAreaStart(int x, int y) override { Draw_SetAreaStart(x, y); }
    void SetAreaEnd(int x, int y) override { Draw_SetAreaEnd(x, y); }
    void SetOffset(int x, int y) override { Draw_SetOffset(x, y); }
    int SetHorizontalGrid(int source_width, int target_width) override {
        return Draw_SetHorizontalGrid(source_width, target_width);
    }

    void LoadImage(const RECT &rect, const void *pixels) override { Draw_LoadImage(rect, pixels); }
    void StoreImage(const RECT &rect, void *pixels) override { Draw_StoreImage(rect, pixels); }
    void ExequeSync() override { Draw_ExequeSync(); }
    void MoveImage(const RECT &rect, int x, int y) override { Draw_MoveImage(rect, x, y); }
    void ClearImage(const RECT &rect, uint8_t r, uint8_t g, uint8_t b) override { Draw_ClearImage(rect, r, g, b); }

    void Reset() override { Draw_Reset(); }
    void DisplayEnable(int on) override { Draw_DisplayEnable(on); }
    void DisplayArea(int x, int y) override { Draw_DisplayArea(x, y); }
    void DisplayHorizontalRange(int start, int end) override { Draw_DisplayHorizontalRange(start, end); }
    void DisplayVerticalRange(int start, int end) override { Draw_DisplayVerticalRange(start, end); }
    void SetDisplayMode(uint32_t mode) override { Draw_SetDisplayMode(mode); }
};

// The single instance; its address tells RendererPlatformStopping whether the installed renderer
// is this one.
GpuRenderer platform_renderer;

}  // namespace

PsrtRenderer &Psrt_GpuPlatformRenderer() { return platform_renderer; }

namespace psrt::renderer {

void RendererPlatformStarted() {
    ResetTexturePage();
    ClearHdPlaceholder();
    // A renderer installed by someone else (a test's recorder) stays.
    if (PsrtRenderer *previous = Psrt_GpuSetRenderer(&platform_renderer)) {
        Psrt_GpuSetRenderer(previous);
    }
}

void RendererPlatformStopping() {
    ReleaseVideoMemory();
    ReleaseHdTextures();
    // The same exchange with null: this renderer is left removed, while any other one found is
    // installed again.
    if (PsrtRenderer *previous = Psrt_GpuSetRenderer(nullptr); previous != &platform_renderer) {
        Psrt_GpuSetRenderer(previous);
    }
}

void RendererPlatformReset() {
    ResetTexturePage();
    // Releases the canvases without writing them back and forgets both framebuffers, so the next
    // display area command registers slot 0 afresh.
    ResetDisplay();
}

}  // namespace psrt::renderer
