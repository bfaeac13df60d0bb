// The hero's equipment commands: the choice of the best weapon and armor, Auto-select and Total auto with
// the Change/Cancel window, the techniques a new weapon type clears, Remove, a property over random
// inventories that staging and its end lose and double nothing, and a whole run from the hero's scene that
// equips from the weapon list.
#include "tests/menu/gear_fixture.h"

#include <algorithm>
#include <set>
#include <random>

#include "game/src/overlays/field/records/inventory.h"

namespace menu_test {
namespace {

using kesh::test::MenuGear;
using kesh::test::write_menu_gear_inventory;
using kesh::test::write_menu_hero_gear;

// Subtype minus kWeapon is the index into hero().equipment: 7 gives slot 0, the weapon, and 10
// gives slot 3, the last armor slot. The four values must stay consecutive, since the tests
// subtract kWeapon or add 0 to 3 to it.
constexpr int32_t kWeapon = 7, kArmor1 = 8, kArmor2 = 9, kArmor3 = 10;
// Rows of the command window, counted from its top. The random test draws its command as a number
// from 0 to 2, so the three that can change equipment by staging have to come first.
constexpr uint16_t kEquip = 0, kAutoSelect = 1, kTotalAuto = 2, kStatus = 3, kRemove = 4;

class MenuEquipmentTest : public MenuGearTest {
protected:
    // Leaves the test at whatever the chosen row led to: the compare window, the weapon or armor
    // list, a view, or still the command window. Callers look at the focus or at
    // g_menu_compare_window_active to tell which.
    void command(int32_t subtype, uint16_t row) {
        open_submenu(subtype);
        choose(row);
    }
};

TEST_F(MenuEquipmentTest, TheBestWeaponAndArmorAreStrictlyBetterAndTheFirstOfEqualOnes) {
    // Each row gives the worn gear, the inventory and the slot asked about. In the first row
    // LONGSWORD and AXE are equally strong and both beat the worn KNIFE, so index 1 wins over
    // index 2. In the second, AXE only equals the worn LONGSWORD, so nothing is chosen.
    struct Case {
        const char *name;
        std::array<const char *, 4> worn;  // "" bare hands or an empty armor slot, "-" an empty weapon slot
        std::vector<const char *> inventory;
        int32_t subtype;
        int chosen;  // inventory index, -1 none
    } cases[] = {
        {"ties keep the earlier", {"KNIFE", "", "", ""}, {"DAGGER", "LONGSWORD", "AXE"}, kWeapon, 1},
        {"as strong as the worn one", {"LONGSWORD", "", "", ""}, {"AXE", "SHORTSWORD"}, kWeapon, -1},
        {"stronger than bare hands", {"", "", "", ""}, {"DAGGER"}, kWeapon, 0},
        {"an empty weapon slot starts at 0", {"-", "", "", ""}, {"DAGGER"}, kWeapon, 0},
        {"a shield keeps two hands free", {"KNIFE", "", "BUCKLER", ""}, {"CLAYMORE", "LONGBOW", "SPEAR"}, kWeapon, 2},
        {"empty records are skipped", {"KNIFE", "", "", ""}, {"", "AXE"}, kWeapon, 1},
        {"armor of four values", {"", "ROBE", "", ""}, {"HELM", "MAIL", "ROBE"}, kArmor1, 1},
        {"armor as good as the worn one", {"", "", "MAIL", ""}, {"ROBE"}, kArmor2, -1},
        {"any armor in any slot", {"", "", "", ""}, {"DAGGER", "PENDANT", "TOWER"}, kArmor3, 2},
        {"a helmet keeps a hood off", {"", "HELM", "", ""}, {"HOOD", "PENDANT"}, kArmor2, 1},
        {"two hands keep a shield off", {"CLAYMORE", "", "", ""}, {"TOWER", "BUCKLER", "HOOD"}, kArmor1, 2},
        {"the worn slot's own mask does not count", {"", "HELM", "", ""}, {"HOOD"}, kArmor1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MenuGear> stock;
        for (const char *n : c.inventory) {
            // An empty name writes a record that does not count as present, yet it still takes up
            // an index. That is why AXE is expected at 1 in the row with an empty record.
            stock.push_back(*n != 0 ? *gear(n) : MenuGear{"", 0, 0, 0});
        }
        write_menu_gear_inventory(stock);
        std::array<const MenuGear *, 4> worn{};
        for (size_t s = 0; s < 4; ++s) {
            // Both "" and "-" become null here; the difference between them is made after the gear
            // is written.
            worn[s] = *c.worn[s] != 0 && *c.worn[s] != '-' ? gear(c.worn[s]) : nullptr;
        }
        write_menu_hero_gear(worn);
        // A null weapon is written as the bare hands record, which has a strength of its own to
        // beat. Only clearing the record afterwards gives a truly empty weapon slot.
        if (*c.worn[0] == '-') {
            hero().equipment[0] = FieldItemRecord{};
        }
        // The finders take no arguments, so the slot in question has to be set in the menu's
        // globals before they are called.
        g_menu_active_subtype = c.subtype;
        menu_character();
        FieldItemRecord *best = c.subtype == kWeapon ? menu_find_best_weapon() : menu_find_best_armor();
        // Compares addresses, not names: the finder must return the inventory record itself, which
        // also tells two items of the same kind apart.
        EXPECT_EQ(c.chosen < 0 ? nullptr : &items()[c.chosen], best);
    }
}

TEST_F(MenuEquipmentTest, AutoSelectFromBareHandsTakesTheWeaponOutAndCancelPutsItBack) {
    write_menu_gear_inventory(gears({"HELM", "LONGSWORD", "ROBE"}));
    // A full copy of the record, so that Cancel can be checked byte for byte and not just by name.
    const FieldItemRecord bare = hero().equipment[0];
    command(kWeapon, kAutoSelect);
    EXPECT_EQ("LONGSWORD", name_of(hero().equipment[0]));
    EXPECT_FALSE(items()[1].present());  // its record is empty until the change ends
    MenuSlot &compare = g_menu_slots[0];
    EXPECT_EQ(menu_equipment_compare_callback, compare.content_cb);
    EXPECT_EQ((std::array<int, 4>{176, 64, 112, 48}), (std::array<int, 4>{compare.x, compare.y, compare.w, compare.h}));
    EXPECT_EQ(1, g_menu_compare_window_active);
    // The flag marks slot 0 as staged, while the data pointer stays null because the bare hands it
    // held are no inventory item to give back.
    EXPECT_EQ(1, g_item_slot_flags[0]);
    EXPECT_EQ(nullptr, g_item_slot_data[0]);

    choose(1);  // Cancel
    EXPECT_EQ(0, std::memcmp(&bare, &hero().equipment[0], sizeof bare));
    // The order matters as well: LONGSWORD has to return to the hole it left at index 1, not to
    // the end of the list.
    EXPECT_EQ((std::vector<std::string>{"HELM", "LONGSWORD", "ROBE"}), inventory_names());
    EXPECT_EQ(0, g_menu_compare_window_active);
    EXPECT_EQ(0, g_item_slot_flags[0]);
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_BACK}), played_sounds());

