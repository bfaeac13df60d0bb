#pragma once
// The primitive batch: console primitives become indexed triangles on the CPU and are drawn in one render
// pass when something forces the batch out. Game thread only.

#include <array>
#include <cstdint>

#include "renderer/vram.h"
#include "video/gpu_objects.h"

namespace psrt::renderer {

// One vertex as the GPU reads it (20 bytes).
struct PsxVertex {
    int16_t x, y;  // video-memory pixels before the drawing offset
    uint16_t u, v;
    uint16_t c;  // palette word (x / 16 in bits 0-5, y in bits 6-14), 0xFFFF without a palette
    uint16_t t;  // texture page in bits 0-8 plus the flags below
    uint8_t r, g, b, a;
    uint32_t twin;  // texture window bytes: AND u, AND v, OR u, OR v (low byte first)

    static constexpr uint16_t kPageMask = 0x01FF;
    static constexpr uint16_t kImageFlag = 0x0800;
    static constexpr uint16_t kHdFlag = 0x1000;
    static constexpr uint16_t kHalfPixelFlag = 0x2000;
    static constexpr uint16_t kDitherFlag = 0x4000;
    static constexpr uint16_t kUntexturedFlag = 0x8000;
    static constexpr uint16_t kNoPalette = 0xFFFF;
};
static_assert(sizeof(PsxVertex) == video::kVertexBytes);

// The fields of a texture-page word (bits 0-8).
struct TexturePage {
    uint32_t raw = 0;

    static constexpr uint32_t kBaseXMask = 0x00F;
    static constexpr uint32_t kBaseYBit = 0x010;
    static constexpr uint32_t kSemiModeMask = 0x060;
    static constexpr uint32_t kDepthMask = 0x180;

    int base_x() const { return static_cast<int>(raw & kBaseXMask) * 64; }
    int base_y() const { return static_cast<int>(raw & kBaseYBit) * 16; }
    uint32_t semi_mode() const { return (raw & kSemiModeMask) >> 5; }
    uint32_t depth() const { return (raw & kDepthMask) >> 7; }  // 0 4-bit, 1 8-bit, 2 and 3 15-bit
};

inline constexpr uint32_t kSemiSubtract = 2;
inline constexpr uint8_t kSemiAlpha = 128;
inline constexpr uint8_t kOpaqueAlpha = 255;

// What a flush hands to the GPU: the triangles and the drawing state they are drawn with.
struct BatchView {
    const PsxVertex *vertices;
    int n_vertices;
    const uint16_t *indices;
    int n_indices;
    bool samples_vram;  // a textured primitive is in the batch
    VramRect scissor;
    DrawPoint offset;
    int grid_source_width;
    int grid_target_width;
};

// One draw call of a flush: a stretch of the index buffer and the blend it is drawn with.
struct BatchDraw {
    int first_index;
    int index_count;
    video::PsrtBlendPipeline blend;
};
inline constexpr int kMaxBatchDraws = 2 * (video::kIndexCount / 3);
// Splits the triangles into draw calls: additive runs in one call each; subtractive runs in groups that
// never put two overlapping textured primitives into one call, each group drawn subtractively and, when
// textured, once more for its opaque texels. Returns the number of draws written.
int PlanBatchDraws(const BatchView &batch, std::array<BatchDraw, kMaxBatchDraws> &draws);

// Where a flushed batch goes: the platform's GPU, or, for measuring the CPU side, a sink that draws
// nothing. `ready` says whether there is something to draw on (drawing-area changes wait for it);
// `draw` answers false to keep the batch for the next flush.
struct BatchSink {
    bool (*ready)();
    bool (*draw)(const BatchView &batch);
};
// Null: the GPU. Returns the sink installed before.
const BatchSink *SetBatchSink(const BatchSink *sink);
// The GPU sink (batch_gpu.cpp).
extern const BatchSink kGpuBatchSink;

// Drawing-state commands.
void Draw_SetTexpageMode(uint32_t word);
void Draw_SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y);
void Draw_SetMask(uint32_t set, uint32_t check);
void Draw_SetAreaStart(int x, int y);
void Draw_SetAreaEnd(int x, int y);
void Draw_SetOffset(int x, int y);
int Draw_SetHorizontalGrid(int source_width, int target_width);
// The top-left corner the last area-start command gave.
DrawPoint DrawingAreaStart();
// Derives the scissor from the stored drawing area again, as an area-end command does.
void RederiveScissor();

// One whole primitive (codes 0x20-0x7F) of `available` entries, each one GPU word in its low half.
// Returns the entries it occupies.
int Draw_PushPrim(const uint64_t *entries, int available);
// One HD quad (psrt/hd_textures.h): four vertices of art with one colour, the page's bits 0-8 (the current
// page for a negative `tpage`) with `flags`, and `clut` as its palette word. It reads no video memory.
void Draw_PushHdQuad(const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags, int clut);
void Draw_FlushBuffer();
void Draw_ResetBuffer();

// Batches handed to the sink since start, for measurements.
uint64_t BatchFlushCount();
// Back to the start state: texture page 0 (platform reset).
void ResetTexturePage();

}  // namespace psrt::renderer
