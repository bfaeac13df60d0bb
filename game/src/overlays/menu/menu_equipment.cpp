// The hero's equipment in the ring menu: the command window of an equipment slot, the choice of the best
// weapon and armor, the staging of a change into the character record and the Change/Cancel window that
// keeps or undoes it, and removing what a slot holds. A staged change lives in the record from the moment it
// is staged; `g_item_slot_flags` and `g_item_slot_data` say how to undo it, so that Cancel gives every record
// back its place and Change leaves each item in exactly one place. Slot numbers come from the menu's own
// subtype and item types from the save: both are bounded by the tables they index.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"

namespace {

using kesh::menu::kColourNormal;

constexpr int32_t kWeaponSubtype = 7, kLastArmorSubtype = 10;
constexpr int32_t kWeaponSlot = 0, kFirstArmorSlot = 1, kLastArmorSlot = 3;
constexpr int32_t kEquipmentPage = 1;
constexpr uint32_t kCancel = PAD_BTN_CIRCLE;
constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr int32_t kLabelCentre = 48;

enum Command : uint16_t { EQUIP, AUTO_SELECT, TOTAL_AUTO, STATUS, REMOVE };
constexpr int32_t kCommandLabels[] = {MENU_MESSAGE_EQUIP, MENU_MESSAGE_AUTO_SELECT, MENU_MESSAGE_TOTAL_AUTO,
                                      MENU_MESSAGE_STATUS, MENU_MESSAGE_REMOVE};
constexpr int32_t kCompareLabels[] = {MENU_MESSAGE_CHANGE, MENU_MESSAGE_CANCEL};

// The scenes and titles the equipment node shows: the lists Equip opens and the status views.
constexpr uint8_t kWeaponListScene = 36, kArmorListScene = 39;
constexpr uint8_t kWeaponStatusScene = 20, kArmorStatusScene = 23;

constexpr MenuSlotRect kCompareRect = {176, 64, 112, 48};
constexpr int32_t kCompareRows = 2;
constexpr uint16_t kChangeRow = 0;

SavedGameLayout &save() { return kesh_saved_game_record(); }

// The equipment slot the subtype works on, 0 to 3; -1 for a subtype of no slot.
int32_t active_slot() {
    const int32_t subtype = g_menu_active_subtype;
    return subtype >= kWeaponSubtype && subtype <= kLastArmorSubtype ? subtype - kWeaponSubtype : -1;
}

FieldItemRecord *slot_record(int32_t slot) {
    FieldCharacterRecord *c = menu_character();
    return c != nullptr && slot >= 0 && slot <= kLastArmorSlot ? &c->equipment[slot] : nullptr;
}

void empty_record(FieldItemRecord *record) { std::memset(static_cast<void *>(record), 0, sizeof *record); }

int32_t armor_value(const FieldItemRecord &record) {
    int32_t sum = 0;
    for (uint16_t v : record.derived.values) {
        sum += v;
    }
    return sum;
}

// The first inventory record of `category` worth more than `start` (by `value`) that the mask lets through.
template <typename Value>
FieldItemRecord *find_best(uint32_t category, int32_t start, uint8_t mask, Value value) {
    FieldItemRecord *best = nullptr;
    int32_t best_value = start;
    for (FieldItemRecord &record : save().items) {
        if (!record.present() || record.info.category() != category || (menu_item_conflict_mask(record) & mask) != 0) {
            continue;
        }
        const int32_t v = value(record);
        if (v > best_value) {
            best = &record;
            best_value = v;
        }
    }
    return best;
}

// Puts `candidate` into `slot`. Replacing, the slot's record is given up: the candidate's contents go in,
// its record is emptied and nothing comes back into the inventory. Otherwise the two change places and the
// candidate's record holds what the slot held.
void stage(int32_t slot, FieldItemRecord *candidate, bool replace) {
    FieldItemRecord *worn = slot_record(slot);
    if (worn == nullptr || candidate == nullptr) {
        return;
    }
    if (replace) {
        field_copy_inventory_record(worn, candidate);
        candidate->name[0] = 0;
        g_item_slot_data[slot] = nullptr;
    } else {
        menu_swap_item_records(worn, candidate);
        g_item_slot_data[slot] = candidate;
    }
    g_item_slot_flags[slot] = 1;
}

bool other_weapon_type(const FieldItemRecord &old_weapon, const FieldItemRecord &new_weapon) {
    return old_weapon.info.item_type() != new_weapon.info.item_type();
}

// Puts every staged slot back, in the order weapon, armor 1, 2, 3.
void undo_staging(FieldCharacterRecord &character) {
    for (int32_t slot = kWeaponSlot; slot <= kLastArmorSlot; ++slot) {
        if (g_item_slot_flags[slot] == 0) {
            continue;
        }
        FieldItemRecord &worn = character.equipment[slot];
        if (FieldItemRecord *held = g_item_slot_data[slot]) {
            menu_swap_item_records(&worn, held);
            continue;
        }
        // The slot's former contents were given up: the new item goes back into the inventory.
        FieldItemRecord *free_record = field_find_free_inventory_record();
        if (free_record == nullptr) {
            continue;  // the staging emptied a record, so only a changed inventory has none: keep the item worn
        }
        field_copy_inventory_record(free_record, &worn);
        if (slot == kWeaponSlot) {
            std::memcpy(static_cast<void *>(&worn), g_field_bare_hands_item, sizeof worn);
        } else {
            empty_record(&worn);
        }
    }
}

void keep_staging(FieldCharacterRecord &character) {
    if (g_item_slot_flags[kWeaponSlot] != 0) {
        const FieldItemRecord *taken_off = g_item_slot_data[kWeaponSlot];
        const FieldItemRecord &old_weapon = taken_off != nullptr ? *taken_off : field_bare_hands_item();
        if (other_weapon_type(old_weapon, character.equipment[kWeaponSlot]) &&
            menu_remove_technique_skills() != 0) {
            menu_show_message(MENU_MESSAGE_TECHNIQUES_REMOVED);
        }
    }
    field_refresh_equipment_stats(&character);
}

int32_t free_inventory_records() {
    const SavedGameLayout &s = save();
    return static_cast<int32_t>(
        std::count_if(std::begin(s.items), std::end(s.items), [](const FieldItemRecord &r) { return !r.present(); }));
}

// The first armor slot holding a shield, or -1.
int32_t worn_shield(const FieldCharacterRecord &character) {
    for (int32_t slot = kFirstArmorSlot; slot <= kLastArmorSlot; ++slot) {
        const FieldItemRecord &armor = character.equipment[slot];
        if (armor.present() && armor.info.item_type() == FIELD_ARMOR_SHIELD) {
            return slot;
        }
    }
    return -1;
}

// Takes the slot's item off into the inventory: false when a message page has replaced the window.
bool remove_worn(FieldCharacterRecord &character, int32_t slot) {
    FieldItemRecord &worn = character.equipment[slot];
    if (free_inventory_records() == 0) {
        menu_show_message(MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT);
        return false;
    }
    if (!menu_item_differs_from_bare_hands(worn)) {
        return true;
    }
    const bool weapon = slot == kWeaponSlot;
    const bool loses_techniques = weapon && other_weapon_type(worn, field_bare_hands_item());
    const int32_t shield = loses_techniques ? worn_shield(character) : -1;
    // A weapon whose hands the shield needs takes the shield off with it: both need room, or neither moves.
    if (shield >= 0 && free_inventory_records() < 2) {
        menu_show_message(MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT);
        return false;
    }
    field_copy_inventory_record(field_find_free_inventory_record(), &worn);
    g_menu_active_equipped_item = nullptr;
    if (weapon) {
        g_menu_saved_category0_item = nullptr;
        std::memcpy(static_cast<void *>(&worn), g_field_bare_hands_item, sizeof worn);
    } else {
        g_menu_saved_category1_item = nullptr;
        empty_record(&worn);
    }
    if (shield >= 0) {
        field_copy_inventory_record(field_find_free_inventory_record(), &character.equipment[shield]);
        empty_record(&character.equipment[shield]);
    }
    field_compact_inventory();
    field_refresh_equipment_stats(&character);
    if (loses_techniques && menu_remove_technique_skills() != 0) {
        menu_show_message(MENU_MESSAGE_TECHNIQUES_REMOVED);
        return false;
    }
    return true;
}

void equip(int32_t slot) {
    menu_close_content_windows();
    g_menu_equipment_conflicts = menu_get_equipment_conflicts(slot);
    const bool weapon = slot == kWeaponSlot;
    const uint8_t scene = weapon ? kWeaponListScene : kArmorListScene;
    const uint8_t *labels = weapon ? g_menu_list_page_label_ids : g_menu_armor_page_label_ids;
    menu_set_node_scene(menu_character_node(kEquipmentPage), scene, labels[scene]);
    menu_open_content_page(weapon ? MENU_PAGE_WEAPONS : MENU_PAGE_ARMOR);
    g_menu_content_ready = 1;
    g_menu_draw_early_out = 1;
}

bool auto_select(int32_t slot) {
    if (slot == kWeaponSlot) {
        return menu_stage_best_weapon() != 0;
    }
    std::fill(std::begin(g_item_slot_data) + kFirstArmorSlot, std::end(g_item_slot_data), nullptr);
    return menu_stage_best_armor() != 0;
}

void total_auto() {
    std::fill(std::begin(g_item_slot_data) + kFirstArmorSlot, std::end(g_item_slot_data), nullptr);
    menu_stage_best_weapon();
    for (int32_t subtype = kWeaponSubtype + kFirstArmorSlot; subtype <= kLastArmorSubtype; ++subtype) {
        g_menu_active_subtype = subtype;
        menu_stage_best_armor();
    }
}

void show_status(int32_t slot, FieldItemRecord &worn) {
    menu_close_content_windows();
    g_menu_item_ptr = &worn;
    const bool weapon = slot == kWeaponSlot;
    if (weapon) {
        g_menu_weapon_item = g_menu_saved_category0_item;
    } else {
        g_menu_armor_item = g_menu_saved_category1_item;
    }
    menu_set_node_scene(menu_character_node(kEquipmentPage), weapon ? kWeaponStatusScene : kArmorStatusScene,
                        weapon ? MENU_MESSAGE_TITLE_WEAPON_STATUS : MENU_MESSAGE_TITLE_ARMOR_STATUS);
    menu_focus_active_content_item();
    g_menu_draw_early_out = 1;
}

}  // namespace

