// Stand-in for the menu's scene content until it is built: no scene is drawn.
#include "game/src/overlays/menu/menu.h"

uint8_t *menu_draw_scene_content(uint8_t *prim, OT_TYPE *, int32_t) { return prim; }
