// The ring menu's input. In the tree: Up and Down walk the visible nodes (the HD columns walk their columns),
// back goes to the exit node and closes the menu from there, and confirm shows a node's scene and its page
// or, the second time, takes the cursor into the content. The shoulder buttons switch between a character's
// pages and characters, and between an item's two views. In the content: the key configuration, the
// submenus and the windows they open, the renames that hand over to the name entry, the sound, vibration and
// second-controller options, back, and the moves between items. Items, neighbours and records come from the
// disc and the save: every index is checked against the list or record it names.
#include <algorithm>
#include <iterator>
#include <numeric>

#include "game/src/main/controllers.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/menu/menu.h"
#include "src/audio/sound_boundary.h"
#include "src/input/published_state.h"

namespace {

constexpr uint8_t kNo = kMenuNone;
constexpr uint32_t kConfirm = kFieldConfirmButtons;
constexpr uint32_t kTreeConfirm = kConfirm | PAD_BTN_RIGHT;
constexpr uint32_t kDirections = PAD_BTN_UP | PAD_BTN_RIGHT | PAD_BTN_DOWN | PAD_BTN_LEFT;
// A content item's neighbours, in the order the directions are looked at.
constexpr uint32_t kNeighbourDirections[] = {PAD_BTN_UP, PAD_BTN_RIGHT, PAD_BTN_DOWN, PAD_BTN_LEFT};
constexpr uint8_t kNoNeighbour = 0, kLeaveContent = 255;

// The cursor's glides: into and out of the content, and from item to item.
constexpr int32_t kContentGlide = 5;
constexpr int32_t kItemGlide = 3;
// The tree's scroll: a row above the view, or this far down it, brings the view to it.
constexpr int32_t kTreeScrollGlide = 6;
constexpr int32_t kTreeViewRows = 171;
constexpr int32_t kTreeScrollBack = 152;
constexpr uint8_t kPressFrames = 3;

// The roots that the HD columns promote keep the item selection when they are confirmed.
constexpr uint8_t kPromotedRoots[] = {MENU_NODE_WEAPONS, MENU_NODE_ARMOR, MENU_NODE_INSTRUMENTS};

// The character scenes: a character's three pages (two for the pet and the golem), the three characters'
// pages 3 apart, and the item views they show while the hero's equipment and skills are worked on.
constexpr int32_t kLastCharacterScene = MENU_NODE_GOLEM_ATTRIBUTES;
constexpr int32_t kFirstCompanionScene = MENU_NODE_PET_STATUS;
constexpr int32_t kPagesPerCharacter = 3;
constexpr uint8_t kItemViewFirst = 20, kItemViewLast = 27;
// 20 to 24 are the equipment's item views, 26 and 27 the skills'.
constexpr uint8_t kEquipmentViewLast = 24, kSkillViewFirst = 26;
constexpr uint8_t kListViewFirst = 33, kListViewLast = 41;
// A shortcut goes round a character's pages and the party at most once each before it gives up: the disc's
// lists need not give any of them a focusable item.
constexpr int32_t kMaxShortcutMoves = 17;

// An item's status and its item status, the two views L1 and R1 switch between.
struct ViewPair {
    uint8_t status, item_status;
};
constexpr ViewPair kItemViews[] = {
    {MENU_NODE_WEAPON_STATUS, MENU_NODE_WEAPON_ITEM_STATUS},
    {MENU_NODE_ARMOR_STATUS, MENU_NODE_ARMOR_ITEM_STATUS},
    {MENU_NODE_INSTRUMENT_STATUS, MENU_NODE_INSTRUMENT_ITEM_STATUS},
};

// The key configuration's rows and the character each of its scenes configures.
constexpr int32_t kKeyRowFirst = 17;
constexpr size_t kButtonActions = 8;

// The windows of the hero's submenus.
enum class SubmenuRows : uint8_t { Abilities, Skill, Equipment };
struct SubmenuWindow {
    uint8_t first, last;  // subtypes
    MenuSlotRect rect;
    MenuContentCallback callback;
    SubmenuRows rows;
    bool title;
};
const SubmenuWindow kSubmenuWindows[] = {
    {1, 2, {64, 96, 240, 96}, menu_ability_list_callback, SubmenuRows::Abilities, true},
    {3, 6, {176, 96, 112, 64}, menu_skill_action_callback, SubmenuRows::Skill, false},
    {7, 10, {176, 48, 112, 96}, menu_equipment_action_callback, SubmenuRows::Equipment, false},
};
constexpr int32_t kFirstSkillSubtype = 3, kFirstEquipmentSubtype = 7;
constexpr int32_t kRenameSubmenu = 15;
// A skill slot holding magic has a fourth command: its window is a row taller.
constexpr int16_t kMagicSkillHeight = 80;
constexpr int32_t kSkillRows = 3, kMagicSkillRows = 4, kEquipmentRows = 5;
constexpr uint8_t kMagicFirst = 0x80, kMagicLast = 0xFE;

// The renames: the scripts and codes that bring the menu back, and the item's proposed name.
constexpr int32_t kCharacterRenameScript = 3;
constexpr int32_t kCharacterRenameCode = 3;
constexpr int32_t kItemRenameCode = 1;
constexpr int32_t kEquipmentRenameCode = 11, kAbilitiesRenameCode = 12;
constexpr int32_t kGolemEditorCode = 10;
constexpr int32_t kGolemRenameSource = 128;
constexpr int32_t kMaterialParts = 36;
constexpr int32_t kKindPartOffsets[] = {0, 16, 32, 0};  // by category: weapons, armor, instruments, other

// The options.
constexpr uint8_t kVibrationPulse = 128;
constexpr size_t kGuestRecord = 1;
constexpr size_t kGuestPadChild = 1;

SavedGameLayout &save() { return kesh_saved_game_record(); }

bool valid_node(int32_t node) { return node >= 0 && static_cast<size_t>(node) < kMenuNodes; }

bool visible_root(int32_t node) {
    return valid_node(node) && g_menu_nodes[node].active() && g_menu_nodes[node].parent_idx == kNo;
}

// The node's children up to the first empty place.
int32_t children_of(const MenuNode &node, uint8_t (&out)[kMenuMaxChildren]) {
    int32_t n = 0;
    for (size_t k = 0; k < kMenuMaxChildren && node.children[k] != kNo; ++k) {
        if (node.children[k] < kMenuNodes) {
            out[n++] = node.children[k];
        }
    }
    return n;
}

bool any_slot_busy() {
    return std::any_of(std::begin(g_menu_slots), std::end(g_menu_slots),
                       [](const MenuSlot &s) { return s.active != MENU_SLOT_FREE; });
}

void clear_item_selection() {
    g_menu_item_ptr = g_menu_weapon_item = g_menu_armor_item = g_menu_instrument_item = nullptr;
}

bool character_scene(int32_t scene) { return scene >= 0 && scene <= kLastCharacterScene; }

uint8_t scene_content(int32_t scene) { return valid_node(scene) ? g_menu_nodes[scene].self_idx : kNo; }

// A character scene that shows an item view of the hero's equipment or skills.
bool shows_item_view(int32_t scene) {
    const uint8_t index = scene_content(scene);
    return character_scene(scene) && index >= kItemViewFirst && index <= kItemViewLast;
}

void glide_to(int32_t x, int32_t y, int32_t frames) {
    g_content_view_x = x;
    g_content_view_y = y;
    g_menu_suppress_cursor = frames;
}

// The cursor glides back to the hand over the active node.
void leave_content() {
    g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT_EXIT;
    int32_t x = 0;
    int32_t y = 0;
    menu_node_cursor_place(&x, &y);
    glide_to(x, y, kContentGlide);
}

// ---- The tree.

// The tree's view follows the active node to its row.
void scroll_tree_to_active() {
    const int32_t row = menu_find_nav_node_index(static_cast<uint32_t>(g_menu_active_node)) * kMenuRootRowPixels;
    const int32_t below_top = row - g_menu_scroll_pos;
    if (below_top < 0) {
        g_menu_scroll_pos = row;
    } else if (below_top >= kTreeViewRows) {
        g_menu_scroll_pos = row - kTreeScrollBack;
    } else {
        return;
    }
    g_menu_redraw_state = kTreeScrollGlide;
}

// The HD columns' moves: Up and Down along the first column (its roots and the exit node) or among the open
// root's children, Right into them and Left back. Whether the input moved the cursor.
bool move_in_columns(uint32_t input) {
    const MenuColumns c = menu_columns();
    uint8_t list[kMenuColumnRoots + 1];
    std::copy(c.roots, c.roots + c.count, list);
    const int32_t count = c.count + 1;
    list[c.count] = MENU_NODE_BROWSE_ALL;
    uint8_t children[kMenuMaxChildren];
    const int32_t child_count = c.open >= 0 ? children_of(g_menu_nodes[c.open], children) : 0;
    const int32_t node = g_menu_active_node;
    int32_t to = -1;
    if (const uint8_t *at = std::find(list, list + count, node); at != list + count) {
        const int32_t i = static_cast<int32_t>(at - list);
        if (input & PAD_BTN_UP) {
            to = list[(i + count - 1) % count];
        } else if (input & PAD_BTN_DOWN) {
            to = list[(i + 1) % count];
        } else if ((input & PAD_BTN_RIGHT) && node == c.open && child_count > 0) {
            to = children[0];
        }
    } else if (const uint8_t *in = std::find(children, children + child_count, node); in != children + child_count) {
        const int32_t i = static_cast<int32_t>(in - children);
        if (input & PAD_BTN_UP) {
            to = children[(i + child_count - 1) % child_count];
        } else if (input & PAD_BTN_DOWN) {
            to = children[(i + 1) % child_count];
        } else if (input & PAD_BTN_LEFT) {
            to = c.open;
        }
    }
    if (to < 0) {
        return false;
    }
    g_menu_active_node = to;
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    return true;
}

// The second confirm on the scene's node: into its content.
void enter_content(const MenuNode &node) {
    int32_t x = 0;
    int32_t y = 0;
    menu_node_cursor_place(&x, &y);
    g_content_cursor_x = g_content_view_x = x;
    g_content_cursor_y = g_content_view_y = y;
    if (node.content_id == kNo) {
        menu_focus_active_content_item();
        return;
    }
    // The page's window takes the input; no item of the scene is focused meanwhile.
    g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
    g_menu_hit_item_idx = -1;
    if (any_slot_busy()) {
        glide_to(g_menu_default_view_pos[0], g_menu_default_view_pos[1], kContentGlide);
    }
}

void confirm_node(uint32_t input) {
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    const int32_t index = g_menu_active_node;
    if (index == MENU_NODE_GOLEM_LOGIC_BLOCKS) {
        g_menu_load_request = 1;
        g_menu_transition_code = kGolemEditorCode;
        return;
    }
    if (index == MENU_NODE_BROWSE_ALL) {
        if (input & kConfirm) {
            g_menu_load_request = 1;
        }
        return;
    }
    MenuNode &node = g_menu_nodes[index];
    node.set_anim_frames(kPressFrames);
    const bool promoted = menu_hd_columns() && std::find(std::begin(kPromotedRoots), std::end(kPromotedRoots), index) !=
                                                  std::end(kPromotedRoots);
    if (node.parent_idx == kNo && !promoted) {
        clear_item_selection();
    }
    g_menu_prev_node = kNo;
    if (index == g_menu_scene_type) {
        enter_content(node);
        return;
    }
    if (node.self_idx < kMenuNodes && g_menu_content_table[node.self_idx] != nullptr) {
        // The former scene's windows go with it, so that each scene opens its page into free slots.
        menu_reset_slots();
        g_active_slot = -1;
        g_menu_scene_type = index;
        if (node.content_id != kNo) {
            g_menu_equipment_conflicts = 0;
            menu_open_content_page(node.content_id);
        }
    }
    menu_set_active_node();
}

// ---- The shoulder shortcuts.

uint32_t first_shoulder(uint32_t input) {
    for (uint32_t button : {PAD_BTN_L1, PAD_BTN_R1, PAD_BTN_L2, PAD_BTN_R2}) {
        if (input & button) {
            return button;
        }
    }
    return 0;
}

// The scene a shoulder button moves a character scene to: L1 and R1 round the character's pages, L2 and R2
// round the party's three characters (the companion's pages stay).
int32_t shortcut_move(int32_t a, uint32_t button) {
    const int32_t page = a % kPagesPerCharacter;
    const bool companion = a >= kFirstCompanionScene;
    switch (button) {
    case PAD_BTN_L1:
        return page == 0 ? a + (companion ? 1 : 2) : a - 1;
    case PAD_BTN_R1:
        if (companion) {
            return page == 1 ? a - 1 : a + 1;
        }
        return page == 2 ? a - 2 : a + 1;
    case PAD_BTN_L2:
        if (companion) {
            return a;
        }
        return a < kPagesPerCharacter ? a + 2 * kPagesPerCharacter : a - kPagesPerCharacter;
    case PAD_BTN_R2:
        if (companion) {
            return a;
        }
        return a >= 2 * kPagesPerCharacter ? a - 2 * kPagesPerCharacter : a + kPagesPerCharacter;
    default:
        return a;
    }
}

void item_view_shortcut(uint32_t input, const ViewPair &pair) {
    if (input & (PAD_BTN_L2 | PAD_BTN_R2)) {
        if (g_menu_item_ptr == nullptr) {
            return;
        }
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        const bool back = (input & PAD_BTN_L2) != 0;
        menu_step_item_selection(back ? -1 : 1);
        int32_t &at = g_script_repeat_last;
        if (back) {
            at = (at == 0 ? g_menu_page_count : at) - 1;
        } else {
            at = at + 1 >= g_menu_page_count ? 0 : at + 1;
        }
        return;
    }
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    if (g_menu_cursor_mode == MENU_CURSOR_MODE_NODE_TREE) {
        menu_snap_view_to_cursor();
    }
    g_menu_scene_type = g_menu_active_node = g_menu_scene_type == pair.status ? pair.item_status : pair.status;
    menu_set_active_node();
    menu_focus_active_content_item();
}

void character_shortcut(uint32_t input) {
    const int32_t scene = g_menu_scene_type;
    MenuNode &shown = g_menu_nodes[scene];
    const uint8_t index = shown.self_idx;
    if (index >= kListViewFirst && index <= kListViewLast) {
        return;
    }
    if (index >= kItemViewFirst && index <= kItemViewLast) {
        // An item view of the hero's pages: its status and item status change places.
        for (const ViewPair &pair : kItemViews) {
            if (index == pair.status || index == pair.item_status) {
                menu_play_se(MENU_SE_MOVE, kMenuPan);
                shown.self_idx = index == pair.status ? pair.item_status : pair.status;
                menu_focus_active_content_item();
            }
        }
        return;
    }
    const uint32_t button = first_shoulder(input);
    int32_t a = scene;
    bool found = false;
    for (int32_t moves = 0; moves < kMaxShortcutMoves && !found; ++moves) {
        a = shortcut_move(a, button);
        g_menu_scene_type = a;
        const int32_t root = a / kPagesPerCharacter * kPagesPerCharacter;
        found = visible_root(root) && menu_find_active_content_item() >= 0;
    }
    if (!found) {
        g_menu_scene_type = scene;  // nowhere to land: the scene stays as it was
        return;
    }
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    g_menu_active_node = a;
    if (button == PAD_BTN_L2 || button == PAD_BTN_R2) {
        menu_set_active_node();
    }
    if (g_menu_cursor_mode == MENU_CURSOR_MODE_NODE_TREE) {
        menu_snap_view_to_cursor();
    }
    menu_focus_active_content_item();
}

void shortcuts(uint32_t input) {
    if ((input & (PAD_BTN_L2 | PAD_BTN_R2 | PAD_BTN_L1 | PAD_BTN_R1)) == 0) {
        return;
    }
    const int32_t scene = g_menu_scene_type;
    for (const ViewPair &pair : kItemViews) {
        if (scene == pair.status || scene == pair.item_status) {
            item_view_shortcut(input, pair);
            return;
        }
    }
    if (character_scene(scene)) {
        character_shortcut(input);
    }
}

// ---- The key configuration.

// The key configuration's buttons on the focused row, for the character its scene configures; the input
// left for the moves.
uint32_t configure_keys(uint32_t input, const MenuContentItem &item) {
    FieldCharacterRecord &character =
        save().characters[g_menu_scene_type == MENU_NODE_BUTTONS_CHARACTER_0 ? 0 : kGuestRecord];
    uint8_t (&actions)[kButtonActions] = character.button_actions;
    if (input & PAD_BTN_CIRCLE) {
        g_pad_input &= ~static_cast<int32_t>(PAD_BTN_CIRCLE);
        if (g_menu_prev_node == kNo) {
            menu_play_se(MENU_SE_MOVE, kMenuPan);
            menu_reset_content_view();
        } else {
            g_menu_prev_node = kNo;
        }
    } else if (input & kConfirm) {
        if (g_menu_prev_node == kNo) {
            menu_play_se(MENU_SE_MOVE, kMenuPan);
            g_menu_prev_node = static_cast<uint8_t>(g_menu_hit_item_idx);
            g_menu_button_swap_marker[0] = static_cast<uint8_t>(item.x() - 2);
            g_menu_button_swap_marker[1] = static_cast<uint8_t>(item.y - kMenuItemRaise);
        } else if (g_menu_prev_node == g_menu_hit_item_idx) {
            menu_play_se(MENU_SE_BACK, kMenuPan);
            g_menu_prev_node = kNo;
        } else {
            menu_play_se(MENU_SE_ACCEPT, kMenuPan);
            // The two rows' actions change places; a save whose actions lack either row's number keeps them.
            uint8_t *first = std::find(actions, actions + kButtonActions, g_menu_prev_node - kKeyRowFirst);
            uint8_t *second = std::find(actions, actions + kButtonActions, g_menu_hit_item_idx - kKeyRowFirst);
            if (first != actions + kButtonActions && second != actions + kButtonActions) {
                std::iter_swap(first, second);
            }
            g_menu_prev_node = kNo;
        }
    } else if (input & PAD_BTN_SQUARE) {
        menu_play_se(MENU_SE_ACCEPT, kMenuPan);
        std::iota(actions, actions + kButtonActions, uint8_t{0});
    }
    return input & ~(PAD_BTN_CIRCLE | kConfirm | PAD_BTN_SQUARE);
}

// ---- The submenus and the renames.

void copy_name(uint8_t (&to)[kFieldRenameNameBytes], const uint8_t *field, size_t size) {
    encoded_text_copy(to, sizeof to, menu_bounded_name(field, size).text);
}

void rename_item() {
    FieldItemRecord *item = g_menu_item_ptr;
    const int32_t scene = g_menu_scene_type;
    const bool from_scene = scene == MENU_NODE_HERO_EQUIPMENT || scene == MENU_NODE_HERO_ABILITIES ||
                            scene >= MENU_NODE_ITEMS;
    if (item == nullptr || !item->present() || !from_scene || !menu_item_differs_from_bare_hands(*item)) {
        return;
    }
    const uint32_t category = item->info.category();
    g_field_rename_script_index = static_cast<int32_t>(category);
    copy_name(g_field_rename_initial_name, item->name, sizeof item->name);
    const uint8_t *material = menu_text(MENU_TEXT_ITEM_NAME_PARTS, kMaterialParts + static_cast<int32_t>(item->info.material()));
    const uint8_t *kind =
        menu_text(MENU_TEXT_ITEM_NAME_PARTS, static_cast<int32_t>(item->info.item_type()) + kKindPartOffsets[category]);
    menu_concat_encoded_text(g_field_rename_custom_name, sizeof g_field_rename_custom_name, material, kind);
    g_field_rename_target = item;
    g_field_rename_source = g_script_repeat_last;
    g_menu_load_request = 1;
    g_menu_transition_code = scene == MENU_NODE_HERO_ABILITIES   ? kAbilitiesRenameCode
                             : scene == MENU_NODE_HERO_EQUIPMENT ? kEquipmentRenameCode
                                                                 : kItemRenameCode;
}

void set_instrument_selection(FieldItemRecord *record) {
    g_menu_active_equipped_item = g_menu_item_ptr = record;
    g_menu_saved_category0_item = g_menu_saved_category1_item = g_menu_saved_equipment_item = record;
    g_menu_weapon_item = g_menu_armor_item = g_menu_instrument_item = record;
}

void open_submenu(const MenuContentItem &item) {
    const int32_t subtype = item.action_type;
    g_menu_active_subtype = subtype;
    if (subtype == kRenameSubmenu) {
        rename_item();
        return;
    }
    FieldCharacterRecord *hero = g_menu_char_slot == 0 ? menu_shown_character() : nullptr;
    const SubmenuWindow *window = std::find_if(std::begin(kSubmenuWindows), std::end(kSubmenuWindows),
                                               [&](const SubmenuWindow &w) { return subtype >= w.first && subtype <= w.last; });
    if (hero == nullptr || window == std::end(kSubmenuWindows)) {
        return;
    }
    MenuSlotRect rect = window->rect;
    const int32_t skill = subtype - kFirstSkillSubtype;
    const bool magic = window->rows == SubmenuRows::Skill && hero->info.actions.skills[skill] >= kMagicFirst &&
                       hero->info.actions.skills[skill] <= kMagicLast;
    if (magic) {
        rect.h = kMagicSkillHeight;
    }
    MenuSlot *slot = menu_slot_alloc(MENU_OT_CONTENT_PAGE, rect);
    if (slot == nullptr) {
        return;
    }
    slot->content_cb = window->callback;
    slot->has_title = window->title ? 1 : 0;
    switch (window->rows) {
    case SubmenuRows::Abilities:
        slot->navigation.set_row_count(static_cast<uint32_t>(std::max(menu_build_ability_nav_entries(), 0)));
        break;
    case SubmenuRows::Skill: {
        const int32_t rows = magic ? kMagicSkillRows : kSkillRows;
        slot->navigation.set_row_count(static_cast<uint32_t>(rows));
        menu_init_item_nav_entries(rows);
        scroll_list_update_target(slot, g_menu_item_nav_entries, kMenuItemNavEntries);
        set_instrument_selection(&hero->instruments[skill]);
        break;
    }
    case SubmenuRows::Equipment: {
        slot->navigation.set_row_count(kEquipmentRows);
        menu_init_item_nav_entries(kEquipmentRows);
        FieldItemRecord *record = &hero->equipment[subtype - kFirstEquipmentSubtype];
        g_menu_active_equipped_item = record;
        g_menu_saved_category0_item = g_menu_saved_category1_item = g_menu_saved_equipment_item = record;
        break;
    }
    }
    menu_play_se(MENU_SE_MOVE, kMenuPan);
}

void rename_character() {
    FieldCharacterRecord *character = menu_shown_character();
    if (character == nullptr || !character->occupied()) {
        return;
    }
    const int32_t slot = g_menu_char_slot;
    g_field_rename_source = character->info.actions.variant +
                            (character->info.type() == FieldCharacterRecord::kTypeGolem ? kGolemRenameSource : 0);
    copy_name(g_field_rename_initial_name, character->name, sizeof character->name);
    // A character has no proposed name; an item rename's earlier proposal must not be offered.
    g_field_rename_custom_name[0] = 0;
    g_field_rename_target = character;
    int32_t script = kCharacterRenameScript;
    for (int32_t k = 0; k < slot; ++k) {
        script += g_field_player_records[k].head.active() ? 1 : 0;
    }
    g_field_rename_script_index = script;
    g_menu_load_request = 1;
    g_menu_transition_code = kCharacterRenameCode;
}

void set_guest_pad(bool on) {
    save().characters[kGuestRecord].info.set_pad_controlled(on);
    g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].children[kGuestPadChild] = on ? uint8_t{MENU_NODE_BUTTONS_CHARACTER_1} : kNo;
    menu_set_active_node();
}

