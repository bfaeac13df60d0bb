// The menu's model: the tree the build makes for each party, the HD columns' roots and widening, the
// navigation rings, the content pages' windows, the item selection, conflicts, nibbles and texts.
#include "tests/menu/menu_fixture.h"

#include <cstring>

#include "game/src/overlays/field/records/equipment.h"

namespace menu_test {
namespace {

using kesh::test::MenuParty;
using kesh::test::menu_item;

TEST_F(MenuTest, TheTreeShowsTheRootsThePartyHas) {
    struct Case {
        const char *name;
        MenuParty party;
        int columns;
        std::vector<int> roots;
    };
    // A second member shows root 3 by default and root 6 when its kind is 4; a third member shows
    // root 9, or root 15 when its type is 4.
    MenuParty guest_hero;
    guest_hero.second = true;
    MenuParty guest_partner = guest_hero;
    guest_partner.second_kind = 4;
    MenuParty pet;
    pet.third = true;
    MenuParty golem = pet;
    golem.third_type = 4;
    const Case cases[] = {
        {"hero alone", {}, 0, {0, 18, 29, 30, 32}},
        {"hero alone, HD columns", {}, 1, {0, 18, 19, 22, 25, 29, 30, 32}},
        {"guest hero", guest_hero, 0, {0, 3, 18, 29, 30, 32}},
        {"guest partner", guest_partner, 0, {0, 6, 18, 29, 30, 32}},
        {"pet", pet, 0, {0, 9, 18, 29, 30, 32}},
        {"golem", golem, 0, {0, 15, 18, 29, 30, 32}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = c.party;
        fakes().columns = c.columns;
        // The order matters: the build reads the saved game and the image that write() puts down,
        // so a party changed after it would not reach the tree.
        write();
        menu_node_tree_init();
        ASSERT_EQ(c.roots, roots());
        // The roots start on their rows; the hero's two pages, open at the start, push the others down.
        for (size_t rank = 0; rank < c.roots.size(); ++rank) {
            const MenuNode &node = g_menu_nodes[c.roots[rank]];
            EXPECT_EQ(static_cast<int32_t>(19 * rank), node.nav_y()) << c.roots[rank];
            // Rows are 19 high. The root of rank 2 navigates at 38 but is laid out at 76, since
            // the hero's two open pages take 2 * 19 = 38 above it.
            EXPECT_EQ(static_cast<int32_t>(19 * rank + (rank == 0 ? 0 : 38)), node.layout_y()) << c.roots[rank];
            EXPECT_EQ(0, node.nav_x());
        }
        // With the columns on, roots 19, 22 and 25 stand beside Items, and the children of Items
        // then begin at the artifacts instead of the weapons.
        const uint8_t items_first_child = c.columns != 0 ? MENU_NODE_ARTIFACTS : MENU_NODE_WEAPONS;
        EXPECT_EQ(items_first_child, g_menu_nodes[MENU_NODE_ITEMS].children[0]);
    }
}

// The second buttons row needs both a named second character and pad control; with either one
// missing the child is kMenuNone. The first two alternate flags are set throughout, which gives
// node 0 icon 2 and node 3 icon 111.
TEST_F(MenuTest, TheSecondButtonsRowAndTheAlternateIconsFollowTheParty) {
    struct Case {
        bool named, pad_controlled;
        uint8_t second_child;
    } cases[] = {{true, true, MENU_NODE_BUTTONS_CHARACTER_1}, {true, false, kMenuNone}, {false, true, kMenuNone}};
    for (const Case &c : cases) {
        party_ = {};
        party_.second = true;
        party_.second_pad_controlled = c.pad_controlled;
        party_.alternate = {true, true, false};
        write();
        // The name is blanked straight in the saved record, after write() and before the build:
        // write() lays the party down again and would undo an earlier change.
        if (!c.named) {
            kesh_saved_game_record().characters[1].name[0] = 0;
        }
        menu_node_tree_init();
        EXPECT_EQ(c.second_child, g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].children[1]) << c.named << c.pad_controlled;
        EXPECT_EQ(2, g_menu_nodes[0].icon_id);
        EXPECT_EQ(111, g_menu_nodes[3].icon_id);
    }
    // An unused node keeps its label but is no part of the tree.
    g_menu_nodes[33].label_id = 77;
    // Leftover values are planted in the node before a second build, so that the label 77 is seen
    // to survive and the icon 9 to be cleared.
    g_menu_nodes[33].icon_id = 9;
    menu_node_tree_init();
    EXPECT_EQ(77, g_menu_nodes[33].label_id);
    EXPECT_EQ(0, g_menu_nodes[33].icon_id);
    EXPECT_FALSE(g_menu_nodes[33].active());
    EXPECT_EQ(kMenuNone, g_menu_nodes[33].content_id);
}

// List 3 repeats two items of list 0 that move there, 156 and 260, and must keep both where they
// are. List 40 holds two items that differ in their last argument alone: the one with 67 moves and
// the one with 66 stays.
TEST_F(MenuTest, TheHdColumnsWidenTheStatusListsThatHoldTheirMarker) {
    image_.lists[0] = {menu_item(121, 120, 1), menu_item(156, 130, 1), menu_item(39, 130, 1), menu_item(260, 186, 1),
                       menu_item(256, 22, 1, 0, 67)};
    image_.lists[3] = {menu_item(156, 130, 1), menu_item(260, 186, 1)};  // no marker
    image_.lists[40] = {menu_item(256, 22, 1, 0, 67), menu_item(256, 22, 1, 0, 66)};
    image_.lists[6] = {menu_item(121, 112, 1), menu_item(500, 145, 1)};  // x wraps in its 9 bits
    fakes().columns = 1;
    write();
    menu_node_tree_init();
    auto xs = [](int index) {
        std::vector<int> x;
        // Lengths are stored by group, so the list's index goes through the group ids before the
        // count can be read.
        for (int k = 0; k < g_menu_content_item_counts[g_menu_content_group_ids[index]]; ++k) {
            x.push_back(g_menu_content_table[index][k].x());
        }
        return x;
    };
    // The shifts differ from item to item: 121 moves by 14, 156 by 28, 260 by 20 and 256 by 40,
    // while 39 stays.
    EXPECT_EQ((std::vector<int>{135, 184, 39, 280, 296}), xs(0));
    EXPECT_EQ((std::vector<int>{156, 260}), xs(3));
    EXPECT_EQ((std::vector<int>{296, 256}), xs(40));
    // 500 + 98 is 598, which leaves 86 once cut to 9 bits.
    EXPECT_EQ((std::vector<int>{135, (500 + 7 * 14) & 0x1FF}), xs(6));
}

// An entry packs the row's offset in the low bits, 16 a row, the previous row from bit 14 and the
// next from bit 23. In a ring of three, row 0 has 2 before it and 1 after it, and row 2 leads back
// to 0. A single row links to itself, which makes the whole word 0, and no rows at all still write
// that one word.
TEST_F(MenuTest, NavigationRingsWrapRound) {
    struct Case {
        uint32_t rows;
        std::vector<uint32_t> entries;
    } cases[] = {
        {0, {0}},
        {1, {0}},
        {3, {0u | 2u << 14 | 1u << 23, 16u | 0u << 14 | 2u << 23, 32u | 1u << 14 | 0u << 23}},
    };
    for (const Case &c : cases) {
        // The filler is nonzero so that an entry the build never wrote cannot pass for the
        // expected 0.
        uint32_t entries[4] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
        menu_build_nav_ring(entries, 4, c.rows);
        EXPECT_EQ(c.entries, std::vector<uint32_t>(entries, entries + c.entries.size())) << c.rows;
    }
}

TEST_F(MenuTest, ContentPagesOpenTheirWindows) {
    // Three weapons, one armor and one instrument, which are the row counts expected of the first
    // three pages.
    kesh::test::write_menu_inventory({0, 1, 0, 2, 0});
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(save.item_counts, 0, sizeof save.item_counts);
    // Rows count the kinds held and not the pieces: 2 of item 3 and 1 of item 9 make two rows. The
    // 5 at index 255 adds no row.
    save.item_counts[3] = 2;
    save.item_counts[9] = 1;
    save.item_counts[255] = 5;  // never an item
    std::memset(save.lands, 0, sizeof save.lands);
    save.lands[4].flags.set_artifact_obtained(true);
    struct Case {
        int32_t page;
        MenuSlotRect rect;
        uint16_t rows;
        int32_t category;
        uint8_t title;
        int32_t early_out;
    } cases[] = {
        {MENU_PAGE_WEAPONS, {64, 96, 240, 96}, 3, 0, 1, 0},
        {MENU_PAGE_ARMOR, {64, 96, 240, 96}, 1, 1, 1, 0},
        {MENU_PAGE_INSTRUMENTS, {64, 96, 240, 96}, 1, 2, 1, 0},
        {MENU_PAGE_EVENTS, {64, 44, 232, 144}, 0, 3, 1, 0},
        {MENU_PAGE_ITEMS, {64, 44, 232, 128}, 2, 3, 1, 0},
        {MENU_PAGE_ARTIFACTS, {64, 44, 232, 144}, 1, 3, 1, 0},
        {MENU_PAGE_MESSAGE, {16, 96, 288, 32}, 1, 9, 0, 1},
        {MENU_PAGE_TWO_LINE_MESSAGE, {16, 96, 288, 48}, 1, 9, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        menu_reset_slots();
        // 9 is the value the message pages must leave alone, while the list pages replace it with
        // their own category. The early-out flag is cleared for the same reason: it has to be seen
        // going to 1 for the two message pages.
        g_menu_active_item_category = 9;
        g_menu_draw_early_out = 0;
        menu_open_content_page(c.page);
        const MenuSlot &slot = g_menu_slots[0];
        EXPECT_EQ(MENU_SLOT_OPEN, slot.active);
        EXPECT_EQ(5, slot.anim_frame);
        EXPECT_EQ(0, g_active_slot);
        EXPECT_EQ(MENU_OT_CONTENT_PAGE, slot.navigation.entry());
        EXPECT_EQ(c.rect.x, slot.x);
        EXPECT_EQ(c.rect.y, slot.y);
        EXPECT_EQ(c.rect.w, slot.w);
        EXPECT_EQ(c.rect.h, slot.h);
        EXPECT_EQ(c.rows, slot.navigation.row_count());
        EXPECT_EQ(c.category, g_menu_active_item_category);
        EXPECT_EQ(c.title, slot.has_title);
        EXPECT_EQ(c.early_out, g_menu_draw_early_out);
        EXPECT_EQ(255, g_menu_pending_item_row);
        EXPECT_NE(nullptr, slot.content_cb);
    }
    // Opening the pages has also cleared the count at index 255, not merely skipped it.
    EXPECT_EQ(0, save.item_counts[255]);

    menu_reset_slots();
    g_active_slot = -1;
    // A page number without a window must leave the first slot free and the active slot at -1.
    menu_open_content_page(8);
    EXPECT_EQ(MENU_SLOT_FREE, g_menu_slots[0].active);
    EXPECT_EQ(-1, g_active_slot);
}

// There are four slots. Allocation makes the new window the active one, reuses a slot freed in the
// middle, and answers null when none is left.
TEST_F(MenuTest, AFifthWindowOpensNothing) {
    menu_reset_slots();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(nullptr, menu_slot_alloc(3, {0, 0, 64, 32}));
    }
    EXPECT_EQ(3, g_active_slot);
    g_menu_slots[1].active = MENU_SLOT_FREE;
    MenuSlot *again = menu_slot_alloc(7, {1, 2, 3, 4});
    ASSERT_EQ(&g_menu_slots[1], again);
    EXPECT_EQ(7, again->navigation.entry());
    EXPECT_EQ(nullptr, menu_slot_alloc(3, {0, 0, 64, 32}));
    // All four slots are taken again here, so opening a page must cope with the null answer and
    // leave an open window's bytes as they were.
    const MenuSlot before = g_menu_slots[2];
    menu_open_content_page(MENU_PAGE_MESSAGE);
    EXPECT_EQ(0, std::memcmp(&before, &g_menu_slots[2], sizeof before));
}

// The step skips records of other categories and wraps at both ends. Going back from record 0 in
// {0, 1, 1, 0, 1} passes record 4, which is of category 1, and stops at 3. A lone match is found
// again after a full round, and without a match the item pointer becomes null.
TEST_F(MenuTest, SteppingTheSelectionWalksTheCategoryRound) {
    struct Case {
        const char *name;
        std::vector<uint32_t> categories;
        int32_t category, start, step;
        int32_t found;  // -1: none
    } cases[] = {
        {"next of the category", {1, 0, 1, 0}, 0, 1, 1, 3},
        {"wraps forwards", {0, 1, 1, 0, 1}, 0, 3, 1, 0},
        {"wraps backwards", {0, 1, 1, 0, 1}, 0, 0, -1, 3},
        {"one record comes back to itself", {1, 2, 0, 1}, 0, 2, 1, 2},
        {"none of the category", {1, 1, 2}, 0, 0, 1, -1},
        {"empty inventory", {}, 3, 40, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::write_menu_inventory(c.categories);
        g_menu_active_item_category = c.category;
        g_menu_inventory_index = c.start;
        // Cleared first, so that the equality below shows the step itself set the weapon pointer.
        g_menu_weapon_item = nullptr;
        menu_step_item_selection(c.step);
        if (c.found < 0) {
            EXPECT_EQ(nullptr, g_menu_item_ptr);
            continue;
        }
        EXPECT_EQ(c.found, g_menu_inventory_index);
        EXPECT_EQ(&kesh_saved_game_record().items[c.found], g_menu_item_ptr);
        EXPECT_EQ(g_menu_item_ptr, g_menu_weapon_item);
    }
    // The count takes in the whole inventory, whatever the category: the one record of category 1
    // is among the 4.
    kesh::test::write_menu_inventory({0, 0, 1, 0});
    EXPECT_EQ(4, menu_count_inventory_items());
}

// The mask joins the bits of the worn records but leaves out the slot asked about, so that a piece
// about to be replaced does not forbid its successor. For slot 0 the weapon's 0x04 drops out and
// 0x80 | 0x40 remains.
TEST_F(MenuTest, ConflictMasksComeFromTheWornRecordsOtherThanTheSlot) {
    // Weapon bits climb from bit 0 and armor bits descend from bit 7, so a lookup in the wrong
    // table shows: type 2 gives 0x04 as a weapon but 0x20 as armor.
    for (uint32_t t = 0; t < kFieldConflictTypes; ++t) {
        g_field_weapon_type_conflicts[t] = static_cast<uint8_t>(1u << (t % 8));
        g_field_armor_type_conflicts[t] = static_cast<uint8_t>(0x80u >> (t % 8));
    }
    FieldItemRecord worn[4] = {};
    auto wear = [&](int slot, uint32_t category, uint32_t type) {
        worn[slot].name[0] = 'X';
        worn[slot].info.set_category(category);
        worn[slot].info.set_item_type(type);
    };
    wear(0, 0, 2);   // weapon table: 0x04
    wear(1, 1, 0);   // armor table: 0x80
    wear(2, 1, 12);  // a type past the tables adds nothing
    wear(3, 2, 1);   // an instrument reads the armor table: 0x40
    g_menu_equipment_base = worn;
    EXPECT_EQ(0x80 | 0x40, menu_get_equipment_conflicts(0));
    EXPECT_EQ(0x04 | 0x40, menu_get_equipment_conflicts(1));
    EXPECT_EQ(0x04 | 0x80, menu_get_equipment_conflicts(3));
    worn[1].name[0] = 0;  // an empty record adds nothing
    EXPECT_EQ(0x04 | 0x40, menu_get_equipment_conflicts(2));
    // The records are local to this test, so the global pointer must be dropped before they go out
    // of scope.
    g_menu_equipment_base = nullptr;
}

// Nibble 0 is the lowest four bits. In 0x8765432F it is 15, and 15 * 3 - 20 = 25; nibble 1 is 2,
// giving -14, and nibble 7 is 8, giving 4. An n outside 0 to 7 answers the table's first value,
// -20.
TEST_F(MenuTest, NibblesReadTheModifierTable) {
    for (int i = 0; i < 16; ++i) {
        g_field_stat_modifier_values[i] = static_cast<int8_t>(i * 3 - 20);
    }
    FieldItemRecord item{};
    item.stat_nibbles.word = 0x8765432F;
    const struct {
        int32_t n;
        int8_t value;
    } cases[] = {{0, 25}, {1, -14}, {7, 4}, {8, -20}, {-1, -20}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.value, menu_lookup_item_nibble(&item, c.n)) << c.n;
    }
}

// A bad table or index answers a text whose first byte is 0, never a null pointer, so callers can
// read it without a check.
TEST_F(MenuTest, TextsOutsideTheBlockAreEmpty) {
    image_.texts = {{0, 3, "NODE"}, {33, 1, "LAST"}};
    write();
    menu_state_init();
    EXPECT_STREQ("NODE", reinterpret_cast<const char *>(menu_text(0, 3)));
    EXPECT_STREQ("LAST", reinterpret_cast<const char *>(menu_text(33, 1)));
    const struct {
        int32_t table, index;
    } outside[] = {{34, 0}, {-1, 0}, {0, 30000}, {0, -1}};
    for (const auto &c : outside) {
        EXPECT_EQ(0, menu_text(c.table, c.index)[0]) << c.table << " " << c.index;
    }
    // A table offset past the block, and a text offset past it.
    const int32_t past = static_cast<int32_t>(kMenuTextBlockBytes);
    // Table offsets are 32-bit words from byte 4 of the block on, so this overwrites the offset of
    // table 0.
    std::memcpy(g_menu_state_data + 4, &past, 4);
    EXPECT_EQ(0, menu_text(0, 3)[0]);
    const uint16_t far = 0xFFF0;
    // Table 33's own offset leads to its list of 16-bit text offsets; 2 bytes in is the entry of
    // text 1.
    std::memcpy(g_menu_state_data + *reinterpret_cast<const int32_t *>(g_menu_state_data + 4 + 4 * 33) + 2, &far, 2);
    EXPECT_EQ(0, menu_text(33, 1)[0]);
}

// Of the two sounds asked for, only the one played with no script active reaches the field, with
// its pan unchanged.
TEST_F(MenuTest, SoundsStayQuietWhileAScriptPlays) {
    menu_play_se(MENU_SE_MOVE, kMenuPan);
    g_active_script = 4;
    menu_play_se(MENU_SE_ACCEPT, kMenuPan);
    g_active_script = 0;
    const auto sounds = field().of("sound");
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ(MENU_SE_MOVE, sounds[0].a);
    EXPECT_EQ(kMenuPan, sounds[0].b);
}

// The submenu item and the message item are passed over, so the action at index 2 takes the
// cursor. The view takes its x as it is and its y 8 higher, 82 for 90.
TEST_F(MenuTest, TheFirstFocusableItemOfTheSceneTakesTheCursor) {
    image_.lists[0] = {menu_item(40, 50, MENU_CONTENT_KIND_SUBMENU, 0), menu_item(60, 70, MENU_CONTENT_KIND_MESSAGE, 7),
                       menu_item(80, 90, MENU_CONTENT_KIND_ACTION, 7)};
    image_.closes_menu[1] = true;
    write();
    menu_node_tree_init();
    ASSERT_EQ(0, g_menu_scene_type);
    EXPECT_EQ(1, menu_focus_active_content_item());
    EXPECT_EQ(2, g_menu_hit_item_idx);
    EXPECT_EQ(80, g_content_view_x);
    EXPECT_EQ(82, g_content_view_y);
    EXPECT_EQ(5, g_menu_suppress_cursor);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
    // The hit index still holds 2 from the scene before, so these scenes show that a failed search
    // resets it to -1.
    for (int32_t scene : {-1, 1, 2}) {
        g_menu_scene_type = scene;
        EXPECT_EQ(0, menu_focus_active_content_item()) << scene;
        EXPECT_EQ(-1, g_menu_hit_item_idx);
    }
}

}  // namespace
}  // namespace menu_test
