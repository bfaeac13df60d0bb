// The pages over the inventory and the hero's skills: the weapon list that equips (a shield's conflicts
// dimmed and refused, Left kept, Cancel back to the hero's page), the lists that browse (views, marks and
// swaps, the item action window, trashing the last row), the skill command window with Magic, Remove and
// its technique list, the ability list, and a whole run from the hero's scene that equips from the list.
#include "tests/menu/gear_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/src/overlays/field/records/inventory.h"

namespace menu_test {
namespace {

using kesh::test::menu_text_name;
using kesh::test::write_menu_gear_inventory;
using kesh::test::write_menu_hero_gear;

constexpr int32_t kWeapon = 7;
constexpr int32_t kFirstSkill = 3;
constexpr uint16_t kTechnique = 0, kMagic = 1, kRemoveSkill = 2;
constexpr int kColourNormal = 1, kColourDimmed = 3;

class MenuInventoryTest : public MenuGearTest {
protected:
    // The texts one frame of the windows draws, with their colours.
    std::vector<std::pair<std::string, int>> texts_drawn() {
        field().clear();
        step();
        std::vector<std::pair<std::string, int>> out;
        for (const kesh::test::FieldServiceCall &c : field().of("text")) {
            out.emplace_back(c.text, c.a);
        }
        return out;
    }
    // The focused window's contents alone, with its cursor and no input: the help it gives.
    const uint8_t *help_of_focused() {
        begin(0);
        g_pad_input = 0;
        g_menu_help_text = nullptr;
        MenuSlot *window = focused();
        frame_->prim_cursor = window->content_cb(entry(MENU_OT_CONTENT_PAGE), window, frame_->prim_cursor, 0, 0, 1);
        return g_menu_help_text;
    }
    std::vector<std::pair<std::string, int>> first_texts(size_t n) {
        std::vector<std::pair<std::string, int>> drawn = texts_drawn();
        drawn.resize(std::min(n, drawn.size()));
        return drawn;
    }
    int last_sound() const {
        const std::vector<int> sounds = played_sounds();
        return sounds.empty() ? -1 : sounds.back();
    }
};

TEST_F(MenuInventoryTest, TheWeaponListDimsWhatTheShieldForbidsRefusesItAndStagesTheRest) {
    write_menu_gear_inventory(gears({"KNIFE", "CLAYMORE", "HELM", "LONGBOW", "SPEAR"}));
    write_menu_hero_gear({gear("DAGGER"), nullptr, gear("BUCKLER"), nullptr});
    open_submenu(kWeapon);
    choose(0);  // Equip
    ASSERT_EQ(menu_inventory_list_callback, focused_page());
    EXPECT_EQ(kesh::test::kMenuShieldArmClass, g_menu_equipment_conflicts);
    EXPECT_EQ(36, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
    EXPECT_EQ(g_menu_list_page_label_ids[36], g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id);
    EXPECT_EQ(4, focused()->navigation.row_count());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"KNIFE", kColourNormal},
                                                        {"CLAYMORE", kColourDimmed},
                                                        {"LONGBOW", kColourDimmed},
                                                        {"SPEAR", kColourNormal}}),
              first_texts(4));

    // The claymore needs the shield's arm: refused, and nothing moves.
    field().clear();
    choose(1);
    EXPECT_EQ((std::vector<int>{MENU_SE_REFUSED}), played_sounds());
    EXPECT_EQ(menu_inventory_list_callback, focused_page());
    EXPECT_EQ((std::array<std::string, 4>{"DAGGER", "", "BUCKLER", ""}), worn_names());
    EXPECT_EQ(0, g_menu_compare_window_active);
    // Left does not leave a list that equips.
    press({kLeft});
    EXPECT_EQ(menu_inventory_list_callback, focused_page());

    // The spear is staged in the dagger's place, the dagger in the spear's record, and Change keeps it.
    choose(3);
    EXPECT_EQ(MENU_SE_ACCEPT, last_sound());
    EXPECT_EQ(menu_equipment_compare_callback, focused_page());
    EXPECT_EQ("SPEAR", name_of(hero().equipment[0]));
    EXPECT_EQ(&items()[4], g_item_slot_data[0]);
    EXPECT_EQ("DAGGER", name_of(items()[4]));
    EXPECT_EQ(1, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
    EXPECT_EQ(3, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id);
    choose(0);
    EXPECT_EQ((std::vector<std::string>{"KNIFE", "CLAYMORE", "HELM", "LONGBOW", "DAGGER"}), inventory_names());
    EXPECT_EQ(16, hero().power);

    // Cancel in the armor list gives the hero's equipment page back its own scene and title.
    open_submenu(kWeapon + 1);
    choose(0);
    EXPECT_EQ(39, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
    EXPECT_EQ(g_menu_armor_page_label_ids[39], g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id);
    press({kCircle});
    EXPECT_EQ(nullptr, focused_page());
    EXPECT_EQ(1, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
    EXPECT_EQ(3, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id);
}

TEST_F(MenuInventoryTest, SquareCyclesEachListsViews) {
    struct Case {
        int32_t node;
        std::vector<int> scenes;
        const uint8_t *labels;
    } cases[] = {
        {MENU_NODE_WEAPONS, {33, 34, 35, 36, 33}, g_menu_list_page_label_ids},
        {MENU_NODE_ARMOR, {37, 38, 39, 37}, g_menu_list_page_label_ids},
        {MENU_NODE_INSTRUMENTS, {40, 41, 40}, g_menu_technique_page_label_ids},
    };
    write_menu_gear_inventory(gears({"KNIFE", "HELM", "FLUTE"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        open_browse(c.node);
        std::vector<int> scenes;
        for (size_t i = 0; i < c.scenes.size(); ++i) {
            press({kSquare});
            scenes.push_back(g_menu_nodes[c.node].self_idx);
            EXPECT_EQ(c.labels[g_menu_nodes[c.node].self_idx], g_menu_nodes[c.node].label_id);
        }
        EXPECT_EQ(c.scenes, scenes);
        EXPECT_EQ(menu_inventory_list_callback, focused_page());
    }
}

TEST_F(MenuInventoryTest, BrowsingMarksSwapsAndOpensTheItemActions) {
    write_menu_gear_inventory(
        gears({"DAGGER", "HELM", "KNIFE", "SHORTSWORD", "ROBE", "LONGSWORD", "AXE", "SPEAR", "FLUTE"}));
    open_browse(MENU_NODE_WEAPONS);
    ASSERT_EQ(menu_inventory_list_callback, focused_page());
    EXPECT_EQ(6, focused()->navigation.row_count());

    // Row 2 then row 5: the two change places and no row stays marked.
    choose(2);
    EXPECT_EQ(2, g_menu_pending_item_row);
    choose(5);
    EXPECT_EQ(kMenuNone, g_menu_pending_item_row);
    EXPECT_EQ((std::vector<std::string>{"DAGGER", "HELM", "KNIFE", "SPEAR", "ROBE", "LONGSWORD", "AXE", "SHORTSWORD",
                                        "FLUTE"}),
              inventory_names());
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_MOVE}), played_sounds());

    // A mark and Circle: the mark goes, the list stays.
    choose(1);
    press({kCircle});
    EXPECT_EQ(kMenuNone, g_menu_pending_item_row);
    EXPECT_EQ(menu_inventory_list_callback, focused_page());

    // The same row twice opens the item actions; Trash empties the record and packs the inventory.
    choose(4);
    choose(4);
    ASSERT_EQ(menu_item_action_callback, focused_page());
    const MenuSlot &actions = *focused();
    EXPECT_EQ((std::array<int, 4>{176, 96, 112, 48}), (std::array<int, 4>{actions.x, actions.y, actions.w, actions.h}));
    choose(1);
    EXPECT_EQ((std::vector<std::string>{"DAGGER", "HELM", "KNIFE", "SPEAR", "ROBE", "LONGSWORD", "SHORTSWORD", "FLUTE"}),
              inventory_names());
    EXPECT_EQ(kMenuNone, g_menu_pending_item_row);
    EXPECT_EQ(menu_inventory_list_callback, focused_page());

    // Item status shows the weapons' status view.
    choose(0);
    choose(0);
    choose(0);
    EXPECT_EQ(MENU_NODE_WEAPONS + 1, g_menu_active_node);
    EXPECT_EQ(MENU_NODE_WEAPONS + 1, g_menu_scene_type);
}

TEST_F(MenuInventoryTest, TrashingTheLastRowMovesTheSelectionUpAndScrolls) {
    write_menu_gear_inventory(std::vector<kesh::test::MenuGear>(12, *gear("KNIFE")));
    items()[11].value = 1;
    MenuSlot &list = open_browse(MENU_NODE_WEAPONS);
    ASSERT_LT(list.h, 11 * 16);
    const auto scroll = static_cast<uint16_t>(11 * 16 - (list.h - 16));  // the last row at the window's foot
    list.lerp_cur_b = list.lerp_target_b = scroll;
    choose(11);
    choose(11);
    choose(1);  // Trash
    ASSERT_EQ(menu_inventory_list_callback, focused_page());
    EXPECT_EQ(11u, inventory_names().size());
    EXPECT_EQ(10, list.navigation.selected_index);
    EXPECT_EQ(10, g_menu_inventory_index);
    EXPECT_EQ(&items()[10], g_menu_item_ptr);
    EXPECT_EQ(scroll - 16, list.lerp_target_b);
    EXPECT_EQ(0, std::count_if(items(), items() + SavedGameLayout::kItems,
                               [](const FieldItemRecord &r) { return r.present() && r.value == 1; }));
}

TEST_F(MenuInventoryTest, TheTechniqueListOpensOnTheWornTypeAndSendsMagicBack) {
    std::array<uint32_t, kFieldWeaponTypes> techniques{};
    techniques[FIELD_WEAPON_KNIFE] = 1u << 1 | 1u << 5;
    techniques[FIELD_WEAPON_SWORD] = 1u << 0 | 1u << 3;
    techniques[FIELD_WEAPON_BOW] = 1u << 23;
    kesh::test::write_menu_skill_bits(techniques, {});
    write_menu_hero_gear({gear("SHORTSWORD"), nullptr, nullptr, nullptr});
    hero().info.actions.skills[0] = kMenuSpellSkill;  // the magic of the flute
    hero().instruments[0] = kesh::test::menu_gear_record(*gear("FLUTE"));
    write_menu_gear_inventory(std::vector<kesh::test::MenuGear>(SavedGameLayout::kItems, *gear("HOOD")));

    open_submenu(kFirstSkill);
    choose(kTechnique);
    ASSERT_EQ(menu_special_technique_list_callback, focused_page());
    const MenuSlot &list = *focused();
    EXPECT_EQ((std::array<int, 4>{64, 96, 240, 96}), (std::array<int, 4>{list.x, list.y, list.w, list.h}));
    EXPECT_EQ(5, list.navigation.row_count());
    EXPECT_EQ(2, list.navigation.selected_index);  // the sword's first technique, at the top of the window
    EXPECT_EQ(32, list.lerp_cur_b);
    EXPECT_EQ(32, list.lerp_target_b);
    const auto name = [](int w, int b) { return menu_text_name(MENU_TEXT_TECHNIQUE_NAMES, 24 * w + b); };
    const std::vector<std::pair<std::string, int>> drawn = texts_drawn();
    // The rows from the sword's first on: the knife's are above the window.
    const std::vector<std::pair<std::string, int>> expected = {{name(FIELD_WEAPON_SWORD, 0), kColourNormal},
                                                               {name(FIELD_WEAPON_SWORD, 3), kColourNormal},
                                                               {name(FIELD_WEAPON_BOW, 23), kColourDimmed}};
    EXPECT_EQ(expected, std::vector(drawn.begin(), drawn.begin() + std::min<size_t>(3, drawn.size())));
    EXPECT_EQ(menu_text_name(MENU_TEXT_TECHNIQUE_HELP, 24 * FIELD_WEAPON_SWORD), text_of(help_of_focused()));

    // A knife's technique is refused.
    field().clear();
    choose(1);
    EXPECT_EQ((std::vector<int>{MENU_SE_REFUSED}), played_sounds());
    EXPECT_EQ(kMenuSpellSkill, hero().info.actions.skills[0]);
    // The flute has nowhere to go: message 86, and the magic stays.
    choose(3);
    EXPECT_EQ(menu_text_name(MENU_TEXT_MESSAGES, MENU_MESSAGE_CANNOT_REMOVE_EQUIPMENT), message_shown());
    EXPECT_EQ(kMenuSpellSkill, hero().info.actions.skills[0]);
    EXPECT_EQ("FLUTE", name_of(hero().instruments[0]));

    // With room the flute goes back to the inventory and the technique takes the slot.
    items()[50].name[0] = 0;
    field_compact_inventory();
    open_submenu(kFirstSkill);
    choose(kTechnique);
    choose(3);
    EXPECT_EQ(3, hero().info.actions.skills[0]);
    EXPECT_FALSE(hero().instruments[0].present());
    EXPECT_EQ("FLUTE", inventory_names().back());
    EXPECT_EQ(MENU_SE_ACCEPT, last_sound());
}

TEST_F(MenuInventoryTest, MagicOpensTheInstrumentsAndEquipsIntoTheSkillSlot) {
    write_menu_gear_inventory(gears({"HELM", "FLUTE", "HARP"}));
    hero().info.actions.skills[1] = 3;  // a technique, and an instrument of before in the slot's record
    hero().instruments[1] = kesh::test::menu_gear_record(*gear("DRUM"));
    g_menu_equipment_conflicts = 0xFF;
    open_submenu(kFirstSkill + 1);
    choose(kMagic);
    ASSERT_EQ(menu_inventory_list_callback, focused_page());
    EXPECT_EQ(FIELD_ITEM_CATEGORY_INSTRUMENT, static_cast<uint32_t>(g_menu_active_item_category));
    EXPECT_EQ(0, g_menu_equipment_conflicts);
    EXPECT_EQ(41, g_menu_nodes[MENU_NODE_HERO_ABILITIES].self_idx);
    EXPECT_EQ(g_menu_technique_page_label_ids[41], g_menu_nodes[MENU_NODE_HERO_ABILITIES].label_id);
    EXPECT_EQ(2, focused()->navigation.row_count());

    choose(1);
    EXPECT_EQ(nullptr, focused_page());
    EXPECT_EQ(kMenuSpellSkill + 1, hero().info.actions.skills[1]);
    EXPECT_EQ("HARP", name_of(hero().instruments[1]));
    EXPECT_EQ((std::vector<std::string>{"HELM", "FLUTE", "DRUM"}), inventory_names());
    EXPECT_EQ(MENU_SE_ACCEPT, last_sound());
    EXPECT_EQ(2, g_menu_nodes[MENU_NODE_HERO_ABILITIES].self_idx);
    EXPECT_EQ(2, g_menu_nodes[MENU_NODE_HERO_ABILITIES].label_id);
}

TEST_F(MenuInventoryTest, RemovingASkillSendsItsInstrumentBackWhenThereIsRoom) {
    struct Case {
        const char *name;
        uint8_t skill;
        bool instrument;
        size_t free_records;
        uint8_t after;
        bool instrument_after, window_open;
        std::string message;
    } cases[] = {
        {"magic", kMenuSpellSkill, true, 3, kMenuNoSkill, false, false, ""},
        {"magic and a full inventory", kMenuSpellSkill, true, 0, kMenuSpellSkill, true, false, "86"},
        {"a technique", 5, false, 0, kMenuNoSkill, false, false, ""},
        {"an empty slot", kMenuNoSkill, true, 3, kMenuNoSkill, true, true, ""},
        {"magic of no instrument record", kMenuSpellSkill + 6, true, 3, kMenuSpellSkill + 6, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_menu_gear_inventory(
            std::vector<kesh::test::MenuGear>(SavedGameLayout::kItems - c.free_records, *gear("HOOD")));
        hero().info.actions.skills[0] = c.skill;
        hero().instruments[0] = c.instrument ? kesh::test::menu_gear_record(*gear("FLUTE")) : FieldItemRecord{};
        open_submenu(kFirstSkill);
        choose(kRemoveSkill);
        EXPECT_EQ(c.after, hero().info.actions.skills[0]);
        EXPECT_EQ(c.instrument_after, hero().instruments[0].present());
        const bool returned = c.instrument && !c.instrument_after;
        EXPECT_EQ(SavedGameLayout::kItems - c.free_records + (returned ? 1 : 0), inventory_names().size());
        EXPECT_EQ(c.message.empty() ? "" : "T1:" + c.message, message_shown());
        if (c.message.empty()) {
            EXPECT_EQ(c.window_open, focused_page() == menu_skill_action_callback);
        }
    }
}

TEST_F(MenuInventoryTest, TheAbilityListSetsTheCommandSlot) {
    kesh::test::write_menu_skill_bits({}, {1u << 3, 1u << 8, 1u << 31});
    hero().info.actions.commands[1] = 7;
    open_submenu(2);
    ASSERT_EQ(menu_ability_list_callback, focused_page());
    EXPECT_EQ(3, focused()->navigation.row_count());
    focused()->navigation.selected_index = 1;
    const std::vector<std::pair<std::string, int>> drawn = texts_drawn();
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(),
                                     std::pair{menu_text_name(MENU_TEXT_ABILITY_NAMES, 95), kColourNormal}));
    EXPECT_EQ(menu_text_name(MENU_TEXT_ABILITY_HELP, 40), text_of(help_of_focused()));
    choose(1);
    EXPECT_EQ(40, hero().info.actions.commands[1]);
    EXPECT_EQ(nullptr, focused_page());
    EXPECT_EQ(MENU_SE_ACCEPT, last_sound());

    // With nothing learned the slot is emptied.
    kesh::test::write_menu_skill_bits({}, {});
    open_submenu(2);
    choose(0);
    EXPECT_EQ(kMenuNoSkill, hero().info.actions.commands[1]);
}

