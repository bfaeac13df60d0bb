// The ring menu's pages over the inventory and the hero's abilities: the weapon, armor and instrument list,
// which equips when a character's page opened it and browses (reorders, shows, trashes) from the items'
// nodes; the item action window; the skill command window and its technique list; the ability list for the
// command slots; and the rows of these lists. The inventory stays compact after every change, so a walk stops
// at its first empty record; the skill and technique bytes come from the save and name a technique or an
// instrument only within their tables.
#include <algorithm>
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
// Marks rows that cannot be taken now: an item whose conflict mask meets the current equipment
// conflicts, or a technique of a weapon type the character does not wear.
constexpr int32_t kColourDimmed = 3;

constexpr uint32_t kCancel = PAD_BTN_CIRCLE;
// Tests against this mask ask for a non-zero result, so either button alone confirms.
constexpr uint32_t kConfirm = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr int32_t kRowPixels = kMenuRowPixels;
constexpr int32_t kInventoryRecords = static_cast<int32_t>(SavedGameLayout::kItems);
constexpr uint8_t kScrollSteps = 4;

constexpr int32_t kEquipmentPage = 1, kAbilitiesPage = 2;
// The three subtype ranges do not overlap, so one active subtype selects either a command slot (1
// to 2), a skill slot (3 to 6) or an equipment slot (7 to 10).
constexpr int32_t kFirstCommandSubtype = 1, kLastCommandSubtype = 2;
constexpr int32_t kFirstSkillSubtype = 3, kLastSkillSubtype = 6;
constexpr int32_t kFirstEquipmentSubtype = 7, kLastEquipmentSubtype = 10;

// A scene change of the node on screen when Square cycles a list's views.
struct ViewStep {
    uint8_t from, to;
};

// What each category's list shows and where its pages lead.
struct ListCategory {
    int32_t icon_base;                 // the icon of item type t is icon_base + t
    FieldItemRecord **selected;        // the category's selected record, for the status views
    const ViewStep *views;             // the view cycle
    size_t view_count;
    const uint8_t *view_labels;        // the node's title by the scene it shows
    int32_t character_page;            // the page of the character a cancelled equipping returns to
    uint8_t page_scene;                // that page's own scene and the title's offset from 3 x slot
    int32_t page_title_offset;
};

// The first step of each cycle only leads in: from scene 19 Square goes to 33, then 34, 35, 36 and
// back to 33, without passing through 19 again.
constexpr ViewStep kWeaponViews[] = {{19, 33}, {33, 34}, {34, 35}, {35, 36}, {36, 33}};
constexpr ViewStep kArmorViews[] = {{22, 37}, {37, 38}, {38, 39}, {39, 37}};
constexpr ViewStep kInstrumentViews[] = {{25, 40}, {40, 41}, {41, 40}};

// Indexed by the active item category, the same number the records' category() is compared with,
// so the order of the entries must follow the category ids. An armor of type 2 takes icon 80 + 2 =
// 82.
const ListCategory kCategories[] = {
    {69, &g_menu_weapon_item, kWeaponViews, std::size(kWeaponViews), g_menu_list_page_label_ids, kEquipmentPage, 1, 3},
    {80, &g_menu_armor_item, kArmorViews, std::size(kArmorViews), g_menu_list_page_label_ids, kEquipmentPage, 1, 3},
    {92, &g_menu_instrument_item, kInstrumentViews, std::size(kInstrumentViews), g_menu_technique_page_label_ids,
     kAbilitiesPage, 2, 2},
};

// The items' nodes and the titles that browsing gives them back.
struct BrowseTitle {
    uint8_t node, title;
};
constexpr BrowseTitle kBrowseTitles[] = {{MENU_NODE_WEAPONS, MENU_MESSAGE_TITLE_WEAPONS},
                                         {MENU_NODE_ARMOR, MENU_MESSAGE_TITLE_ARMOR},
                                         {MENU_NODE_INSTRUMENTS, MENU_MESSAGE_TITLE_INSTRUMENTS}};

