#pragma once
// What the menu's drawing files share: the packet area of the frame being built, every packet taken from it
// only while it fits.

#include <cstdint>

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/title/screen_routines.h"

namespace kesh::menu {

inline constexpr uint8_t kNeutral = 128;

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

}  // namespace kesh::menu