void act(const MenuContentItem &item) {
    const uint8_t code = menu_content_action_code(item);
    if (code == MENU_ACTION_NONE) {
        return;
    }
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    SavedOptions &options = save().options;
    ControllerPortState *ports = kesh_input_ports();
    switch (code) {
    case MENU_ACTION_RENAME:
        rename_character();
        break;
    case MENU_ACTION_SOUND_STEREO:
        options.set_stereo(true);
        kesh_sound_set_mono(0);
        break;
    case MENU_ACTION_SOUND_MONO:
        options.set_stereo(false);
        kesh_sound_set_mono(1);
        break;
    case MENU_ACTION_VIBRATION_ON: {
        options.set_vibration(true);
        const bool guest_pad = save().characters[kGuestRecord].info.pad_controlled();
        for (size_t port = 0; port < (guest_pad ? 2 : 1); ++port) {
            ports[port].actuators_enabled = 1;
            ports[port].actuator_control.set_large_motor_command(kVibrationPulse);
        }
        break;
    }
    case MENU_ACTION_VIBRATION_OFF:
        options.set_vibration(false);
        ports[0].actuators_enabled = ports[1].actuators_enabled = 0;
        break;
    case MENU_ACTION_GUEST_PORT_2_ON:
        if (ports[1].published_sample.device_type == CONTROLLER_DEVICE_DISCONNECTED) {
            g_menu_message_line1 = menu_text(MENU_TEXT_MESSAGES, MENU_MESSAGE_NO_CONTROLLER_LINE1);
            g_menu_message_line2 = menu_text(MENU_TEXT_MESSAGES, MENU_MESSAGE_NO_CONTROLLER_LINE2);
            menu_reset_slots();
            menu_open_content_page(MENU_PAGE_TWO_LINE_MESSAGE);
        } else {
            set_guest_pad(true);
        }
        break;
    case MENU_ACTION_GUEST_PORT_2_OFF:
        set_guest_pad(false);
        break;
    default:
        break;
    }
}