// Where the inventory list puts its icons, names and the mark.
constexpr int32_t kIconX = 16, kNameX = 34, kMarkX = -2;
constexpr int32_t kListNameX = 16;
constexpr MenuSlotRect kItemActionRect = {176, 96, 112, 48};
constexpr int32_t kItemActionRows = 2;
constexpr int32_t kItemActionLabels[] = {MENU_MESSAGE_ITEM_STATUS, MENU_MESSAGE_TRASH};
// The values are row numbers of the action window, so they must keep the order of
// kItemActionLabels.
enum ItemAction : uint16_t { ITEM_STATUS, TRASH };

constexpr MenuSlotRect kTechniqueListRect = {64, 96, 240, 96};
constexpr int32_t kTechniquesPerType = 24;
// menu_build_special_technique_nav_entries returns two numbers in one value: the row count in the
// low 16 bits and the row to start on above them.
constexpr uint32_t kRowCountBits = 0xFFFF;
constexpr int kFirstRowShift = 16;
constexpr int32_t kSkillLabels[] = {MENU_MESSAGE_TECHNIQUE, MENU_MESSAGE_MAGIC, MENU_MESSAGE_REMOVE, MENU_MESSAGE_STATUS};
// Compared with the selected row, so the order must match kSkillLabels.
enum SkillCommand : uint16_t { TECHNIQUE, MAGIC, REMOVE, STATUS };
constexpr uint8_t kInstrumentListScene = 41, kInstrumentStatusScene = 26;

constexpr int32_t kAbilities = 96;

SavedGameLayout &save() { return kesh_saved_game_record(); }

// Null when the active category lies outside the table. The list callback then draws nothing and
// reads no buttons.
const ListCategory *list_category() {
    const int32_t c = g_menu_active_item_category;
    return c >= 0 && static_cast<size_t>(c) < std::size(kCategories) ? &kCategories[c] : nullptr;
}

// Below the items' nodes a list was opened from a character's page, and equips.
bool equipping() { return g_menu_scene_type < MENU_NODE_WEAPONS; }

// Null when the scene type is no index into g_menu_nodes, so callers must test the result before
// they change a node.
MenuNode *node_on_screen() {
    const int32_t n = g_menu_scene_type;
    return n >= 0 && static_cast<size_t>(n) < kMenuNodes ? &g_menu_nodes[n] : nullptr;
}

uint8_t *label(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t colour, int32_t x, int32_t y) {
    return hd_text_draw(prim, menu_packets_end(), entry, text, colour, x, y, kFieldTextLeft);
}

// Turns a row's position in the list into a screen position: with y 48, a scroll of 32 and a
// view_y of 0, the row lands at 16.
int32_t row_y(const MenuSlot &slot, int32_t y, int32_t view_y) { return y - slot.lerp_cur_b - view_y; }

// Call this only when the list is scrolled down. The target is stored as 16 bits, so subtracting a
// row from a scroll of 0 would wrap to a huge position; both callers test lerp_cur_b first.
void scroll_up_one_row(MenuSlot *slot) {
    slot->lerp_target_b = static_cast<uint16_t>(slot->lerp_cur_b - kRowPixels);
    slot->lerp_steps = kScrollSteps;
}

// The character's slot the subtype works on, within [first, last]: its index from first, or -1.
int32_t subtype_slot(int32_t first, int32_t last) {
    const int32_t subtype = g_menu_active_subtype;
    return subtype >= first && subtype <= last ? subtype - first : -1;
}

// Moves an instrument back into the inventory; false when the inventory has no room.
bool return_instrument(FieldItemRecord *instrument) {
    // Room is looked for before anything is written, so on failure both the instrument and the
    // inventory are as they were.
    FieldItemRecord *free_record = field_find_free_inventory_record();
    if (free_record == nullptr) {
        return false;
    }
    field_copy_inventory_record(free_record, instrument);
    *instrument = FieldItemRecord{};
    // Compaction can move records, so pointers into the inventory taken before this call may name
    // another item afterwards.
    field_compact_inventory();
    return true;
}

