// Stand-in for the sprite renderer's actor drawing until it is built: nothing is drawn.
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"

#include <cstdint>

void wmap_draw_actor_sprite(WmapSpriteActor *, int32_t, int32_t, int32_t, int32_t) {}
