#pragma once
// What the command decoder drives: the renderer that owns video memory, the primitive batch and the
// display state. The decoder calls it on the game thread only, in the order the GPU commands were
// queued; until one is installed, decoded work goes nowhere.
//
// Ordering contract: work reaches the renderer in queue order, and the renderer keeps that order on
// screen. Primitives may wait in its batch, but every operation on video memory (LoadImage, StoreImage,
// MoveImage, ClearImage) acts after all primitives pushed before it, so a fill never overtakes drawing
// queued ahead of it. The decoder flushes the batch itself at the end of every queue execution and
// after a primitive sent on its own (DrawPrim).

#include <cstdint>

#include "psrt/gpu_types.h"

class PsrtRenderer {
public:
    virtual ~PsrtRenderer() = default;

    // The primitive batch. PushPrim gets exactly one whole primitive (command codes 0x20-0x7F): `count`
    // entries, as many as Psrt_GpuPrimitiveEntries gives for its first word, each one GPU word in its
    // low half.
    virtual void ResetBuffer() = 0;  // empties the batch without drawing
    virtual void FlushBuffer() = 0;  // draws and empties the batch
    virtual void PushPrim(const uint64_t *entries, int count) = 0;

    // Drawing state, from the 0xE1-0xE6 commands (fields already taken out of the words).
    virtual void SetTexpageMode(uint32_t word) = 0;  // the whole 0xE1 word: page bits 0-8, dither bit 9
    virtual void SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y) = 0;
    virtual void SetMask(uint32_t set, uint32_t check) = 0;
    virtual void SetAreaStart(int x, int y) = 0;
    virtual void SetAreaEnd(int x, int y) = 0;
    virtual void SetOffset(int x, int y) = 0;  // each sign-extended from 11 bits
    virtual int SetHorizontalGrid(int source_width, int target_width) = 0;  // 0, or -1 when either is 0

    // Video memory. Rectangles arrive as the game gave them; the renderer clamps. A download started
    // by StoreImage may complete late; ExequeSync completes every started one.
    virtual void LoadImage(const RECT &rect, const void *pixels) = 0;
    virtual void StoreImage(const RECT &rect, void *pixels) = 0;
    virtual void ExequeSync() = 0;
    virtual void MoveImage(const RECT &rect, int x, int y) = 0;
    virtual void ClearImage(const RECT &rect, uint8_t r, uint8_t g, uint8_t b) = 0;

    // Display state, from the display commands.
    virtual void Reset() = 0;
    virtual void DisplayEnable(int on) = 0;
    virtual void DisplayArea(int x, int y) = 0;
    virtual void DisplayHorizontalRange(int start, int end) = 0;
    virtual void DisplayVerticalRange(int start, int end) = 0;
    virtual void SetDisplayMode(uint32_t mode) = 0;  // the low 24 bits of the 0x08 display command
};

// Installs the renderer (null: none) and returns the one installed before.
PsrtRenderer *Psrt_GpuSetRenderer(PsrtRenderer *renderer);
