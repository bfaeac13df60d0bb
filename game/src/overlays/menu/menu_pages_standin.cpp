// Stand-in for the menu's content pages until they are built: their windows open with their frames and
// counters, and their lists draw nothing; the event list has no rows.
#include "game/src/overlays/menu/menu.h"

uint8_t *menu_inventory_list_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }
uint8_t *menu_event_list_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }
uint8_t *menu_item_list_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }
uint8_t *menu_artifact_list_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }
uint8_t *menu_message_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }
uint8_t *menu_two_line_message_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }

int32_t menu_build_event_nav_entries() {
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, 0);
    return 0;
}