// The bits run on across 32-bit words: bit 37 is bit 5 of word 1.
bool learned(const uint32_t *words, int32_t bit) { return (words[bit / 32] >> (bit % 32)) & 1u; }

// Unlike the abilities, each weapon type has a word of its own, and the walks use its low 24 bits.
bool technique_learned(int32_t type, int32_t technique) {
    return (save().technique_bits[type] >> technique) & 1u;
}

// The first equipment slot holds the weapon, and its item type decides which techniques the
// character may take.
int32_t worn_weapon_type(const FieldCharacterRecord &character) {
    return static_cast<int32_t>(character.equipment[0].info.item_type());
}

// Cycling a list's views overwrites the node's title, so browsing puts all three back both on
// confirm and on leaving the page.
void give_browse_titles() {
    for (const BrowseTitle &t : kBrowseTitles) {
        g_menu_nodes[t.node].label_id = t.title;
    }
}

// ---- The inventory list's steps.

void cycle_view(const ListCategory &category) {
    MenuNode *node = node_on_screen();
    if (node == nullptr) {
        return;
    }
    const ViewStep *end = category.views + category.view_count;
    // A scene with no step in the cycle stays as it is, and its title is still refreshed below.
    const ViewStep *step = std::find_if(category.views, end, [&](const ViewStep &s) { return s.from == node->self_idx; });
    if (step != end) {
        node->self_idx = step->to;
    }
    // The scene number indexes the label table, so it is checked against the node count first.
    if (node->self_idx < kMenuNodes) {
        node->label_id = category.view_labels[node->self_idx];
    }
}

// Ends equipping by giving the character's page its own scene and title back. The title depends on
// the character: slot 2 on the equipment page, with offset 3, gives 3 * 2 + 3 = 9.
void leave_equipping(const ListCategory &category) {
    g_menu_content_ready = 0;
    menu_set_node_scene(menu_character_node(category.character_page), category.page_scene,
                        static_cast<uint8_t>(3 * g_menu_char_slot + category.page_title_offset));
    menu_close_content_windows();
}

void equip_instrument(FieldItemRecord &selected) {
    FieldCharacterRecord *c = menu_character();
    const int32_t skill = subtype_slot(kFirstSkillSubtype, kLastSkillSubtype);
    if (c == nullptr || skill < 0) {
        return;
    }
    // The swap puts whatever the skill slot held into the inventory record just chosen. If the
    // slot was empty, that leaves a gap in the inventory, which the compaction closes.
    menu_swap_item_records(&selected, &c->instruments[skill]);
    field_compact_inventory();
    // The skill byte names the instrument by its slot, not by its item: slot 2 stores
    // kMenuSpellSkill + 2. Changing the instrument in a slot therefore keeps the same byte.
    c->info.actions.skills[skill] = static_cast<uint8_t>(kMenuSpellSkill + skill);
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    leave_equipping(kCategories[FIELD_ITEM_CATEGORY_INSTRUMENT]);
}

// Unlike an instrument, the item is not swapped into the character here. It is staged for the slot
// and the comparison is opened on the equipment page.
void equip_item(FieldItemRecord &selected) {
    const int32_t slot = subtype_slot(kFirstEquipmentSubtype, kLastEquipmentSubtype);
    if (menu_character() == nullptr || slot < 0) {
        return;
    }
    // One shared bit is enough to refuse the item. The list dims rows by the same test, so the two
    // must stay alike.
    if ((menu_item_conflict_mask(selected) & g_menu_equipment_conflicts) != 0) {
        menu_play_se(MENU_SE_REFUSED, kMenuPan);
        return;
    }
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    menu_close_content_windows();
    menu_stage_equipment(slot, &selected);
    menu_open_equipment_compare();
    g_menu_content_ready = 0;
    // Gives the equipment page the same scene and title as leave_equipping does for weapons and
    // armor.
    menu_set_node_scene(menu_character_node(kEquipmentPage), 1, static_cast<uint8_t>(3 * g_menu_char_slot + 3));
}

