#pragma once
// The frame record that the sub-screens with their own frame loop (the name entry, the ring menu, the
// encyclopedia) draw into: the field hands them its two frame halves, which they read as two of these
// records one after the other.

#include <cstddef>
#include <cstdint>

#include "game/src/main/field_loop.h"
#include "psrt/gpu_types.h"

struct RenderContext {
    static constexpr size_t kOrderingTableEntries = 16;
    static constexpr size_t kPacketWords = 6144;  // native 64-bit words

    OT_TYPE ot[kOrderingTableEntries];
    uint64_t packets[kPacketWords];
    uint8_t *prim_cursor;  // the next free byte of `packets`
    RECT clear;
    int32_t frame_parity;  // 0 the first record, 1 the second
    DISPENV display;
    DRAWENV draw;

    uint8_t *packets_begin() { return reinterpret_cast<uint8_t *>(packets); }
    const uint8_t *packets_end() const { return reinterpret_cast<const uint8_t *>(packets + kPacketWords); }
};
static_assert(sizeof(RenderContext::packets) == 49152);
// The two records lie where the field's two frame halves are.
static_assert(2 * sizeof(RenderContext) <= 2 * sizeof(FieldRenderHalf));
