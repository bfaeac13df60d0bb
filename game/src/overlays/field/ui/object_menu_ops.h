#pragma once
// The menu operations on map objects, the inventory, scene objects, the pets, the four slot groups, the
// pending items, the items shared with a partner's save and the lands: entries of the same table as the
// golem operations (ui/menu_ops.h), dispatched and bound the same way, over the same local block
// (ui/menu_vars.h). The scripts come from the disc, so each operation checks the indexes it relies on (pet
// indexes 0..4, cursors 0..4, slot positions 4..11, groups 0..3, inventory indexes 0..99, existing scene
// text entries); outside them it records diagnostic 0x8002 with its number and changes nothing.

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/menu_ops.h"

#include <cstdint>

// The operations' numbers in the edition's table, which their diagnostics carry.
enum FieldObjectMenuOperationNumber : int32_t {
    FIELD_MENU_OP_COUNT_MISSING_INVENTORY_SPACE = 16,
    FIELD_MENU_OP_RESET_OBJECT = 18,
    FIELD_MENU_OP_LOWER_OBJECT = 19,
    FIELD_MENU_OP_EASE_OBJECT = 20,
    FIELD_MENU_OP_PUBLISH_INVENTORY_ITEM = 26,
    FIELD_MENU_OP_COUNT_INVENTORY_KIND = 27,
    FIELD_MENU_OP_ITEM_NAME_ROW = 34,
    FIELD_MENU_OP_REMOVE_RECORD_CARDS = 35,
    FIELD_MENU_OP_LOAD_RECORD_CARDS = 36,
    FIELD_MENU_OP_LOOKUP_OBJECT_VALUE = 37,
    FIELD_MENU_OP_PUBLISH_OBJECT_TEXT = 38,
    FIELD_MENU_OP_DESCRIBE_SELECTED_PET = 39,
    FIELD_MENU_OP_SEND_SELECTED_PET_GRAZING = 41,
    FIELD_MENU_OP_PUBLISH_SELECTED_PET_NAME = 45,
    FIELD_MENU_OP_PUBLISH_PET_PENDING_EFFECTS = 46,
    FIELD_MENU_OP_ADD_PET_PENDING_EFFECT = 48,
    FIELD_MENU_OP_LOAD_PET_SPECIES = 49,
    FIELD_MENU_OP_RECALL_PET = 50,  // the recall of the joined and of the selected pet
    FIELD_MENU_OP_LOAD_PET_VALUE = 52,
    FIELD_MENU_OP_PREPARE_ACTION_ITEMS = 53,
    FIELD_MENU_OP_ADD_ACTION_ITEM = 54,
    FIELD_MENU_OP_FILL_ACTION_SLOTS = 55,
    FIELD_MENU_OP_CLEAR_ITEM_SLOTS = 56,
    FIELD_MENU_OP_PLACE_ACTOR_BESIDE_ACTOR0 = 59,
    FIELD_MENU_OP_RELEASE_ACTION_SLOT = 60,
    FIELD_MENU_OP_LOAD_ACTION_SLOT = 61,
    FIELD_MENU_OP_ADD_PENDING_RECORD = 62,
    FIELD_MENU_OP_RESET_MENU_ACTION_SLOT = 66,
    FIELD_MENU_OP_LIST_GRAZING_PETS = 69,
    FIELD_MENU_OP_DESCRIBE_SHARED_ITEM = 70,
    FIELD_MENU_OP_TAKE_PENDING_ITEM = 71,
    FIELD_MENU_OP_DESCRIBE_PENDING_ITEM = 73,
    FIELD_MENU_OP_RECALL_CURSOR_PET = 75,
    FIELD_MENU_OP_HATCH_PET = 76,
    FIELD_MENU_OP_SET_ASIDE_SHARED_ITEM = 84,
    FIELD_MENU_OP_DESCRIBE_SELECTED_ITEM = 87,
    FIELD_MENU_OP_COPY_RESOURCE_ITEM = 89,
    FIELD_MENU_OP_SWAP_JOINED_PET = 90,
    FIELD_MENU_OP_PUBLISH_CURSOR_PET = 91,
    FIELD_MENU_OP_PUBLISH_ITEM_TEXTS = 95,
};

// Tables of the field image: the element favoured on each weekday, each element's paired element, and the
// four items offered for exchange with a partner's save.
extern int32_t g_field_weekday_favored_elements[8];
extern int32_t g_field_element_pairs[9];
extern FieldItemRecord g_field_shared_items[4];

// Objects on the map.
void field_menu_reset_object();
void field_menu_lower_object();
void field_menu_ease_object();
void field_place_actor_beside_actor0();
void field_place_actor_0c_beside_actor0();

// Inventory and items.
void field_menu_publish_inventory_item();
void field_menu_count_inventory_kind();
void field_menu_count_missing_inventory_space();
void field_menu_count_free_inventory();
void field_menu_fill_free_inventory();
void field_menu_item_name_row();
void field_menu_describe_selected_item();
void field_menu_apply_affinity();
void field_menu_copy_resource_item();
void field_menu_publish_item_texts();
void field_menu_remove_record_cards();
void field_menu_load_record_cards();
void field_menu_choose_equipment();
void field_menu_choose_pending_equipment();
void field_menu_choose_instrument();
void field_menu_choose_produce();

// Scene objects.
void field_menu_lookup_object_value();
void field_menu_publish_object_text();

// Pets.
void field_menu_count_pets();
void field_menu_count_grazing_pets();
void field_menu_describe_selected_pet();
void field_menu_send_selected_pet_grazing();
void field_menu_recall_selected_pet();
void field_menu_recall_joined_pet();
void field_menu_recall_cursor_pet();
void field_menu_store_gosub_result();
void field_menu_publish_selected_pet_name();
void field_menu_publish_pet_pending_effects();
void field_menu_add_pet_pending_effect();
void field_menu_load_pet_species();
void field_menu_load_pet_value();
void field_menu_list_grazing_pets();
void field_menu_hatch_pet();
void field_menu_swap_joined_pet();
void field_menu_publish_cursor_pet();
void field_menu_choose_pet();

// Slot groups.
void field_menu_prepare_action_items();
void field_menu_add_action_item();
void field_menu_fill_action_slots();
void field_menu_clear_item_slots();
void field_menu_reset_group0_slots();
void field_menu_publish_chosen_action_item();
void field_menu_load_action_slot();
void field_menu_release_action_slot();
void field_reset_menu_action_slot();
void field_menu_advance_action_counters();

// Pending items.
void field_menu_add_pending_record();
void field_menu_count_free_pending_items();
void field_menu_take_pending_item();
void field_menu_restore_pending_item();
void field_menu_compact_pending_items();
void field_menu_describe_pending_item();

// Items shared with a partner's save, and the guest.
void field_menu_describe_shared_item();
void field_menu_clear_shared_items();
void field_menu_set_aside_shared_item();
void field_menu_sync_shared_items();
void field_menu_publish_guest_presence();
void field_menu_publish_guest_name();
void field_menu_open_addhero();

// Lands.
void field_reset_default_lands();
void field_reset_current_land();
void field_menu_draw_land_element();