// A whole run: the hero's equipment page, its weapon, Equip, the list's second weapon and Change, then
// START; the saved game holds the new weapon and the stats the field's records compute for it.
TEST_F(MenuInventoryTest, ARunEquipsFromTheHerosSceneAndTheStatsFollow) {
    write_menu_gear_inventory(gears({"HELM", "KNIFE", "LONGSWORD", "ROBE"}));
    write_menu_hero_gear({gear("DAGGER"), gear("ROBE"), nullptr, nullptr});
    field_refresh_equipment_stats(&hero());
    const int32_t power_before = hero().power;
    field().feed_pad({0});
    for (uint32_t w : {kCross, kDown, kCross, kCross, kCross, kDown, kCross, kCross}) {
        field().feed_pad({static_cast<int32_t>(w), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    field().feed_pad({0, static_cast<int32_t>(PAD_BTN_START)});
    EXPECT_EQ(0, run(600));
    EXPECT_EQ((std::array<std::string, 4>{"LONGSWORD", "ROBE", "", ""}), worn_names());
    EXPECT_EQ((std::vector<std::string>{"HELM", "KNIFE", "DAGGER", "ROBE"}), inventory_names());
    FieldCharacterRecord computed = hero();
    field_refresh_equipment_stats(&computed);
    EXPECT_EQ(computed.power, hero().power);
    EXPECT_NE(power_before, hero().power);
    EXPECT_EQ(0, std::memcmp(computed.equipment_totals, hero().equipment_totals, sizeof computed.equipment_totals));
}

}  // namespace
}  // namespace menu_test
