// Stand-in for the menu's node tree layout and drawing and its two cursors until they are built: the tree
// keeps the rows its build gave it, and neither the tree nor a cursor is drawn.
#include "game/src/overlays/menu/menu.h"

void menu_set_active_node() {}

uint8_t *menu_draw_node_tree(uint8_t *prim, OT_TYPE *) { return prim; }

uint8_t *menu_draw_active_node_cursor(uint8_t *prim, OT_TYPE *, int32_t) { return prim; }

uint8_t *menu_draw_content_cursor(uint8_t *prim, OT_TYPE *, int32_t) { return prim; }
