#pragma once
// What the field's scripts call of the records, the inventory and the workshop, the lands, the party's
// changes and the sub-screens: the headers that declare them, the workshop's results handed back to the
// field, the item drop's and the pair indicators' switches, and the timed picture panel's start.

#include "game/src/overlays/field/records/growth.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/item_forging.h"
#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/party_members.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/menu_ops.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/ring_menu.h"
#include "game/src/overlays/field/records/slot_groups.h"
#include "game/src/overlays/shop/shop_entry.h"

#include <cstdint>

// A shop entry is the shop screen's own row (modal_runtime.h names it for the field).

// The workshop's results handed back to the field (field-unit words).
extern int32_t g_gosub_result_count;
extern int32_t g_gosub_result_values[16];
extern int32_t g_field_item_drop_enabled;
extern int32_t g_field_pair_indicators_disabled;

// Party changes are party_members.h's and growth.h's, the inventory inventory.h's, the slot groups and pet
// effects slot_groups.h's; the sub-screens and menus ui/modal_runtime.h's and ui/menu_ops.h's.

// Shows timed picture panel `index` over the scene (ui/timed_panel.cpp).
void field_start_timed_panel(int32_t index);