// ---- The character, its nodes and the windows' labels.

FieldCharacterRecord *menu_character() {
    FieldCharacterRecord *c = menu_shown_character();
    g_menu_equipment_base = c != nullptr ? c->equipment : nullptr;
    return c;
}

int32_t menu_character_node(int32_t page) {
    return menu_shown_character() != nullptr ? 3 * g_menu_char_slot + page : -1;
}

void menu_set_node_scene(int32_t node, uint8_t scene, uint8_t label) {
    if (node < 0 || static_cast<size_t>(node) >= kMenuNodes) {
        return;
    }
    g_menu_nodes[node].self_idx = scene;
    g_menu_nodes[node].label_id = label;
}

uint8_t *menu_draw_command_labels(OT_TYPE *entry, uint8_t *prim, const MenuSlot &slot, int32_t view_x, int32_t view_y,
                                  std::span<const int32_t> messages) {
    int32_t y = 0;
    for (int32_t message : messages) {
        prim = hd_text_draw(prim, menu_packets_end(), entry, menu_text(MENU_TEXT_MESSAGES, message), kColourNormal,
                            kLabelCentre - view_x, y - slot.lerp_cur_b - view_y, kFieldTextCentred);
        y += kMenuRowPixels;
    }
    return prim;
}

// ---- Records.

