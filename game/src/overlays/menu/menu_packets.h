#pragma once
// What the menu's drawing files share: the packet area of the frame being built, every packet taken from it
// only while it fits.

#include <cstdint>
#include <initializer_list>

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/title/screen_routines.h"

namespace kesh::menu {

inline constexpr uint8_t kNeutral = 128;
inline constexpr int32_t kColourNormal = 1;

struct Clut {
    int32_t x, y;
};
// A sprite's colour and whether it is drawn half-transparent.
struct Tint {
    uint8_t r, g, b;
    bool semi_transparent;
};
inline constexpr Tint kPlain = {kNeutral, kNeutral, kNeutral, false};
inline constexpr Tint kShadow = {0, 0, 0, true};
// A shadow lies this far right of and below what casts it.
inline constexpr int32_t kShadowDrop = 2;

// Makes `render`'s packet area the one the menu's packets come from.
void begin_packets(RenderContext *render);
// The frame being built (null before the first).
RenderContext *frame();

// The next packet at `cursor` when it fits in the frame's packet area (the cursor then moves past it); null
// when it does not.
template <typename Packet>
Packet *take(uint8_t *&cursor) {
    const uint8_t *end = menu_packets_end();
    if (end == nullptr || cursor == nullptr || cursor > end) {
        return nullptr;
    }
    return screen_take_packet<Packet>(cursor, end);
}

// A textured sprite from (u, v) of the page the next draw-mode packet sets.
uint8_t *link_sprite(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t u, uint8_t v,
                     Clut clut, Tint tint = kPlain);
uint8_t *link_mode(uint8_t *prim, OT_TYPE *entry, uint16_t page);
// The menu's 16 x 16 scroll arrow.
uint8_t *link_arrow(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, bool up);
// A counter in sprite digits from `at`: three digits a value, the values after the first each behind a slash.
uint8_t *draw_counter(uint8_t *prim, OT_TYPE *entry, FieldSpritePoint at, std::initializer_list<int32_t> values);

}  // namespace kesh::menu