// Confirm works in two presses. With nothing marked, the first press on row 2 marks it; a second
// press on row 2 opens the action window, while one on row 5 swaps the two records and drops the
// mark.
void browse_confirm(FieldItemRecord &selected, FieldItemRecord *marked, int32_t selected_row) {
    give_browse_titles();
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    if (g_menu_pending_item_row == selected_row) {
        // When no slot can be had, no window opens and the row stays marked.
        if (MenuSlot *window = menu_slot_alloc(MENU_OT_CONTENT_PAGE, kItemActionRect)) {
            window->content_cb = menu_item_action_callback;
            window->navigation.set_row_count(kItemActionRows);
            menu_init_item_nav_entries(kItemActionRows);
        }
    } else if (marked != nullptr) {
        menu_swap_item_records(marked, &selected);
        g_menu_pending_item_row = kMenuNone;
    } else {
        g_menu_pending_item_row = selected_row;
    }
}

}  // namespace

// ---- Rows.

int32_t menu_build_inventory_nav_entries(int32_t category) {
    const SavedGameLayout &s = save();
    const int32_t records = menu_count_inventory_items();
    const auto rows = std::count_if(s.items, s.items + records, [&](const FieldItemRecord &r) {
        return static_cast<int32_t>(r.info.category()) == category;
    });
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, static_cast<uint32_t>(rows));
    return static_cast<int32_t>(rows);
}

// Fills the same ring as the inventory and technique lists, so it must run for the list about to
// be shown.
int32_t menu_build_ability_nav_entries() {
    int32_t rows = 0;
    for (int32_t a = 0; a < kAbilities; ++a) {
        rows += learned(save().ability_bits, a) ? 1 : 0;
    }
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, static_cast<uint32_t>(rows));
    return rows;
}

// Walks types and techniques in the same order as menu_special_technique_list_callback, so that a
// row number means the same technique in both.
int32_t menu_build_special_technique_nav_entries() {
    const FieldCharacterRecord *c = menu_character();
    const int32_t worn = c != nullptr ? worn_weapon_type(*c) : -1;
    int32_t rows = 0;
    int32_t first_worn = -1;
    for (int32_t w = 0; w < static_cast<int32_t>(kFieldWeaponTypes); ++w) {
        for (int32_t b = 0; b < kTechniquesPerType; ++b) {
            if (!technique_learned(w, b)) {
                continue;
            }
            // Remembers only the first learned technique of the worn weapon, so the list can open
            // at the part the character can use.
            if (w == worn && first_worn < 0) {
                first_worn = rows;
            }
            ++rows;
        }
    }
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, static_cast<uint32_t>(rows));
    // With 10 techniques learned and 3 of them before the worn type's first, the result is 10 + 3
    // * 65536 = 196618. If none fits the worn weapon, or there is no character, the start row is
    // 0.
    return rows | std::max(first_worn, 0) << kFirstRowShift;
}

// ---- The inventory list.

