#pragma once
// What the field's scripts call of the records, the inventory and the workshop, the lands, the party's
// changes and the sub-screens. Those declared here are not built yet: a stand-in stops the field when a
// script reaches one.

#include "game/src/overlays/field/records/item_forging.h"
#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/saved_game.h"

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

// Party changes.
void field_join_guest(int32_t guest);
int32_t field_join_companion();    // the variant, 255 none
int32_t field_rejoin_companion();  // the variant, 255 none
int32_t field_join_golem(int32_t logic_type);
void field_leave_party(int32_t slot);
void field_reset_party_to_level(int32_t level);
void field_apply_pet_level_ups(int32_t pet);
// The experience at which party member `slot`'s next level begins.
int32_t field_get_next_level_experience(int32_t slot);
// Battle experience for the party member of status record `record` (0..2).
void field_award_experience(int32_t record, int32_t amount);
// value + increase; with flags bit 0 an increase above 5 counts half beyond 5, with bit 1 the sum stops at 999.
int32_t field_add_stat_increase(int32_t value, int32_t increase, int32_t flags);
int32_t field_add_stored_companion(int32_t template_index);
int32_t field_release_stored_companion();
int32_t field_get_stored_companion_status(int32_t pet);
void field_rename_stored_companion(int32_t pet);

// The lands' region effects (the lands, money and flags: lands.h).
void field_apply_pending_region_effects();

// The inventory.
int32_t field_get_item_count(int32_t kind);
void field_receive_item(int32_t kind);
void field_consume_item(int32_t kind);
int32_t field_add_template_item(int32_t index);
void field_discard_item(int32_t index);
void field_cache_inventory_values();
int32_t field_get_item_value(FieldItemRecord *item);
// Gives the item that actor record `owner_id`'s pickup word names, and lists it for the next item dialog.
void field_grant_actor_pickup(int32_t recipient, int32_t owner_id);

// The free inventory record (the workshop's operations over the staging: item_forging.h).
FieldItemRecord *field_find_free_inventory_record();

// Sub-screens and menus.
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
