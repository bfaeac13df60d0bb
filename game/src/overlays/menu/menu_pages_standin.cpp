// Stand-in for the pages that equip and act on the inventory until they are built: the weapon, armor and
// instrument lists, the ability list and the skill and equipment command windows open with their frames and
// counters and draw nothing; the ability list has no rows, and the three windows close on cancel.
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/menu/menu.h"

namespace {

uint8_t *closes_on_cancel(MenuSlot *slot, uint8_t *prim, int32_t draw_cursor) {
    if (draw_cursor != 0 && (g_pad_input & PAD_BTN_CIRCLE) != 0) {
        slot->active = MENU_SLOT_CLOSING;
        g_pad_input = 0;
    }
    return prim;
}

}  // namespace

uint8_t *menu_inventory_list_callback(OT_TYPE *, MenuSlot *, uint8_t *prim, int32_t, int32_t, int32_t) { return prim; }

uint8_t *menu_ability_list_callback(OT_TYPE *, MenuSlot *slot, uint8_t *prim, int32_t, int32_t, int32_t draw_cursor) {
    return closes_on_cancel(slot, prim, draw_cursor);
}

uint8_t *menu_skill_action_callback(OT_TYPE *, MenuSlot *slot, uint8_t *prim, int32_t, int32_t, int32_t draw_cursor) {
    return closes_on_cancel(slot, prim, draw_cursor);
}

uint8_t *menu_equipment_action_callback(OT_TYPE *, MenuSlot *slot, uint8_t *prim, int32_t, int32_t,
                                        int32_t draw_cursor) {
    return closes_on_cancel(slot, prim, draw_cursor);
}

int32_t menu_build_ability_nav_entries() {
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, 0);
    return 0;
}