uint8_t *menu_inventory_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                      int32_t draw_cursor) {
    const ListCategory *category = list_category();
    if (category == nullptr) {
        return prim;
    }
    const auto category_id = static_cast<uint32_t>(g_menu_active_item_category);
    const bool equips = equipping();
    // Only the window that has the cursor acts on buttons; the others just draw.
    if (draw_cursor != 0 && (g_pad_input & PAD_BTN_SQUARE) != 0) {
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        cycle_view(*category);
    }
    // Read before scroll_list_draw, because the list layer turns Left into cancel. A cancel bit
    // that appears only after that call came from Left.
    const bool cancel_pressed = (g_pad_input & kCancel) != 0;
    prim = scroll_list_draw(prim, entry, slot, g_menu_scroll_nav_entries, kMenuScrollNavEntries, view_x, view_y,
                            draw_cursor);
    if (equips && !cancel_pressed) {
        g_pad_input &= ~static_cast<int32_t>(kCancel);  // Left does not leave a list that equips
    }
    if (draw_cursor != 0 && (g_pad_input & kCancel) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        if (equips) {
            leave_equipping(*category);
            return prim;
        }
        // While browsing, cancel first drops a mark and leaves the page only when nothing is
        // marked. On leaving, the input is cleared so that the confirm test below cannot act on
        // the same press.
        if (g_menu_pending_item_row == kMenuNone) {
            give_browse_titles();
            g_menu_content_ready = 0;
            menu_reset_content_view();
            g_pad_input = 0;
        } else {
            g_menu_pending_item_row = kMenuNone;
        }
    }

    // The rows: each record of the category up to the first empty record.
    g_menu_item_ptr = g_menu_weapon_item = g_menu_armor_item = g_menu_instrument_item = nullptr;
    FieldItemRecord *marked = nullptr;
    SavedGameLayout &s = save();
    int32_t row = 0;
    for (int32_t i = 0; i < kInventoryRecords && s.items[i].present(); ++i) {
        FieldItemRecord &record = s.items[i];
        if (record.info.category() != category_id) {
            continue;
        }
        // row counts only this category while i counts all records: for weapon, armor, weapon the
        // weapons are rows 0 and 1 at records 0 and 2.
        const int32_t y = row * kRowPixels;
        const bool is_marked = row == g_menu_pending_item_row;
        // Rows out of view skip only the drawing. They are still counted and may still be the
        // marked or selected one.
        if (scroll_list_row_visible(*slot, y)) {
            const int32_t at_y = row_y(*slot, y, view_y);
            prim = menu_emit_icon_sprite(prim, entry, category->icon_base + static_cast<int32_t>(record.info.item_type()),
                                         kIconX - view_x, at_y, 0, 0, 0);
            const bool conflicts = (menu_item_conflict_mask(record) & g_menu_equipment_conflicts) != 0;
            prim = label(prim, entry, menu_bounded_name(record.name, sizeof record.name).text,
                         conflicts ? kColourDimmed : kColourNormal, kNameX - view_x, at_y);
            if (is_marked) {
                prim = menu_emit_swap_marker(prim, entry, kMarkX - view_x, at_y);
            }
        }
        if (is_marked) {
            marked = &record;
        }
        if (row == slot->navigation.selected_index) {
            // Sets the shared item pointer and, through the category, the one its status views
            // read.
            g_menu_item_ptr = *category->selected = &record;
            g_menu_inventory_index = i;
        }
        ++row;
    }
    const int32_t scroll_y = slot->lerp_cur_b;
    // When the last row sits at or above the window's top, the list moves up a row at a time,
    // waiting for each slide to end. With 3 rows and a scroll of 2 rows, only the last is left in
    // view, so the scroll goes back to 1.
    if ((row - 1) * kRowPixels - scroll_y < 1 && slot->lerp_steps == 0 && scroll_y != 0) {
        scroll_up_one_row(slot);
    }
    // Counted again on every pass, because trashing or equipping an item changes the number of
    // rows.
    const int32_t count = menu_build_inventory_nav_entries(static_cast<int32_t>(category_id));
    slot->navigation.set_row_count(static_cast<uint32_t>(count));
    g_menu_page_count = count;
    if (count == 0) {
        return prim;
    }
    if (slot->navigation.selected_index >= count) {
        // The list shrank under the selection: the selection steps back to the category's last record.
        menu_step_item_selection(-1);
        slot->navigation.selected_index = static_cast<uint16_t>(count - 1);
        // True when there is blank space under the last row. In a window six rows high with 8
        // records and a scroll of 3 rows, the last row is at 7 - 3 = 4, below 5, so the list
        // scrolls to 2 and that row reaches the bottom.
        if ((count - 1) * kRowPixels - slot->lerp_cur_b < slot->h - kRowPixels && slot->lerp_cur_b != 0) {
            scroll_up_one_row(slot);
        }
    }
    // Taken only here, after the step back above has had its chance to choose another record.
    FieldItemRecord *selected = g_menu_item_ptr;
    if (draw_cursor != 0 && selected != nullptr) {
        // The help text is kept as a pointer, so the name is written to a global buffer that
        // outlives this call.
        menu_item_help_name(g_menu_item_description_buffer, sizeof g_menu_item_description_buffer, *selected);
        g_menu_help_text = g_menu_item_description_buffer;
    }
    if (draw_cursor == 0 || (g_pad_input & kConfirm) == 0 || selected == nullptr) {
        return prim;
    }
    // The mode was read at the top of the pass. Both record pointers still hold, as no record has
    // moved since the walk that found them.
    if (!equips) {
        browse_confirm(*selected, marked, slot->navigation.selected_index);
    } else if (category_id == FIELD_ITEM_CATEGORY_INSTRUMENT) {
        equip_instrument(*selected);
    } else {
        equip_item(*selected);
    }
    return prim;
}