// ---- Back and the moves.

void back() {
    menu_play_se(MENU_SE_BACK, kMenuPan);
    const int32_t scene = g_menu_scene_type;
    if (!shows_item_view(scene)) {
        menu_reset_content_view();
        return;
    }
    // The hero's equipment or abilities page gets its own content and title back.
    const uint8_t index = g_menu_nodes[scene].self_idx;
    if (index <= kEquipmentViewLast) {
        g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx = MENU_NODE_HERO_EQUIPMENT;
        g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id = MENU_MESSAGE_TITLE_HERO_EQUIPMENT;
    } else if (index >= kSkillViewFirst) {
        g_menu_nodes[MENU_NODE_HERO_ABILITIES].self_idx = MENU_NODE_HERO_ABILITIES;
        g_menu_nodes[MENU_NODE_HERO_ABILITIES].label_id = MENU_MESSAGE_TITLE_HERO_ABILITIES;
    }
    menu_focus_active_content_item();
}

void move(uint32_t input, const MenuContentItem *item, const MenuContentItem *items, int32_t count) {
    size_t direction = 0;
    while (direction < std::size(kNeighbourDirections) && (input & kNeighbourDirections[direction]) == 0) {
        ++direction;
    }
    if (direction == std::size(kNeighbourDirections)) {
        return;
    }
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    if (item == nullptr) {
        return;
    }
    const uint8_t to = item->params[direction];
    const int32_t scene = g_menu_scene_type;
    if (to == kNoNeighbour) {
        return;
    }
    if (to == kLeaveContent) {
        if (!shows_item_view(scene)) {
            leave_content();
        }
        return;
    }
    if (to >= count) {
        return;  // a neighbour past the list
    }
    if (character_scene(scene) && scene_content(scene) <= kLastCharacterScene &&
        item->kind() == MENU_CONTENT_KIND_SUBMENU) {
        clear_item_selection();
    }
    g_menu_hit_item_idx = to;
    glide_to(items[to].x(), items[to].y - kMenuItemRaise, kItemGlide);
}

