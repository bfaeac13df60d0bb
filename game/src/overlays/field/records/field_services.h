#pragma once
// What the field's scripts call of the records, the inventory and the workshop, the lands, the party's
// changes and the sub-screens. Those declared here are not built yet: a stand-in stops the field when a
// script reaches one.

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

// Party changes (built: party_members.h, growth.h; the inventory: inventory.h; the slot groups and pet
// effects: slot_groups.h).

// Sub-screens and menus (the modal screens and the menu operations: ui/modal_runtime.h, ui/menu_ops.h).
void field_start_timed_panel(int32_t index);