// ---- The item action window.

uint8_t *menu_item_action_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                   int32_t draw_cursor) {
    // Copied before scroll_list_draw, so a cancel bit that call adds does not close the window in
    // this pass.
    const uint32_t input = static_cast<uint32_t>(g_pad_input);
    if (draw_cursor != 0 && (input & kCancel) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
    } else if (draw_cursor != 0 && (input & kConfirm) != 0) {
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        if (slot->navigation.selected_index == TRASH) {
            slot->active = MENU_SLOT_CLOSING;
            if (g_menu_item_ptr != nullptr) {
                // Clearing the first byte of the name is what empties the record; the compaction
                // below then closes the gap.
                g_menu_item_ptr->name[0] = 0;
            }
            field_compact_inventory();
            // The rows after the trashed item move up, so a kept mark would point at a different
            // item.
            g_menu_pending_item_row = kMenuNone;
        } else if (slot->navigation.selected_index == ITEM_STATUS && g_menu_scene_type >= MENU_NODE_WEAPONS &&
                   g_menu_scene_type + 1 < static_cast<int32_t>(kMenuNodes)) {
            // The status view is the items' node's first child.
            g_menu_active_node = g_menu_scene_type + 1;
            g_menu_scene_type = g_menu_active_node;
            menu_close_content_windows();
            menu_focus_active_content_item();
            // The content windows have just been closed, so this one draws no more rows.
            return prim;
        }
    }
    prim = scroll_list_draw(prim, entry, slot, g_menu_item_nav_entries, kMenuItemNavEntries, view_x, view_y, draw_cursor);
    return menu_draw_command_labels(entry, prim, *slot, view_x, view_y, kItemActionLabels);
}

// ---- The skill command window and the technique list.

