// The ring menu's model: the node tree and its build, the window slots, the navigation rings, the content
// pages' windows, the item selection, the conflict masks and the text block.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/menu/menu.h"
#include "src/core/little_endian.h"

namespace {

// Marks an empty child slot, a node without a parent and a node without a content page, so tree
// walks must compare against it before using such a field as an index.
constexpr uint8_t kNo = kMenuNone;
constexpr uint8_t kNoSlot = MenuNode::kNoCharSlot;

// When a root shows: always, never, or by the party (step 4 of the build).
enum class Shown : uint8_t { Never, Always, ByParty };

// One constant row of the tree, copied into g_menu_nodes[node] by each build. Node ids are not
// contiguous (11 and 14 have no row), and an id without a row keeps the cleared, inactive state
// that the build gives it first.
struct NodeRow {
    uint8_t node;
    uint8_t label;
    uint8_t icon;
    uint8_t alt_icon;  // while the party record of the node's slot has its alternate appearance
    uint8_t content;
    uint8_t parent;
    std::array<uint8_t, kMenuMaxChildren> children;
    uint8_t char_slot;
    // The build tests only for Always. Never and ByParty both start inactive, and it is
    // apply_party or apply_hd_columns that later activates some of them as roots.
    Shown shown;
};

// The tree as the menu builds it.
constexpr NodeRow kTree[] = {
    {0, 1, 1, 2, kNo, kNo, {1, 2, kNo, kNo}, 0, Shown::Always},
    {1, 3, 5, 5, kNo, 0, {kNo, kNo, kNo, kNo}, 0, Shown::Never},
    {2, 2, 4, 4, kNo, 0, {kNo, kNo, kNo, kNo}, 0, Shown::Never},
    {3, 4, 110, 111, kNo, kNo, {4, 5, kNo, kNo}, 1, Shown::ByParty},
    {4, 6, 5, 5, kNo, 3, {kNo, kNo, kNo, kNo}, 1, Shown::Never},
    {5, 5, 4, 4, kNo, 3, {kNo, kNo, kNo, kNo}, 1, Shown::Never},
    {6, 7, 3, 3, kNo, kNo, {7, 8, kNo, kNo}, 1, Shown::ByParty},
    {7, 9, 5, 5, kNo, 6, {kNo, kNo, kNo, kNo}, 1, Shown::Never},
    {8, 8, 4, 4, kNo, 6, {kNo, kNo, kNo, kNo}, 1, Shown::Never},
    {9, 10, 6, 6, kNo, kNo, {10, kNo, kNo, kNo}, 2, Shown::ByParty},
    {10, 11, 7, 7, kNo, 9, {kNo, kNo, kNo, kNo}, 2, Shown::Never},
    {12, 10, 6, 6, kNo, kNo, {13, kNo, kNo, kNo}, 2, Shown::Never},
    {13, 11, 7, 7, kNo, 12, {kNo, kNo, kNo, kNo}, 2, Shown::Never},
    {15, 13, 8, 8, kNo, kNo, {16, 17, kNo, kNo}, 2, Shown::ByParty},
    {16, 12, 7, 7, kNo, 15, {kNo, kNo, kNo, kNo}, 2, Shown::Never},
    {17, 14, 9, 9, kNo, 15, {kNo, kNo, kNo, kNo}, 2, Shown::Never},
    {18, 16, 10, 10, MENU_PAGE_ITEMS, kNo, {19, 22, 25, 28}, kNoSlot, Shown::Always},
    {19, 17, 11, 11, MENU_PAGE_WEAPONS, 18, {20, 21, kNo, kNo}, kNoSlot, Shown::Never},
    {20, 18, 15, 15, kNo, 19, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {21, 19, 18, 18, kNo, 19, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {22, 20, 12, 12, MENU_PAGE_ARMOR, 18, {23, 24, kNo, kNo}, kNoSlot, Shown::Never},
    {23, 21, 16, 16, kNo, 22, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {24, 19, 18, 18, kNo, 22, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {25, 22, 13, 13, MENU_PAGE_INSTRUMENTS, 18, {26, 27, kNo, kNo}, kNoSlot, Shown::Never},
    {26, 23, 17, 17, kNo, 25, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {27, 19, 18, 18, kNo, 25, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {28, 24, 14, 14, MENU_PAGE_ARTIFACTS, 18, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Never},
    {29, 28, 24, 24, MENU_PAGE_EVENTS, kNo, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Always},
    {30, 25, 19, 19, kNo, kNo, {31, kNo, kNo, kNo}, kNoSlot, Shown::Always},
    {31, 26, 20, 20, kNo, 30, {kNo, kNo, kNo, kNo}, 0, Shown::Never},
    {32, 27, 22, 22, kNo, kNo, {kNo, kNo, kNo, kNo}, kNoSlot, Shown::Always},
    {43, 26, 21, 21, kNo, 30, {kNo, kNo, kNo, kNo}, 1, Shown::Never},
};

// The roots the HD columns add, and the items node's one child there.
constexpr uint8_t kColumnRoots[] = {MENU_NODE_WEAPONS, MENU_NODE_ARMOR, MENU_NODE_INSTRUMENTS};
// The status scenes whose lists the HD columns widen.
constexpr uint8_t kWidenedLists[] = {0, 3, 6, 9, 12};
// Positions that identify items in the content lists, and how far to move them. The lists carry no
// tags for this, so items are recognised by exact coordinates; changing a list's layout means
// changing these values too.
struct Widening {
    int32_t marker_x;  // a list is widened when it holds an item at this x inside the rows
    int32_t rows_top, rows_bottom, rows_left;
    int32_t column_pixels, column_shift;
    int32_t footer_y, footer_left, footer_shift;
    int32_t title_x, title_y, title_action, title_moved_x;
};
// Filled by position, so the order must follow the struct. Rows lie at y 112 to 145 and columns
// step by 58 pixels from x 40; a title at (256, 22) with action type 67 moves to x 296.
constexpr Widening kWidening = {121, 112, 145, 40, 58, 14, 186, 250, 20, 256, 22, 67, 296};

constexpr uint32_t kGuestSlot = 1;
constexpr uint32_t kCompanionSlot = 2;
constexpr int32_t kContentCursorGlide = 5;
constexpr int32_t kInventoryRecords = static_cast<int32_t>(SavedGameLayout::kItems);

// The content pages' windows.
struct PageRow {
    // The content id that a node carries and that menu_open_content_page looks up. An id without a
    // row here opens no window.
    int32_t page;
    MenuSlotRect rect;
    MenuContentCallback callback;
    // The message pages use -1 so that a message shown over an inventory page does not change
    // which category is being browsed.
    int32_t category;  // -1 leaves it
    bool title;
};
// Categories 0 to 2 are the ones menu_step_item_selection keeps a separate pointer for; the
// read-only lists use 3, which has none.
const PageRow kPages[] = {
    {MENU_PAGE_WEAPONS, {64, 96, 240, 96}, menu_inventory_list_callback, 0, true},
    {MENU_PAGE_ARMOR, {64, 96, 240, 96}, menu_inventory_list_callback, 1, true},
    {MENU_PAGE_INSTRUMENTS, {64, 96, 240, 96}, menu_inventory_list_callback, 2, true},
    {MENU_PAGE_EVENTS, {64, 44, 232, 144}, menu_event_list_callback, 3, true},
    {MENU_PAGE_ITEMS, {64, 44, 232, 128}, menu_item_list_callback, 3, true},
    {MENU_PAGE_ARTIFACTS, {64, 44, 232, 144}, menu_artifact_list_callback, 3, true},
    {MENU_PAGE_MESSAGE, {16, 96, 288, 32}, menu_message_callback, -1, false},
    {MENU_PAGE_TWO_LINE_MESSAGE, {16, 96, 288, 48}, menu_two_line_message_callback, -1, false},
};

SavedGameLayout &save() { return kesh_saved_game_record(); }

bool party_active(uint32_t slot) { return g_field_player_records[slot].head.active(); }

// A table entry may be null or the marker kMenuContentClosesMenu. Neither points at items, so both
// must be ruled out before the entry is read as a list.
bool is_list(const MenuContentItem *list) { return list != nullptr && list != kMenuContentClosesMenu; }

// Content index `index`'s list and its item count; null when it has none.
MenuContentItem *content_list(uint32_t index, int32_t *count) {
    *count = 0;
    // The bound is tested first because the same index then reads both the content table and the
    // group table.
    if (index >= kMenuNodes || !is_list(g_menu_content_table[index])) {
        return nullptr;
    }
    // Item counts are kept per group, not per content index, so the index has to be translated
    // first, and the group has a bound of its own.
    const uint8_t group = g_menu_content_group_ids[index];
    if (group >= kMenuContentGroups) {
        return nullptr;
    }
    *count = g_menu_content_item_counts[group];
    return g_menu_content_table[index];
}

// Clearing the parent matters as much as activating: lay_out_roots passes over a node that still
// has one, as the weapons, armor and instruments pages do while they hang under the items node.
void show_root(uint8_t node) {
    g_menu_nodes[node].set_active(true);
    g_menu_nodes[node].parent_idx = kNo;
}

void apply_party() {
    const SavedGameLayout &s = save();
    // Each party slot has more than one possible status root, and just one of them is activated,
    // chosen by the kind of character in the slot.
    if (party_active(kGuestSlot)) {
        show_root(g_field_player_records[kGuestSlot].character_kind != 0 ? MENU_NODE_GUEST_PARTNER_STATUS
                                                                        : MENU_NODE_GUEST_HERO_STATUS);
    }
    if (party_active(kCompanionSlot)) {
        show_root(s.characters[kCompanionSlot].info.type() == FieldCharacterRecord::kTypeGolem ? MENU_NODE_GOLEM_STATUS
                                                                                               : MENU_NODE_PET_STATUS);
    }
    const FieldCharacterRecord &guest = s.characters[kGuestSlot];
    // The second button page is linked only when the guest's saved record is both occupied and
    // controlled by a pad; otherwise this child slot keeps what the table put there.
    if (guest.info.pad_controlled() && guest.occupied()) {
        g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].children[1] = MENU_NODE_BUTTONS_CHARACTER_1;
    }
}

void widen_list(MenuContentItem *items, int32_t count) {
    const Widening &w = kWidening;
    auto in_rows = [&](const MenuContentItem &i) { return i.y >= w.rows_top && i.y <= w.rows_bottom; };
    // The items are edited in place, so a later build meets them again. The marker at x 121 is
    // itself moved, to 135, and a list already widened then no longer matches, provided no item in
    // its rows started at 107, which would land on 121.
    const bool widened = std::any_of(items, items + count, [&](const MenuContentItem &i) {
        return i.x() == w.marker_x && in_rows(i);
    });
    if (!widened) {
        return;
    }
    for (MenuContentItem &i : std::span(items, static_cast<size_t>(count))) {
        const int32_t x = i.x();
        if (in_rows(i) && x >= w.rows_left) {
            // Whole columns are counted by integer division, so everything within one column moves
            // by the same amount. An item at x 50 is in column 0 and stays; 121 gives 81 / 58 = 1
            // and moves to 135; 156 gives 116 / 58 = 2 and moves by 28 to 184.
            i.set_x(static_cast<uint16_t>(x + (x - w.rows_left) / w.column_pixels * w.column_shift));
        } else if (i.y == w.footer_y && x >= w.footer_left) {
            // The footer is no part of the columns: whatever stands at y 186 from x 250 rightwards
            // moves by a fixed 20.
            i.set_x(static_cast<uint16_t>(x + w.footer_shift));
        }
    }
}

// Must run after the table has been copied, since it overrides parents and children from it, and
// before the roots are laid out, since it adds some.
void apply_hd_columns() {
    for (uint8_t node : kColumnRoots) {
        show_root(node);
    }
    MenuNode &items = g_menu_nodes[MENU_NODE_ITEMS];
    // The equipment pages have just become roots, so they must leave the items node's children or
    // they would be reachable from two places. Artifacts stays as its only child.
    std::fill(std::begin(items.children), std::end(items.children), kNo);
    items.children[0] = MENU_NODE_ARTIFACTS;
    for (uint8_t index : kWidenedLists) {
        int32_t count = 0;
        if (MenuContentItem *list = content_list(index, &count)) {
            widen_list(list, count);
        }
    }
    const Widening &w = kWidening;
    // This looks through the lists of all content indices, not just the widened ones. Two indices
    // sharing a list do no harm: once moved to 296, a title no longer matches 256.
    for (uint32_t index = 0; index < kMenuNodes; ++index) {
        int32_t count = 0;
        MenuContentItem *list = content_list(index, &count);
        for (int32_t k = 0; list != nullptr && k < count; ++k) {
            MenuContentItem &i = list[k];
            if (i.x() == w.title_x && i.y == w.title_y && i.action_type == w.title_action) {
                i.set_x(static_cast<uint16_t>(w.title_moved_x));
            }
        }
    }
}

void lay_out_roots() {
    int32_t rank = 0;
    for (MenuNode &node : g_menu_nodes) {
        // Rows are handed out in array order to active nodes without a parent, with no gap for
        // hidden roots: the third visible root stands at 2 * kMenuRootRowPixels whatever its id.
        // Any change to what is shown must therefore come before this.
        if (node.active() && node.parent_idx == kNo) {
            node.set_nav(0, kMenuRootRowPixels * rank);
            node.set_layout(0, kMenuRootRowPixels * rank);
            ++rank;
        }
    }
}

bool focusable(const MenuContentItem &item) {
    // The align field does double duty: here one value of it marks an item the cursor may rest on,
    // and menu_content_action_code adds it to the group's offset to find the action code.
    return item.align() == MenuContentItem::kFocusableAlign &&
           (item.kind() == MENU_CONTENT_KIND_SUBMENU || item.kind() == MENU_CONTENT_KIND_ACTION);
}

// The rows of a page, built into the long ring.
int32_t page_rows(int32_t page) {
    // The builders do more than count: each one fills the long ring with its page's rows, so
    // calling this replaces the ring of the page opened before.
    switch (page) {
    case MENU_PAGE_WEAPONS:
    case MENU_PAGE_ARMOR:
    case MENU_PAGE_INSTRUMENTS:
        return menu_build_inventory_nav_entries(page);
    case MENU_PAGE_EVENTS:
        return menu_build_event_nav_entries();
    case MENU_PAGE_ITEMS:
        return menu_build_item_nav_entries();
    case MENU_PAGE_ARTIFACTS:
        return menu_build_artifact_nav_entries();
    default:
        return 1;
    }
}

}  // namespace

// ---- Text block.

const uint8_t *menu_text(int32_t table, int32_t index) {
    // Failed lookups return this empty text instead of null. It is static because the pointer
    // outlives the call.
    static constexpr uint8_t kNoText[] = {0};
    // Until g_menu_state_ptr is set, the built-in block is read. Both are taken to be
    // kMenuTextBlockBytes long.
    const uint8_t *block = g_menu_state_ptr != nullptr ? g_menu_state_ptr : g_menu_state_data;
    const std::span<const uint8_t> bytes(block, kMenuTextBlockBytes);
    if (table < 0 || static_cast<size_t>(table) >= kMenuTextTables) {
        return kNoText;
    }
    const std::optional<uint32_t> offset =
        kesh::le::read_u32(bytes, offsetof(MenuTextResources, table_offsets) + 4 * static_cast<size_t>(table));
    // The offset comes from the block's own data and must be checked before subspan, which is
    // undefined for an offset past the end.
    if (!offset || *offset >= kMenuTextBlockBytes) {
        return kNoText;
    }
    return overlay_text(bytes.subspan(*offset), index);
}

// ---- The tree.

void menu_node_tree_init() {
    // The build starts from nothing: selections, item pointers and scroll state from an earlier
    // opening are dropped before any node is set up.
    g_menu_prev_node = kNo;
    g_menu_content_ready = 0;
    std::fill(std::begin(g_item_slot_data), std::end(g_item_slot_data), nullptr);
    std::fill(std::begin(g_item_slot_flags), std::end(g_item_slot_flags), 0);
    g_menu_item_ptr = g_menu_weapon_item = g_menu_armor_item = g_menu_instrument_item = nullptr;
    g_menu_active_equipped_item = nullptr;
    g_menu_saved_category0_item = g_menu_saved_category1_item = g_menu_saved_equipment_item = nullptr;
    g_menu_content_height = g_menu_scroll_pos = g_menu_redraw_state = 0;
    g_menu_active_node = 0;
    g_menu_cursor_mode = MENU_CURSOR_MODE_NODE_TREE;

    // Every node is cleared, not only those with a row, because party and HD changes from an
    // earlier build would otherwise remain in nodes that the table does not mention.
    for (MenuNode &node : g_menu_nodes) {
        node.layout_frames_remaining = 0;
        node.icon_id = 0;
        node.content_id = kNo;
        std::fill(std::begin(node.children), std::end(node.children), kNo);
        node.set_active(false);
        node.set_expanded(false);
        node.set_char_slot(kNoSlot);
        node.parent_idx = kNo;
    }
    for (const NodeRow &row : kTree) {
        MenuNode &node = g_menu_nodes[row.node];
        node.label_id = row.label;
        node.set_active(row.shown == Shown::Always);
        node.parent_idx = row.parent;
        // The slot is compared with the party size before it indexes the records, as many nodes
        // belong to no character. With the alternate appearance, node 0 shows icon 2 instead of 1.
        const bool alternate = row.char_slot < kFieldPartyMembers && g_field_player_records[row.char_slot].head.alt_appearance();
        node.icon_id = alternate ? row.alt_icon : row.icon;
        node.content_id = row.content;
        node.self_idx = row.node;
        std::copy(row.children.begin(), row.children.end(), node.children);
        node.set_char_slot(row.char_slot);
    }
    // Table, then party, then HD columns, then layout: each step overrides fields the previous one
    // wrote, and the layout needs the final set of active roots.
    apply_party();
    if (menu_hd_columns()) {
        apply_hd_columns();
    }
    lay_out_roots();

    // While a script runs, the scene is -1, which makes menu_scene_items return the default list;
    // no content page is opened and no node is made active.
    if (g_active_script != 0) {
        g_menu_scene_type = -1;
        return;
    }
    g_menu_scene_type = MENU_NODE_HERO_STATUS;
    g_menu_equipment_conflicts = 0;
    menu_open_content_page(g_menu_nodes[MENU_NODE_HERO_STATUS].content_id);
    menu_set_active_node();
}

void menu_collapse_all() {
    for (MenuNode &node : g_menu_nodes) {
        node.set_expanded(false);
    }
}

int32_t menu_find_nav_node_index(uint32_t node) {
    // The count is clamped to the array, so a bad count cannot carry the search outside it. A node
    // that is not in the navigation list gives -1.
    const int32_t count = std::clamp<int32_t>(g_menu_nav_count, 0, kMenuNavNodes);
    for (int32_t i = 0; i < count; ++i) {
        if (g_menu_nav_nodes[i] == node) {
            return i;
        }
    }
    return -1;
}

// ---- Slots.

MenuSlot *menu_slot_alloc(uint32_t entry, const MenuSlotRect &rect) {
    // The lowest free slot is taken and becomes the active one. With all slots busy the result is
    // null and the active slot does not change, so callers have to check unless they have just
    // freed one.
    for (uint8_t i = 0; i < kMenuSlots; ++i) {
        MenuSlot &slot = g_menu_slots[i];
        if (slot.active != MENU_SLOT_FREE) {
            continue;
        }
        // Slots are reused, so the previous window's callbacks, title flag and scroll must be
        // wiped here. The caller then sets the row count and the content callback.
        slot.navigation.selected_index = 0;
        slot.navigation.set_entry(entry);
        // A new window starts its opening at frame 0. Callers that want it open at once overwrite
        // both the state and the frame.
        slot.active = MENU_SLOT_OPENING;
        slot.index = i;
        slot.anim_frame = 0;
        slot.has_title = 0;
        slot.content_cb = nullptr;
        slot.tick_cb = nullptr;
        slot.x = static_cast<uint16_t>(rect.x);
        slot.y = static_cast<uint16_t>(rect.y);
        slot.w = rect.w;
        slot.h = rect.h;
        slot.lerp_cur_a = slot.lerp_cur_b = slot.lerp_target_a = slot.lerp_target_b = 0;
        slot.lerp_steps = 0;
        g_active_slot = i;
        return &slot;
    }
    return nullptr;
}

void menu_reset_slots() {
    for (MenuSlot &slot : g_menu_slots) {
        // Only the states change. g_active_slot keeps its old value until a slot is allocated or
        // menu_update_active_slot finds a busy one.
        slot.active = MENU_SLOT_FREE;
    }
}

void menu_update_active_slot() {
    // Searched from the top, so focus goes to the busy slot with the highest index. With none
    // busy, g_active_slot is left as it was.
    for (int32_t i = kMenuSlots - 1; i >= 0; --i) {
        if (g_menu_slots[i].active != MENU_SLOT_FREE) {
            g_active_slot = i;
            return;
        }
    }
}

void menu_build_nav_ring(uint32_t *entries, size_t capacity, uint32_t rows) {
    constexpr int kPreviousShift = MenuNavEntry::kPreviousShift;
    constexpr int kNextShift = MenuNavEntry::kNextShift;
    // The ring is cut to the array, but the caller's row count is not. Code that walks the ring
    // has to apply the same limit, as scroll_list_draw does through list_rows.
    const uint32_t n = std::min<uint32_t>(rows, static_cast<uint32_t>(capacity));
    // An empty list still writes entry 0, so that reading the first row gives y 0 rather than a
    // leftover. The array must hold at least one entry.
    if (n == 0) {
        entries[0] = 0;
        return;
    }
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t previous = k == 0 ? n - 1 : k - 1;
        const uint32_t next = k + 1 < n ? k + 1 : 0;
        // Each entry packs the row's y with the rows before and after it. With three rows, row 0
        // has previous 2 and next 1, and row 2 has y 2 * kMenuRowPixels, previous 1 and next 0. A
        // single row points to itself both ways.
        entries[k] = (k * kMenuRowPixels) | previous << kPreviousShift | next << kNextShift;
    }
}

void menu_open_content_page(int32_t content_id) {
    // Cleared before the lookup, so this happens even when the id has no window.
    g_menu_pending_item_row = kNo;
    const PageRow *row = std::find_if(std::begin(kPages), std::end(kPages),
                                      [&](const PageRow &p) { return p.page == content_id; });
    if (row == std::end(kPages)) {
        return;
    }
    MenuSlot *slot = menu_slot_alloc(MENU_OT_CONTENT_PAGE, row->rect);
    if (slot == nullptr) {
        return;
    }
    // Content pages skip the opening animation: state and frame are both set to their final
    // values.
    slot->active = MENU_SLOT_OPEN;
    slot->anim_frame = MenuSlot::kLastAnimFrame;
    slot->content_cb = row->callback;
    slot->has_title = row->title ? 1 : 0;
    if (row->category >= 0) {
        g_menu_active_item_category = row->category;
    }
    // A message has a single row at y 0 in the short ring, so it returns before page_rows and
    // leaves the long ring as it was.
    if (content_id == MENU_PAGE_MESSAGE || content_id == MENU_PAGE_TWO_LINE_MESSAGE) {
        slot->navigation.selected_index = 0;
        slot->navigation.set_row_count(1);
        g_menu_item_nav_entries[0] = 0;
        g_menu_draw_early_out = 1;
        return;
    }
    // A negative count would turn into a huge unsigned one, so it is raised to 0 first.
    slot->navigation.set_row_count(static_cast<uint32_t>(std::max(page_rows(content_id), 0)));
}

// ---- Content items.

const MenuContentItem *menu_scene_items(int32_t *count) {
    *count = 0;
    // Scene -1 has no node, so it is handled before the range check that would reject it.
    if (g_menu_scene_type == -1) {
        // The count is the image's; the list holds no more than its table.
        *count = std::min<int32_t>(g_menu_default_content_count_minus_one + 1, kMenuDefaultContentItems);
        return g_menu_default_content_items;
    }
    if (g_menu_scene_type < 0 || static_cast<size_t>(g_menu_scene_type) >= kMenuNodes) {
        return nullptr;
    }
    // The content index is the node's self_idx, read only once the scene is known to be a valid
    // node index.
    return content_list(g_menu_nodes[g_menu_scene_type].self_idx, count);
}

int32_t menu_find_active_content_item() {
    // The default list can hold items, but in this scene none of them is offered for focus.
    if (g_menu_scene_type == -1) {
        return -1;
    }
    int32_t count = 0;
    const MenuContentItem *items = menu_scene_items(&count);
    for (int32_t i = 0; items != nullptr && i < count; ++i) {
        if (focusable(items[i])) {
            return i;
        }
    }
    return -1;
}

int32_t menu_focus_active_content_item() {
    const int32_t found = menu_find_active_content_item();
    // On failure only the hit index changes; the cursor's mode and position stay, so the caller
    // can leave the cursor where it was.
    if (found < 0) {
        g_menu_hit_item_idx = -1;
        return 0;
    }
    int32_t count = 0;
    // The list cannot be null here: the search above has just found an item in it, and nothing has
    // changed the scene since.
    const MenuContentItem &item = menu_scene_items(&count)[found];
    g_content_view_x = item.x();
    g_content_view_y = item.y - kMenuItemRaise;
    g_menu_hit_item_idx = found;
    g_menu_suppress_cursor = kContentCursorGlide;
    g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
    return 1;
}

// ---- Inventory.

int32_t menu_count_inventory_items() {
    const SavedGameLayout &s = save();
    int32_t n = 0;
    // Counting stops at the first absent record, so it relies on the records being packed: with
    // record 2 absent the result is 2, whatever follows. menu_step_item_selection, by contrast,
    // steps over gaps.
    while (n < kInventoryRecords && s.items[n].present()) {
        ++n;
    }
    return n;
}

void menu_step_item_selection(int32_t step) {
    // Cleared first, so that finding nothing leaves it null. The per-category pointers keep their
    // old values in that case.
    g_menu_item_ptr = nullptr;
    SavedGameLayout &s = save();
    int32_t index = g_menu_inventory_index;
    // One pass over the records at most: with none of the category there is nothing to stop on.
    for (int32_t looked = 0; looked < kInventoryRecords;) {
        // The step is expected to be 1 or -1, which visits each record once in a pass; a larger
        // step would jump over records.
        index += step;
        if (index < 0 || index >= kInventoryRecords) {
            // Parks the index just outside the end it will re-enter from. Going forward past the
            // last record it becomes -1, and the next step lands on 0. This turn is not counted in
            // `looked`, so wrapping does not shorten the pass.
            index = step > 0 ? -1 : kInventoryRecords;
            g_menu_inventory_index = index;
            continue;
        }
        ++looked;
        FieldItemRecord &record = s.items[index];
        if (!record.present() || record.info.category() != static_cast<uint32_t>(g_menu_active_item_category)) {
            continue;
        }
        g_menu_inventory_index = index;
        g_menu_item_ptr = &record;
        FieldItemRecord **per_category[] = {&g_menu_weapon_item, &g_menu_armor_item, &g_menu_instrument_item};
        // Category 3, set by the read-only pages, has no pointer of its own and must not index the
        // array.
        if (g_menu_active_item_category >= 0 && g_menu_active_item_category < 3) {
            *per_category[g_menu_active_item_category] = &record;
        }
        return;
    }
}

uint8_t menu_item_conflict_mask(const FieldItemRecord &record) {
    const uint32_t type = record.info.item_type();
    // An empty record or a type outside the tables conflicts with nothing. The type test also
    // keeps the lookups below in bounds.
    if (!record.present() || type >= kFieldConflictTypes) {
        return 0;
    }
    // Anything that is not a weapon is looked up in the armor table, whatever its category.
    return record.info.category() == FIELD_ITEM_CATEGORY_WEAPON ? g_field_weapon_type_conflicts[type]
                                                                : g_field_armor_type_conflicts[type];
}

uint8_t menu_get_equipment_conflicts(int32_t slot) {
    if (g_menu_equipment_base == nullptr) {
        return 0;
    }
    uint8_t mask = 0;
    for (int32_t s = 0; s < 4; ++s) {
        // The given slot is left out, so the item now in it does not count against its own
        // replacement. A slot outside 0 to 3, such as -1, combines all four.
        if (s != slot) {
            mask |= menu_item_conflict_mask(g_menu_equipment_base[s]);
        }
    }
    return mask;
}

int8_t menu_lookup_item_nibble(const FieldItemRecord *item, int32_t n) {
    // A missing item or an index out of range gives the same value as a nibble of 0, so callers
    // cannot tell the two apart.
    if (item == nullptr || n < 0 || n >= static_cast<int32_t>(FieldNibbles::kNibbles)) {
        return g_field_stat_modifier_values[0];
    }
    return g_field_stat_modifier_values[item->stat_nibbles.nibble(static_cast<uint32_t>(n))];
}

void menu_play_se(int32_t sound, int32_t pan) {
    // Menu sounds stay silent while a script is active.
    if (g_active_script == 0) {
        field_play_sound(sound, pan);
    }
}
