// The sub-screens' texts and numbers through the HD text hook, falling back to the field's font.
#include "game/src/overlays/common/hd_text.h"

#include <cstdlib>

#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"

namespace {

constexpr uint8_t kNeutral = 128;
constexpr int32_t kAlignmentMask = 0x7F;

// The HD hook's sprite for the text, linked when the hook places it; null when the hook declines (or the
// sprite does not fit), and the caller draws the text itself.
uint8_t *hd_sprite(uint8_t *prim, const uint8_t *end, OT_TYPE *entry, const char *text, int32_t colour, int32_t x,
                   int32_t y, int32_t flags) {
    uint8_t *cursor = prim;
    SPRT *s = screen_take_packet<SPRT>(cursor, end);
    if (s == nullptr) {
        return nullptr;
    }
    SetSprt(s);
    s->r0 = s->g0 = s->b0 = kNeutral;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    int left = x;
    int width = 0;
    if (kesh_draw_text(reinterpret_cast<uint32_t *>(&s->r0), text, colour, x, y + kHdTextBaselineDrop,
                       flags & kAlignmentMask, &left, &width) == 0) {
        return nullptr;
    }
    s->x0 = static_cast<int16_t>(left);
    s->y0 = static_cast<int16_t>(y);
    AddPrim(entry, s);
    return cursor;
}

}  // namespace

void hd_text_decimal(char (&out)[kHdDecimalBytes], int32_t value) {
    // The magnitude in 64 bits, so that the most negative value has one too.
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
    char digits[kHdDecimalBytes];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int at = 0;
    if (value < 0) {
        out[at++] = '-';
    }
    while (n > 0) {
        out[at++] = digits[--n];
    }
    out[at] = 0;
}

uint8_t *hd_text_draw(uint8_t *prim, const uint8_t *end, OT_TYPE *entry, const uint8_t *text, int32_t colour,
                      int32_t x, int32_t y, int32_t flags) {
    if (kesh_draw_text_hd() != 0 && text != nullptr && text[0] != 0) {
        if (uint8_t *next = hd_sprite(prim, end, entry, reinterpret_cast<const char *>(text), colour, x, y, flags)) {
            return next;
        }
    }
    return field_draw_text(prim, entry, text, colour, x, y, flags);
}

uint8_t *hd_text_number(OT_TYPE *entry, uint8_t *prim, const uint8_t *end, int32_t value, int32_t colour, int32_t x,
                        int32_t y, int32_t flags) {
    if (kesh_draw_text_hd() == 0) {
        return field_draw_number(entry, prim, value, colour, x, y, flags);
    }
    char text[kHdDecimalBytes];
    hd_text_decimal(text, value);
    if (uint8_t *next = hd_sprite(prim, end, entry, text, colour, x, y, flags)) {
        return next;
    }
    return field_draw_text(prim, entry, reinterpret_cast<const uint8_t *>(text), colour, x, y, flags);
}