uint8_t *menu_skill_action_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                    int32_t draw_cursor) {
    const uint32_t input = static_cast<uint32_t>(g_pad_input);
    FieldCharacterRecord *c = menu_character();
    const int32_t skill = subtype_slot(kFirstSkillSubtype, kLastSkillSubtype);
    if (draw_cursor != 0 && (input & kCancel) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
    } else if (draw_cursor != 0 && (input & kConfirm) != 0 && c != nullptr && skill >= 0) {
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        uint8_t &byte = c->info.actions.skills[skill];
        FieldItemRecord &instrument = c->instruments[skill];
        switch (slot->navigation.selected_index) {
        case TECHNIQUE:
            if (MenuSlot *list = menu_slot_alloc(MENU_OT_CONTENT_PAGE, kTechniqueListRect)) {
                const auto rows = static_cast<uint32_t>(menu_build_special_technique_nav_entries());
                const auto first = static_cast<uint16_t>(rows >> kFirstRowShift);
                // The list starts at its last animation frame and with scroll position and target
                // equal, so it appears open at the start row with no slide. A start row of 3 gives
                // a scroll of 3 * kRowPixels.
                list->anim_frame = MenuSlot::kLastAnimFrame;
                list->has_title = 1;
                list->content_cb = menu_special_technique_list_callback;
                list->navigation.set_row_count(rows & kRowCountBits);
                list->navigation.selected_index = first;
                list->lerp_cur_b = list->lerp_target_b = static_cast<uint16_t>(first * kRowPixels);
                g_menu_draw_early_out = 1;
            }
            break;
        case MAGIC: {
            menu_close_content_windows();
            const int32_t node = menu_character_node(kAbilitiesPage);
            menu_set_node_scene(node, kInstrumentListScene, g_menu_technique_page_label_ids[kInstrumentListScene]);
            // With no conflict bits set, the list of instruments dims no row.
            g_menu_equipment_conflicts = 0;
            g_menu_content_ready = 1;
            menu_open_content_page(MENU_PAGE_INSTRUMENTS);
            g_menu_draw_early_out = 1;
            // The item pointers may still name a record of an earlier list. They stay null until
            // the instrument list's own pass chooses one.
            g_menu_item_ptr = g_menu_weapon_item = g_menu_armor_item = g_menu_instrument_item = nullptr;
            return prim;
        }
        case REMOVE: {
            // A byte past the four instruments is no skill, as an empty one is.
            const bool magic = byte >= kMenuSpellSkill;
            FieldItemRecord *held = menu_skill_instrument(*c, byte);
            // With nothing to remove, the window stays open and the byte is left alone. A
            // technique has no instrument to return, so for it only the byte is cleared.
            if (byte == kMenuNoSkill || (magic && held == nullptr)) {
                break;
            }
            // The instrument goes back before the byte is cleared. If the inventory is full, the
            // skill and its instrument both stay in place and a message tells why.
            if (held != nullptr && !return_instrument(held)) {
                menu_show_message(MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT);
                return prim;
            }
            byte = kMenuNoSkill;
            slot->active = MENU_SLOT_CLOSING;
            break;
        }
        case STATUS:
            // An empty instrument slot has no status to show, so the window simply stays open.
            if (instrument.present()) {
                menu_close_content_windows();
                menu_set_node_scene(menu_character_node(kAbilitiesPage), kInstrumentStatusScene,
                                    MENU_MESSAGE_TITLE_INSTRUMENT_STATUS);
                menu_focus_active_content_item();
                g_menu_draw_early_out = 1;
                return prim;
            }
            break;
        default:
            break;
        }
    }
    prim = scroll_list_draw(prim, entry, slot, g_menu_item_nav_entries, kMenuItemNavEntries, view_x, view_y, draw_cursor);
    // The window may have fewer rows than there are labels, so only the first ones are drawn; the
    // lower bound also keeps the span inside the label table.
    const size_t rows = std::min<size_t>(slot->navigation.row_count(), std::size(kSkillLabels));
    return menu_draw_command_labels(entry, prim, *slot, view_x, view_y, std::span(kSkillLabels, rows));
}

