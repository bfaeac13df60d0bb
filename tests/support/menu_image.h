#pragma once
// A synthetic ring-menu overlay image loaded as the menu's unit (its id word, the text block, content lists,
// icon and colour tables, the picture, the 29 grid sprites and the scripts), and the party the menu shows:
// the saved game's characters and inventory and the field's party records.

#include <array>
#include <initializer_list>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/menu/menu.h"
#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

struct MenuText {
    int32_t table;
    int32_t index;
    std::string text;
};

// A content item: x, y, kind, align and selector.
MenuContentItem menu_item(uint16_t x, uint8_t y, uint16_t kind, uint16_t align = 0, uint8_t action = 0);

// Texts that name their own table and index ("T9:42"): every index below the count given for each table.
std::vector<MenuText> menu_named_texts(std::initializer_list<std::pair<int32_t, int32_t>> tables_and_counts);
std::string menu_text_name(int32_t table, int32_t index);

// Adds to a content list one item of `kind` for each selector from `first` to `last`, the list's i-th item
// at menu_selector_place(i), so that what is drawn at a place names its item.
void add_menu_selectors(std::vector<MenuContentItem> &list, uint16_t kind, uint8_t first, uint8_t last,
                        uint16_t align = 0);
struct MenuPlace {
    uint16_t x;
    uint8_t y;  // the baseline; the item is drawn 8 above
};
MenuPlace menu_selector_place(size_t i);

struct MenuImage {
    MenuImage();

    std::vector<MenuText> texts;
    std::array<std::vector<MenuContentItem>, kMenuNodes> lists;  // per content index (empty: none)
    std::array<bool, kMenuNodes> closes_menu{};                   // the content table's marker 1
    std::vector<MenuContentItem> default_items;
    // The picture: an 8-bit TIM and the second colour table, whose entries count up from 0 (so entry 0 is 0).
    TimImage picture;
    std::array<uint16_t, kMenuClutEntries> second_clut{};
    std::vector<std::vector<uint16_t>> scripts;  // scripts 1 to 16 (0 is unused); words past a script's end are 0xFFFF
    std::array<MenuGridSpriteDef, kMenuGridSprites> grid{};
    // Per content group, the action codes by an item's align field.
    std::array<std::array<uint8_t, kMenuActionCodesPerGroup>, kMenuContentGroups> action_codes{};
    // The icons of the action selectors 55 to 84, the worn elements and the key configuration's positions.
    std::array<uint8_t, 30> action_icons{};
    std::array<uint8_t, kMenuElementIcons> element_icons{};
    std::array<uint8_t, kMenuButtonIcons> button_icons{};
};

// The 55,948-byte text block holding the texts.
Bytes menu_text_block(const std::vector<MenuText> &texts);
// The picture asset: its header, the TIM and the second colour table.
Bytes menu_tim_asset(const TimImage &picture, const std::array<uint16_t, kMenuClutEntries> &second_clut);
// The menu's overlay image as a disc holds it: its id word first, the tables at their rows, the content lists
// in image bytes of no row. Script 0's bytes are the content table's last twelve entries, so its words are
// not written. The element and button icons are the menu's own tables, which the image does not hold.
UnitImage menu_unit_image(const MenuImage &image);
// Builds that image and loads it as the menu's unit, which fills the menu's tables, with the menu's own
// tables beside it; the id word also goes into the arena at 0x80140000. The image stays as the unit's window,
// where the lists are read, until the next write.
void write_menu_image(const MenuImage &image);

// The party: record 0 the hero; `second` and `third` fill records 1 and 2 (type, name) when set.
struct MenuParty {
    bool second = false;
    uint8_t second_kind = 0;  // the field's character kind of party record 1
    bool second_pad_controlled = false;
    bool third = false;
    uint32_t third_type = 3;  // 3 a pet, 4 a golem
    std::array<bool, 3> alternate{};
};
void write_menu_party(const MenuParty &party);
// The inventory: one named record a category given, in order; the rest empty.
void write_menu_inventory(const std::vector<uint32_t> &categories);

// Character record `slot` with all the scene shows: its name, a level of 120, a first stat of 99 x 512 + 1,
// hit points, commands, the skills "none", instrument 1, instrument 4 (past the four) and technique 7, a
// companion ability, a key configuration, a worn weapon and three worn armor records and four instruments,
// every record named and with values, flags and nibbles of its own (listed in the writer).
void write_full_menu_character(uint32_t slot);

// The field's UI text table holding only the two sign labels (texts 11 and 16).
void write_field_sign_labels(const std::string &plus, const std::string &minus);

// The saved game's records the list pages read, each written whole: the events' stages (event, stage; the
// rest at stage 0) in words 8 to 23, the item counts (id, count; the rest 0) and the 64 lands' flags (land,
// flags; the rest 0).
void write_menu_event_stages(const std::vector<std::pair<int, uint32_t>> &stages);
void write_menu_item_counts(const std::vector<std::pair<int, uint8_t>> &counts);
void write_menu_land_flags(const std::vector<std::pair<int, uint8_t>> &flags);
// Character record `slot`'s key configuration: the action of each of its eight buttons.
void write_menu_button_actions(uint32_t slot, const std::array<uint8_t, 8> &actions);

// Equipment for the equipping pages: a record's name, category, type and value (a weapon's power, each of an
// armor's four values, an instrument's power).
struct MenuGear {
    const char *name;
    uint32_t category;
    uint32_t type;
    uint16_t value;
};
FieldItemRecord menu_gear_record(const MenuGear &gear);
// A catalogue of weapons of several types and powers (ties among them), armor of several types (shields
// included) and instruments: the stock the equipping tests draw their inventories from.
const std::vector<MenuGear> &menu_gear_catalogue();
// The inventory: these records in order, the rest empty.
void write_menu_gear_inventory(const std::vector<MenuGear> &gear);
// The hero's four equipment records: a null weapon is bare hands, a null armor an empty slot (all zero).
void write_menu_hero_gear(const std::array<const MenuGear *, 4> &worn);

// The conflict classes: a shield's arm, which two-handed weapons and bows also need, and the head, which
// helmets and hoods share. The tables give these to the weapon types 3, 4 and 10 and to the armor types 0
// (shields), 1 (helmets) and 2 (hoods); every other type conflicts with nothing.
inline constexpr uint8_t kMenuShieldArmClass = 0x01, kMenuHeadClass = 0x02;
inline constexpr uint32_t kMenuTwoHandedSword = 3, kMenuBow = 10, kMenuHelmet = 1, kMenuHood = 2, kMenuRobe = 5;
void write_menu_conflict_tables();
// The bare-hands record: a glove (weapon type 8) of power 1 named "FIST".
inline constexpr uint32_t kMenuBareHandsType = 8;
void write_menu_bare_hands();
// The learned techniques (a word of bits 0-23 a weapon type) and abilities (96 bits).
void write_menu_skill_bits(const std::array<uint32_t, kFieldWeaponTypes> &techniques,
                           const std::array<uint32_t, 3> &abilities);

// A list window's moves: its rows and height, the selection and scroll before, the input, and the selection,
// the scroll target and the move sound after.
struct MenuScrollCase {
    const char *name;
    uint16_t rows;
    int16_t window_h;
    uint16_t selected;
    uint16_t scroll_y;
    uint32_t input;
    uint16_t selected_after;
    uint16_t target_y_after;
    bool sound;
};
const std::vector<MenuScrollCase> &menu_scroll_cases();

}  // namespace kesh::test