void menu_swap_item_records(FieldItemRecord *a, FieldItemRecord *b) {
    FieldItemRecord held{};
    field_copy_inventory_record(&held, a);
    field_copy_inventory_record(a, b);
    field_copy_inventory_record(b, &held);
}

int32_t menu_remove_technique_skills() {
    FieldCharacterRecord *c = menu_character();
    if (c == nullptr) {
        return 0;
    }
    int32_t removed = 0;
    for (uint8_t &skill : c->info.actions.skills) {
        if (skill < kMenuSpellSkill) {
            skill = kMenuNoSkill;
            removed = 1;
        }
    }
    return removed;
}

// ---- Best equipment and staging.

FieldItemRecord *menu_find_best_weapon() {
    const FieldItemRecord *worn = slot_record(kWeaponSlot);
    if (worn == nullptr) {
        return nullptr;
    }
    const int32_t start = worn->present() ? worn->derived.weapon.power : 0;
    return find_best(FIELD_ITEM_CATEGORY_WEAPON, start, menu_get_equipment_conflicts(kWeaponSlot),
                     [](const FieldItemRecord &r) { return static_cast<int32_t>(r.derived.weapon.power); });
}

FieldItemRecord *menu_find_best_armor() {
    const int32_t slot = active_slot();
    const FieldItemRecord *worn = slot >= kFirstArmorSlot ? slot_record(slot) : nullptr;
    if (worn == nullptr) {
        return nullptr;
    }
    const int32_t start = worn->present() ? armor_value(*worn) : 0;
    return find_best(FIELD_ITEM_CATEGORY_ARMOR, start, menu_get_equipment_conflicts(slot), armor_value);
}