uint8_t *menu_special_technique_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x,
                                              int32_t view_y, int32_t draw_cursor) {
    // Cancelled, the list draws nothing more; Left becomes cancel in the list layer, which draws the cursor.
    const auto cancelled = [&] {
        if (draw_cursor == 0 || (g_pad_input & kCancel) == 0) {
            return false;
        }
        menu_play_se(MENU_SE_BACK, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
        return true;
    };
    // The first test catches Circle before anything is drawn; the second, after scroll_list_draw,
    // catches Left.
    if (cancelled()) {
        return prim;
    }
    prim = scroll_list_draw(prim, entry, slot, g_menu_scroll_nav_entries, kMenuScrollNavEntries, view_x, view_y,
                            draw_cursor);
    if (cancelled()) {
        return prim;
    }
    FieldCharacterRecord *c = menu_character();
    const int32_t skill = subtype_slot(kFirstSkillSubtype, kLastSkillSubtype);
    const int32_t worn = c != nullptr ? worn_weapon_type(*c) : -1;
    int32_t row = 0;
    int32_t chosen_type = -1, chosen = -1;
    for (int32_t w = 0; w < static_cast<int32_t>(kFieldWeaponTypes); ++w) {
        for (int32_t b = 0; b < kTechniquesPerType; ++b) {
            if (!technique_learned(w, b)) {
                continue;
            }
            const int32_t y = row * kRowPixels;
            // Names and help texts lie in one run of 24 per weapon type: technique 5 of type 2 is
            // text 24 * 2 + 5 = 53.
            const int32_t name = kTechniquesPerType * w + b;
            if (scroll_list_row_visible(*slot, y)) {
                prim = label(prim, entry, menu_text(MENU_TEXT_TECHNIQUE_NAMES, name),
                             w == worn ? kColourNormal : kColourDimmed, kListNameX - view_x, row_y(*slot, y, view_y));
            }
            // The selection is followed even when the row is out of view or the window has no
            // cursor; only the help text depends on the cursor.
            if (row == slot->navigation.selected_index) {
                chosen_type = w;
                chosen = b;
                if (draw_cursor != 0) {
                    g_menu_help_text = menu_text(MENU_TEXT_TECHNIQUE_HELP, name);
                }
            }
            ++row;
        }
    }
    if (draw_cursor == 0 || (g_pad_input & kConfirm) == 0 || chosen < 0 || c == nullptr || skill < 0) {
        return prim;
    }
    // All learned techniques are listed, but only those of the worn weapon type can be set. The
    // list stays open after a refusal.
    if (chosen_type != worn) {
        menu_play_se(MENU_SE_REFUSED, kMenuPan);
        return prim;
    }
    uint8_t &byte = c->info.actions.skills[skill];
    // The old byte tells which instrument the slot holds, so that instrument must go back before
    // the byte is overwritten. Without room, the old skill remains.
    if (FieldItemRecord *held = menu_skill_instrument(*c, byte); held != nullptr && !return_instrument(held)) {
        menu_show_message(MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT);
        return prim;
    }
    // Only the number within the type is stored, so technique 5 of type 2 is kept as 5. The type
    // is not recorded, which is why the check against the worn weapon has to come first.
    byte = static_cast<uint8_t>(chosen);
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    slot->active = MENU_SLOT_CLOSING;
    return prim;
}

// ---- The ability list.

uint8_t *menu_ability_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                    int32_t draw_cursor) {
    // Drawn before cancel is tested, so Left, which this call turns into cancel, closes the list
    // as well as Circle.
    prim = scroll_list_draw(prim, entry, slot, g_menu_scroll_nav_entries, kMenuScrollNavEntries, view_x, view_y,
                            draw_cursor);
    if (draw_cursor != 0 && (g_pad_input & kCancel) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
        // Clearing the input keeps the confirm test below from setting a command in the pass that
        // closes the list.
        g_pad_input = 0;
    }
    int32_t row = 0;
    // Stays the empty value when no learned ability matches the selection, so confirming an empty
    // list clears the command slot.
    uint8_t chosen = kMenuNoSkill;
    for (int32_t a = 0; a < kAbilities; ++a) {
        if (!learned(save().ability_bits, a)) {
            continue;
        }
        const int32_t y = row * kRowPixels;
        if (scroll_list_row_visible(*slot, y)) {
            prim = label(prim, entry, menu_text(MENU_TEXT_ABILITY_NAMES, a), kColourNormal, kListNameX - view_x,
                         row_y(*slot, y, view_y));
        }
        if (row == slot->navigation.selected_index) {
            // The ability's own number is stored, not its row: if only abilities 4 and 9 are
            // learned, row 1 gives 9. All numbers are below 96 and fit the byte.
            chosen = static_cast<uint8_t>(a);
            if (draw_cursor != 0) {
                g_menu_help_text = menu_text(MENU_TEXT_ABILITY_HELP, a);
            }
        }
        ++row;
    }
    FieldCharacterRecord *c = menu_character();
    const int32_t command = subtype_slot(kFirstCommandSubtype, kLastCommandSubtype);
    // Subtype 1 sets the first command slot and subtype 2 the second; under another subtype
    // confirm changes nothing.
    if (draw_cursor != 0 && (g_pad_input & kConfirm) != 0 && c != nullptr && command >= 0) {
        c->info.actions.commands[command] = chosen;
        menu_play_se(MENU_SE_ACCEPT, kMenuPan);
        slot->active = MENU_SLOT_CLOSING;
    }
    return prim;
}
