#pragma once
// What the field's scripts call of the records, the inventory and the workshop, the lands, the party's
// changes and the sub-screens. Not built yet: a stand-in stops the field when a script reaches one.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

// A shop entry as the shop screen takes it.
struct FieldShopEntry {
    uint16_t id;
    uint16_t count;
    int32_t price;
};
static_assert(sizeof(FieldShopEntry) == 8);

// The workshop's results handed back to the field, and the item being built (field-unit words).
extern int32_t g_gosub_result_count;
extern int32_t g_gosub_result_values[16];
extern void *g_field_item_staging;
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
int32_t field_add_stored_companion(int32_t template_index);
int32_t field_release_stored_companion();
int32_t field_get_stored_companion_status(int32_t pet);
void field_rename_stored_companion(int32_t pet);

// Lands, flags and the encyclopedia.
void field_set_game_flag(int32_t bit);
void field_unlock_land_artifact(int32_t land);
int32_t field_get_land_state(int32_t land);
int32_t field_award_land_artifacts(int32_t first_land, int32_t second_land, int32_t *awarded);
void field_apply_pending_region_effects();

// The inventory and money.
int32_t field_get_item_count(int32_t kind);
void field_receive_item(int32_t kind);
void field_consume_item(int32_t kind);
int32_t field_add_template_item(int32_t index);
void field_discard_item(int32_t index);
void field_cache_inventory_values();
int32_t field_get_item_value(FieldItemRecord *item);
void field_add_money(int32_t recipient, int32_t amount);  // recipients above 2 are ignored
int32_t field_receive_money(int32_t amount);
int32_t field_spend_money(int32_t amount);

// The workshop's item operations over the staging area.
FieldItemRecord *field_find_free_inventory_record();
void field_create_equipment_item(FieldItemRecord *record, int32_t kind, int32_t type, int32_t material);
void field_temper_item(FieldItemRecord *item, int32_t material);
void field_lower_staged_level(int32_t slot);
void field_raise_staged_level(int32_t slot);
int32_t field_can_pay_staged_cost(int32_t cost);
int32_t field_replace_slot_value(int32_t cost, int32_t value, int32_t replacement);
void field_create_item_from_gosub_unchecked(int32_t kind);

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