int32_t menu_stage_best_weapon() {
    FieldItemRecord *candidate = menu_find_best_weapon();
    if (candidate == nullptr) {
        return 0;
    }
    stage(kWeaponSlot, candidate, !menu_item_differs_from_bare_hands(*slot_record(kWeaponSlot)));
    return 1;
}

int32_t menu_stage_best_armor() {
    FieldItemRecord *candidate = menu_find_best_armor();
    if (candidate == nullptr) {
        return 0;
    }
    const int32_t slot = active_slot();
    FieldItemRecord *worn = slot_record(slot);
    // An armor an earlier staging took off another slot now goes into this one: that slot's undo follows it.
    for (int32_t other = kFirstArmorSlot; other <= kLastArmorSlot; ++other) {
        if (g_item_slot_data[other] == candidate) {
            g_item_slot_data[other] = worn;
        }
    }
    stage(slot, candidate, !worn->present());
    return 1;
}

void menu_stage_equipment(int32_t slot, FieldItemRecord *candidate) {
    const FieldItemRecord *worn = slot_record(slot);
    if (worn != nullptr) {
        stage(slot, candidate, !menu_item_differs_from_bare_hands(*worn));
    }
}

// ---- The windows.

void menu_close_content_windows() {
    menu_reset_slots();
    g_pad_input = 0;
}

void menu_open_equipment_compare() {
    menu_close_content_windows();
    MenuSlot *slot = menu_slot_alloc(MENU_OT_CONTENT_PAGE, kCompareRect);
    slot->content_cb = menu_equipment_compare_callback;
    slot->navigation.set_row_count(kCompareRows);
    g_menu_compare_window_active = 1;
    menu_init_item_nav_entries(kCompareRows);
}

uint8_t *menu_equipment_action_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                        int32_t draw_cursor) {
    const uint32_t input = static_cast<uint32_t>(g_pad_input);
    const int32_t s = active_slot();
    FieldCharacterRecord *character = menu_character();
    if (draw_cursor != 0 && (input & kCancel) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
    } else if (draw_cursor != 0 && (input & kConfirm) != 0 && s >= 0 && character != nullptr) {
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        FieldItemRecord &worn = character->equipment[s];
        switch (slot->navigation.selected_index) {
        case EQUIP:
            equip(s);
            return prim;
        case AUTO_SELECT:
            if (auto_select(s)) {
                menu_open_equipment_compare();
            }
            break;
        case TOTAL_AUTO:
            total_auto();
            menu_open_equipment_compare();
            break;
        case STATUS:
            if (worn.present()) {
                show_status(s, worn);
            }
            break;
        case REMOVE:
            if (worn.present() && remove_worn(*character, s)) {
                slot->active = MENU_SLOT_CLOSING;
            }
            break;
        default:
            break;
        }
        if (slot->active == MENU_SLOT_FREE || slot->content_cb != menu_equipment_action_callback) {
            return prim;  // the window was closed at once, or another has its slot now
        }
    }
    prim = scroll_list_draw(prim, entry, slot, g_menu_item_nav_entries, kMenuItemNavEntries, view_x, view_y, draw_cursor);
    return menu_draw_command_labels(entry, prim, *slot, view_x, view_y, kCommandLabels);
}

uint8_t *menu_equipment_compare_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                         int32_t draw_cursor) {
    const uint32_t input = static_cast<uint32_t>(g_pad_input);
    if (draw_cursor != 0 && (input & (kConfirm | kCancel)) != 0) {
        g_menu_compare_window_active = 0;
        slot->active = MENU_SLOT_CLOSING;
        FieldCharacterRecord *character = menu_character();
        const bool change = slot->navigation.selected_index == kChangeRow && (input & kCancel) == 0;
        menu_play_se(change ? MENU_SE_ACCEPT : MENU_SE_BACK, kMenuPan);
        if (character != nullptr) {
            if (change) {
                keep_staging(*character);
            } else {
                undo_staging(*character);
            }
        }
        field_compact_inventory();
        std::fill(std::begin(g_item_slot_flags), std::end(g_item_slot_flags), 0);
        return prim;
    }
    prim = scroll_list_draw(prim, entry, slot, g_menu_item_nav_entries, kMenuItemNavEntries, view_x, view_y, draw_cursor);
    prim = menu_draw_command_labels(entry, prim, *slot, view_x, view_y, kCompareLabels);
    g_pad_input = 0;
    return prim;
}
