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
#include "game/src/overlays/field/records/slot_groups.h"

#include <cstdint>

// A shop entry as the shop screen takes it.
struct FieldShopEntry {
    uint16_t id;
    uint16_t count;
    int32_t price;
};
static_assert(sizeof(FieldShopEntry) == 8);

// The workshop's results handed back to the field (field-unit words).
extern int32_t g_gosub_result_count;
extern int32_t g_gosub_result_values[16];
extern int32_t g_field_item_drop_enabled;
extern int32_t g_field_pair_indicators_disabled;

// Party changes (built: party_members.h, growth.h; the inventory: inventory.h; the slot groups and pet
// effects: slot_groups.h).
void field_rename_stored_companion(int32_t pet);

// Sub-screens and menus.
// The name entry screen on `initial`, its result into `target` (history and custom text by source).
void field_run_name_entry(uint8_t *initial, uint8_t *target, int32_t source, int32_t history, const uint8_t *custom);
void field_start_timed_panel(int32_t index);
void field_run_zukan(int32_t category);
void field_run_menu_op(int32_t operation);
void field_open_gosub_screen_sequence(int32_t sequence);
void field_open_carda(int32_t mode);
void field_open_shop_mode_0(int32_t options);
void field_open_shop_mode_1(int32_t count, const FieldShopEntry *entries, FieldItemRecord *items, int32_t mode,
                            int32_t option1, int32_t option2, int32_t option3);
void field_open_ring_menu(int32_t mode, int32_t menu, int32_t excluded_mask, int32_t cancel_index);
int32_t field_get_ring_result();  // the chosen entry, -1 while the menu is open
int32_t field_get_ring_cursor_entry();
