// The fading afterimages.
#include "game/src/overlays/field/render/fade_prims.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>

namespace {

// The red level a quad arrives with sets how long it lasts: 40 is drawn at 24, 8 and 0, and the
// slot is then free.
constexpr uint8_t kFadeStep = 16;
constexpr uint8_t kSemiTransparentCode = 0x02;

// The scroll word packs x in its low half and y in its high half; the casts restore the sign, so
// 0xFFFF reads as -1.
int16_t scroll_x() { return static_cast<int16_t>(g_field_screen_scroll & 0xFFFF); }
int16_t scroll_y() { return static_cast<int16_t>(g_field_screen_scroll >> 16); }

}  // namespace

void field_clear_fade_prims() {
    for (POLY_FT4 &slot : g_field_fade_prims) {
        // Clearing red is enough, because it alone marks a slot live; the stale rest is
        // overwritten by the next copy.
        slot.r0 = 0;
    }
}

void field_add_fade_prim(void *primitive, int32_t entry) {
    for (int i = 0; i < kFieldFadePrims; ++i) {
        if (g_field_fade_prims[i].r0 == 0) {
            // A whole POLY_FT4 is read from the pointer. A quad whose red is 0 leaves the slot
            // free and is not drawn.
            std::memcpy(&g_field_fade_prims[i], primitive, sizeof(POLY_FT4));
            // The entry comes from the caller's layout: kept within the ordering table.
            g_field_fade_prim_depths[i] = static_cast<uint16_t>(std::clamp(entry, 0, kFieldOrderingTableEntries - 1));
            return;
        }
    }
}

void field_draw_fade_prims(FieldRenderHalf *render) {
    uint8_t *cursor = render->primitive_cursor;
    const int16_t dx = scroll_x();
    const int16_t dy = scroll_y();
    for (int i = 0; i < kFieldFadePrims; ++i) {
        POLY_FT4 &slot = g_field_fade_prims[i];
        if (slot.r0 == 0) {
            continue;
        }
        // Below 16 the subtraction would wrap in the byte (8 would become 248), so the level stops
        // at 0.
        const uint8_t level = slot.r0 < kFadeStep ? 0 : static_cast<uint8_t>(slot.r0 - kFadeStep);
        // Green and blue take red's level, so a tinted quad turns grey on its first draw.
        slot.r0 = slot.g0 = slot.b0 = level;
        slot.code |= kSemiTransparentCode;
        // The scroll adds up in the slot itself, and before the room check, so a quad that finds
        // no room still moves and darkens.
        for (int16_t *x : {&slot.x0, &slot.x1, &slot.x2, &slot.x3}) *x = static_cast<int16_t>(*x + dx);
        for (int16_t *y : {&slot.y0, &slot.y1, &slot.y2, &slot.y3}) *y = static_cast<int16_t>(*y + dy);
        if (!field_primitive_fits(cursor, sizeof(POLY_FT4))) {
            continue;
        }
        // The list gets its own copy: the link is written into the copy's tag, and the slot stays
        // free to change next frame.
        std::memcpy(cursor, &slot, sizeof(POLY_FT4));
        field_link_primitive(&render->ordering_table[g_field_fade_prim_depths[i]], cursor);
        cursor += sizeof(POLY_FT4);
    }
    render->primitive_cursor = cursor;
}