    // Auto-select with nothing better keeps the command window and stages nothing.
    write_menu_gear_inventory(gears({"HELM"}));
    // HELM is no weapon, so there is no candidate. Unlike Total auto, Auto-select then opens no
    // compare window.
    command(kWeapon, kAutoSelect);
    EXPECT_EQ(menu_equipment_action_callback, focused_page());
    EXPECT_EQ(0, g_item_slot_flags[0]);
}

TEST_F(MenuEquipmentTest, TotalAutoCancelGivesEverySlotItsFormerItemBack) {
    // Slot 1's robe is later the best for slot 2, once slot 1 has taken the mail.
    write_menu_gear_inventory(gears({"KNIFE", "MAIL", "PENDANT", "LONGSWORD"}));
    write_menu_hero_gear({gear("DAGGER"), gear("ROBE"), nullptr, nullptr});
    const std::array<std::string, 4> before = worn_names();
    command(kWeapon, kTotalAuto);
    // The slots are filled in order, and what one slot gives up is open to the next. LONGSWORD
    // replaces DAGGER, MAIL replaces ROBE in slot 1, the freed ROBE goes to slot 2, and PENDANT is
    // left for slot 3.
    EXPECT_EQ((std::array<std::string, 4>{"LONGSWORD", "MAIL", "ROBE", "PENDANT"}), worn_names());
    choose(1);
    EXPECT_EQ(before, worn_names());
    // ROBE was moved from slot 1 to slot 2 during staging, so Cancel must neither leave it in both
    // slots nor drop it into the inventory.
    EXPECT_EQ((std::vector<std::string>{"KNIFE", "MAIL", "PENDANT", "LONGSWORD"}), inventory_names());

    // Change keeps it: the former items are in the inventory, once each, and the stats follow.
    command(kWeapon, kTotalAuto);
    choose(0);
    EXPECT_EQ((std::array<std::string, 4>{"LONGSWORD", "MAIL", "ROBE", "PENDANT"}), worn_names());
    // Only DAGGER is added. ROBE was replaced in slot 1 but is worn in slot 2, so it must not
    // appear here, and the holes left by MAIL, PENDANT and LONGSWORD are closed.
    EXPECT_EQ((std::vector<std::string>{"KNIFE", "DAGGER"}), inventory_names());
    EXPECT_EQ(20, hero().power);
    // The three worn armor pieces add up to 16 in the first total.
    EXPECT_EQ(9 + 5 + 2, hero().equipment_totals[0]);
}

