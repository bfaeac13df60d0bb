#pragma once
// A synthetic ring-menu overlay image loaded as the menu's unit (its id word, the text block, content lists,
// icon and colour tables, the picture, the 29 grid sprites and the scripts), and the party the menu shows:
// the saved game's characters and inventory and the field's party records.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/menu/menu.h"
#include "tests/support/bytes.h"
#include "tests/support/tim.h"

namespace kesh::test {

struct MenuText {
    int32_t table;
    int32_t index;
    std::string text;
};

// A content item: x, y, kind, align and selector.
MenuContentItem menu_item(uint16_t x, uint8_t y, uint16_t kind, uint16_t align = 0, uint8_t action = 0);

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
};

// The 55,948-byte text block holding the texts.
Bytes menu_text_block(const std::vector<MenuText> &texts);
// The picture asset: its header, the TIM and the second colour table.
Bytes menu_tim_asset(const TimImage &picture, const std::array<uint16_t, kMenuClutEntries> &second_clut);
// Builds the menu's overlay image (its id word first, the tables at their rows, the content lists in image
// bytes of no row) and loads it as the menu's unit, which fills the menu's tables; the id word also goes into
// the arena at 0x80140000. The image stays as the unit's window, where the lists are read, until the next
// write. Script 0's bytes are the content table's last twelve entries, so its words are not written.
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

}  // namespace kesh::test
