// Stand-in for the sprite renderer until it is built.
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"

void wmap_init_actor_display_states() {}