TEST_F(MenuEquipmentTest, TotalAutoWithNothingBetterStillAsksAndChangeOnlyCompacts) {
    write_menu_gear_inventory(gears({"DAGGER", "HOOD"}));
    items()[0].name[0] = 0;  // a hole the change closes
    write_menu_hero_gear({gear("LONGSWORD"), gear("MAIL"), gear("HELM"), gear("ROBE")});
    command(kWeapon, kTotalAuto);
    EXPECT_EQ(menu_equipment_compare_callback, g_menu_slots[0].content_cb);
    // The window is open although no slot is staged, so an open compare window does not prove that
    // a slot has changed.
    EXPECT_EQ((std::array<uint8_t, 4>{}), (std::array<uint8_t, 4>{g_item_slot_flags[0], g_item_slot_flags[1],
                                                                   g_item_slot_flags[2], g_item_slot_flags[3]}));
    choose(0);
    EXPECT_EQ((std::array<std::string, 4>{"LONGSWORD", "MAIL", "HELM", "ROBE"}), worn_names());
    // HOOD started at index 1 behind the emptied record, and Change moves it to 0 even though no
    // equipment was swapped.
    EXPECT_EQ("HOOD", name_of(items()[0]));
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_ACCEPT}), played_sounds());
}

TEST_F(MenuEquipmentTest, StatusShowsTheWornItemsViewAndAnEmptySlotHasNone) {
    write_menu_hero_gear({gear("DAGGER"), nullptr, gear("HELM"), nullptr});
    struct Case {
        int32_t subtype;
        int scene, title;  // -1: the command window stays
    } cases[] = {
        {kWeapon, 20, MENU_MESSAGE_TITLE_WEAPON_STATUS},
        {kArmor2, 23, MENU_MESSAGE_TITLE_ARMOR_STATUS},
        {kArmor3, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subtype);
        // Cleared for each row, so that a pointer left by the row before cannot pass for this
        // one's, above all where an empty slot must leave it null.
        g_menu_item_ptr = nullptr;
        command(c.subtype, kStatus);
        if (c.scene < 0) {
            EXPECT_EQ(menu_equipment_action_callback, focused_page());
            EXPECT_EQ(nullptr, g_menu_item_ptr);
            continue;
        }
        EXPECT_EQ(nullptr, focused_page());
        // The view points at the worn record in the hero's data, not at a copy: subtype 9 gives
        // equipment[2].
        EXPECT_EQ(&hero().equipment[c.subtype - kWeapon], g_menu_item_ptr);
        EXPECT_EQ(c.scene, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
        EXPECT_EQ(c.title, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].label_id);
        // Status has moved the node to scene 20 or 23. It is put back to scene 3 so that the next
        // row does not start from that view; the empty slot's row never left it and skips this.
        menu_set_node_scene(MENU_NODE_HERO_EQUIPMENT, MENU_NODE_HERO_EQUIPMENT, 3);
    }
}