void content_actions() {
    int32_t count = 0;
    const MenuContentItem *items = menu_scene_items(&count);
    const int32_t hit = g_menu_hit_item_idx;
    const MenuContentItem *item = items != nullptr && hit >= 0 && hit < count ? &items[hit] : nullptr;
    uint32_t input = static_cast<uint32_t>(g_pad_input);
    if (item != nullptr && menu_on_key_row()) {
        input = configure_keys(input, *item);
    }
    if (input & kConfirm) {
        if (item != nullptr && item->kind() == MENU_CONTENT_KIND_SUBMENU) {
            open_submenu(*item);
        } else if (item != nullptr && item->kind() == MENU_CONTENT_KIND_ACTION) {
            act(*item);
        }
        return;
    }
    if (input & PAD_BTN_CIRCLE) {
        back();
        return;
    }
    move(input, item, items, count);
}

}  // namespace

void menu_handle_node_input() {
    const int32_t node = g_menu_active_node;
    if (!valid_node(node)) {
        return;
    }
    const int32_t p = menu_find_nav_node_index(static_cast<uint32_t>(node));
    const int32_t count = g_menu_nav_count;
    if (p < 0 || count <= 0) {
        return;
    }
    const auto input = static_cast<uint32_t>(g_pad_input);
    if (menu_hd_columns() && (input & kDirections) != 0 && move_in_columns(input)) {
        return;
    }
    if (input & PAD_BTN_UP) {
        g_menu_active_node = static_cast<int32_t>(g_menu_nav_nodes[p == 0 ? count - 1 : p - 1]);
    } else if (input & PAD_BTN_DOWN) {
        g_menu_active_node = static_cast<int32_t>(g_menu_nav_nodes[p + 1 == count ? 0 : p + 1]);
    } else if (input & PAD_BTN_CIRCLE) {
        if (node == MENU_NODE_BROWSE_ALL) {
            menu_play_se(MENU_SE_BACK, kMenuPan);
            g_menu_load_request = 1;
            return;
        }
        g_menu_active_node = MENU_NODE_BROWSE_ALL;
    } else {
        if (input & kTreeConfirm) {
            confirm_node(input);
        }
        return;
    }
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    scroll_tree_to_active();
}

void menu_handle_input(int32_t actions) {
    shortcuts(static_cast<uint32_t>(g_pad_input));
    if (actions != 0) {
        content_actions();
    }
}

void menu_reset_content_view() {
    const int32_t scene = g_menu_scene_type;
    if (valid_node(scene) && g_menu_nodes[scene].content_id != kNo) {
        g_content_cursor_x = g_menu_default_view_pos[0];
        g_content_cursor_y = g_menu_default_view_pos[1];
    }
    leave_content();
}

void menu_snap_view_to_cursor() {
    g_content_cursor_y = g_content_view_y = std::clamp(g_content_cursor_y, kMenuHandTop, kMenuHandBottom);
    const int32_t x = valid_node(g_menu_active_node) ? g_menu_nodes[g_menu_active_node].nav_x() + kMenuHandDx : kMenuHandDx;
    g_content_cursor_x = g_content_view_x = x;
}