TEST_F(MenuEquipmentTest, AnotherWeaponTypeClearsTechniquesAndKeepsMagic) {
    // Entries with bit 0x80 are magic and stay; those without it are techniques. With LONGSWORD, 3
    // and 23 are cleared while 0x81 keeps its place, as the entries do not move up. The message
    // appears only if a technique was really cleared.
    struct Case {
        const char *name;
        const char *new_weapon;
        std::array<uint8_t, 4> skills, after;
        bool message;
    } cases[] = {
        {"another type", "LONGSWORD", {3, 0x81, kMenuNoSkill, 23}, {kMenuNoSkill, 0x81, kMenuNoSkill, kMenuNoSkill}, true},
        {"another type, no technique set", "LONGSWORD", {0x80, kMenuNoSkill, 0x83, kMenuNoSkill},
         {0x80, kMenuNoSkill, 0x83, kMenuNoSkill}, false},
        {"the same type", "KNIFE", {3, 0x81, kMenuNoSkill, 5}, {3, 0x81, kMenuNoSkill, 5}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_menu_gear_inventory(gears({c.new_weapon}));
        // The new weapon has to be strictly stronger than DAGGER, KNIFE included. Otherwise
        // Auto-select would stage nothing and the choose(0) below would act on the command window
        // instead of on Change.
        write_menu_hero_gear({gear("DAGGER"), nullptr, nullptr, nullptr});
        std::copy(c.skills.begin(), c.skills.end(), hero().info.actions.skills);
        command(kWeapon, kAutoSelect);
        choose(0);
        EXPECT_EQ(c.after, std::to_array(hero().info.actions.skills));
        EXPECT_EQ(c.message ? kesh::test::menu_text_name(MENU_TEXT_MESSAGES, MENU_MESSAGE_TECHNIQUES_REMOVED) : "", message_shown());
    }
}

TEST_F(MenuEquipmentTest, RemoveNeedsRoomForWhatItTakesOff) {
    // The room needed is counted before anything is taken off. DAGGER with BUCKLER needs two free
    // records, and with one free both stay on. Bare hands in a full inventory get message 86 too,
    // although there is nothing to remove.
    struct Case {
        const char *name;
        std::array<const char *, 4> worn;
        int32_t subtype;
        int free_records;
        std::array<std::string, 4> worn_after;
        std::vector<std::string> taken_off;  // at the inventory's end
        std::string message;
    } cases[] = {
        {"an armor", {"", "HELM", "ROBE", ""}, kArmor2, 1, {"FIST", "HELM", "", ""}, {"ROBE"}, ""},
        {"a full inventory", {"", "", "ROBE", ""}, kArmor2, 0, {"FIST", "", "ROBE", ""}, {}, "86"},
        {"bare hands", {"", "", "", ""}, kWeapon, 1, {"FIST", "", "", ""}, {}, ""},
        {"bare hands and no room", {"", "", "", ""}, kWeapon, 0, {"FIST", "", "", ""}, {}, "86"},
        {"a weapon of bare hands' type", {"GAUNTLET", "BUCKLER", "", ""}, kWeapon, 1, {"FIST", "BUCKLER", "", ""},
         {"GAUNTLET"}, ""},
        {"a weapon and the shield it frees", {"DAGGER", "HELM", "BUCKLER", ""}, kWeapon, 2,
         {"FIST", "HELM", "", ""}, {"DAGGER", "BUCKLER"}, "29"},
        {"no room for the shield", {"DAGGER", "", "BUCKLER", ""}, kWeapon, 1, {"DAGGER", "", "BUCKLER", ""}, {}, "86"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with copies of one item up to the wanted number of free records, so anything
        // taken off can only land behind them.
        std::vector<MenuGear> stock(SavedGameLayout::kItems - c.free_records, *gear("HOOD"));
        write_menu_gear_inventory(stock);
        std::array<const MenuGear *, 4> worn{};
        for (size_t s = 0; s < 4; ++s) {
            worn[s] = *c.worn[s] != 0 ? gear(c.worn[s]) : nullptr;
        }
        write_menu_hero_gear(worn);
        // Gives a change of weapon type something to clear. GAUNTLET shares the type of bare
        // hands, so its row expects no message, while DAGGER's row does.
        hero().info.actions.skills[0] = 4;  // a technique
        // A stale value, so that the power check below passes only if the stats were worked out
        // again after the removal.
        hero().power = 77;
        command(c.subtype, kRemove);
        EXPECT_EQ(c.worn_after, worn_names());
        const std::vector<std::string> names = inventory_names();
        EXPECT_EQ(stock.size() + c.taken_off.size(), names.size());
        // Taken-off items are appended in slot order, the weapon before the shield.
        EXPECT_TRUE(std::equal(c.taken_off.begin(), c.taken_off.end(), names.end() - c.taken_off.size()));
        const std::string shown = message_shown();
        EXPECT_EQ(c.message.empty() ? "" : "T1:" + c.message, shown);
        if (c.message != "86" && !c.taken_off.empty()) {
            EXPECT_EQ(hero().equipment[0].derived.weapon.power, hero().power);  // the stats follow the change
        }
        if (c.message.empty()) {
            EXPECT_NE(menu_equipment_action_callback, focused_page());  // the window closed
        }
    }
}

// A record's bytes, to count where each item is.
std::string bytes_of(const FieldItemRecord &r) { return {reinterpret_cast<const char *>(&r), sizeof r}; }

// A multiset ignores the order of the records but counts equal ones, so a doubled item shows up as
// surely as a lost one.
std::multiset<std::string> inventory_records() {
    std::multiset<std::string> found;
    for (size_t i = 0; i < SavedGameLayout::kItems; ++i) {
        if (items()[i].present()) {
            found.insert(bytes_of(items()[i]));
        }
    }
    return found;
}

// The inventory's records and the items worn (bare hands aside).
std::multiset<std::string> every_item() {
    // Bare hands are left out because they come and go with the weapon slot without ever being in
    // the inventory; counting them would make a plain equip look like a gain or a loss.
    std::multiset<std::string> found = inventory_records();
    for (const FieldItemRecord &worn : hero().equipment) {
        if (worn.present() && menu_item_differs_from_bare_hands(worn)) {
            found.insert(bytes_of(worn));
        }
    }
    return found;
}

// True if no present record follows the first free one. A full inventory passes as well, since the
// range left to search is then empty.
bool compact() {
    FieldItemRecord *const end = items() + SavedGameLayout::kItems;
    FieldItemRecord *first_free = std::find_if(items(), end, [](const FieldItemRecord &r) { return !r.present(); });
    return std::none_of(first_free, end, [](const FieldItemRecord &r) { return r.present(); });
}

TEST_F(MenuEquipmentTest, StagingAndItsEndLoseAndDoubleNothing) {
    // The fixed seed and the plain use of remainders give the same rounds on every run, so a
    // failing round number can be reproduced.
    std::mt19937 random(108);
    const std::vector<MenuGear> &catalogue = kesh::test::menu_gear_catalogue();
    auto pick = [&](uint32_t category) {
        std::vector<const MenuGear *> of;
        for (const MenuGear &g : catalogue) {
            if (g.category == category) {
                of.push_back(&g);
            }
        }
        // Needs at least one catalogue item of the category, or the remainder would divide by
        // zero.
        return of[random() % of.size()];
    };
    int staged_rounds = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Up to a full inventory from the catalogue; every record told apart by its price field.
        const size_t count = random() % 2 == 0 ? SavedGameLayout::kItems : random() % SavedGameLayout::kItems;
        std::vector<MenuGear> stock;
        for (size_t i = 0; i < count; ++i) {
            stock.push_back(catalogue[random() % catalogue.size()]);
        }
        write_menu_gear_inventory(stock);
        for (size_t i = 0; i < count; ++i) {
            // Inventory records get 1000 and up, worn ones 2000 to 2003, so two items of the same
            // kind still differ in their bytes. This holds as long as the inventory has no more
            // than 1000 records.
            items()[i].value = static_cast<int32_t>(1000 + i);
        }
        std::array<const MenuGear *, 4> worn{};
        for (size_t s = 0; s < 4; ++s) {
            worn[s] = random() % 3 == 0 ? nullptr : pick(s == 0 ? FIELD_ITEM_CATEGORY_WEAPON : FIELD_ITEM_CATEGORY_ARMOR);
        }
        write_menu_hero_gear(worn);
        for (size_t s = 0; s < 4; ++s) {
            if (worn[s] != nullptr) {
                hero().equipment[s].value = static_cast<int32_t>(2000 + s);
            }
        }
        // Taken after the price fields are set, because the later comparisons cover every byte of
        // a record.
        const std::multiset<std::string> inventory_before = inventory_records();
        const std::multiset<std::string> everything_before = every_item();
        std::array<std::string, 4> equipment_before;
        for (size_t s = 0; s < 4; ++s) {
            equipment_before[s] = bytes_of(hero().equipment[s]);
        }

        // One staging: Equip and a row of the list, Auto-select or Total auto; then Change or Cancel.
        const int32_t subtype = kWeapon + static_cast<int32_t>(random() % 4);
        const auto how = static_cast<uint16_t>(random() % 3);
        command(subtype, how);
        // Equip only opens the list, so a row must still be chosen to stage something. With no
        // rows there is nothing to choose, and the round goes on unstaged.
        if (MenuSlot *list = focused(); how == kEquip && list != nullptr && list->navigation.row_count() > 0) {
            choose(static_cast<uint16_t>(random() % list->navigation.row_count()));
        }
        // Read from the window and not from the command, since a refused item or a search without
        // a better one stages nothing.
        const bool staged = g_menu_compare_window_active != 0;
        const bool change = random() % 2 == 0;
        if (staged) {
            ++staged_rounds;
            choose(change ? 0 : 1);
        } else if (focused_page() == menu_inventory_list_callback) {
            press({kCircle});  // an empty list, or a refused item: back to the hero's page
        } else if (focused_page() == menu_equipment_action_callback) {
            // Closes the command window that Auto-select left open, so the next round does not
            // start inside it.
            press({kCircle});
        }

        EXPECT_TRUE(compact());
        // Without a change each slot must be the same byte for byte, and the inventory must hold
        // the same records.
        if (!staged || !change) {
            for (size_t s = 0; s < 4; ++s) {
                EXPECT_EQ(equipment_before[s], bytes_of(hero().equipment[s])) << "slot " << s;
            }
            EXPECT_EQ(inventory_before, inventory_records());
        }
        // This holds after Change too, as items only trade places: if record 1003 replaces weapon
        // 2000, one moves to the slot and the other to the inventory, and the union stays the
        // same.
        EXPECT_EQ(everything_before, every_item()) << "every item in exactly one place";
        EXPECT_EQ((std::array<uint8_t, 4>{}), std::to_array(g_item_slot_flags));
    }
    // Guards against a test that passes without testing: more than half of the 200 rounds must
    // really have reached the compare window.
    EXPECT_GT(staged_rounds, 100);
}

}  // namespace
}  // namespace menu_test
