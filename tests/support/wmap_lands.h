#pragma once
// Land-grid fixtures for the world map: the layout file of a world, the overlay image's land attribute and
// spirit-sprite tables, and a builder of the saved game's land records, day, pets and map events.

#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace kesh::test {

using WmapSpiritValues = std::array<uint8_t, 8>;

// One world's layout: the start cell, its lands, each cell's terrain (index x + 6y), and the field scene
// and music of every land's entry variants (index land x 4 + variant).
struct WmapLayoutFile {
    uint16_t starting_x = 0;
    uint16_t starting_y = 0;
    int32_t land_count = 0;
    std::array<WmapSpiritValues, 36> terrain{};
    std::array<uint16_t, 36> terrain_flags{};
    std::array<uint16_t, 256> scenes{};
    std::array<uint8_t, 256> music_ids{};

    WmapLayoutFile &cell(int x, int y, uint16_t flags, WmapSpiritValues spirits = {});
    // Scene 1000 + entry and music entry & 0xFF for every entry: each entry's own values.
    WmapLayoutFile &numbered_entries();
};

// The 1,208-byte layout file.
Bytes wmap_layout_bytes(const WmapLayoutFile &layout);

// The 64 land attribute records: base spirits and attribute word; every land's spirits 3 unless set.
struct WmapLandTable {
    std::array<WmapSpiritValues, 64> spirits;
    std::array<uint32_t, 64> attributes{};

    WmapLandTable();
    WmapLandTable &land(int land, WmapSpiritValues base, uint32_t attribute = 0);
};
Bytes wmap_land_attribute_bytes(const WmapLandTable &table);
// The 7 x 7 spirit-sprite table with code 100 + 10 x from + to for each entry.
Bytes wmap_spirit_sprite_bytes();
// Writes both tables into the world-map globals that hold them.
void wmap_install_land_tables(const WmapLandTable &table);

// Builds the saved game's map state in place: each call writes straight into the resident record.
class WmapSaveBuilder {
public:
    // Clears the lands (every cell 0xFF), the day, the placed count, the pets, the events and the slots.
    WmapSaveBuilder();
    // A land whose artifact is owned, on the grid at (x, y), cleared unless said; its placement order next.
    WmapSaveBuilder &place(int land, int x, int y, bool cleared = true);
    // An artifact owned but not placed, obtained as the `order`th.
    WmapSaveBuilder &own(int land, int order);
    WmapSaveBuilder &levels(int land, WmapSpiritValues levels);
    WmapSaveBuilder &entry_variant(int land, int variant);
    WmapSaveBuilder &day(int day);
    WmapSaveBuilder &placed_count(int count);
    WmapSaveBuilder &pet(int index, bool egg, uint16_t counter);
    WmapSaveBuilder &events(std::initializer_list<int> bits);
    WmapSaveBuilder &layout_id(int32_t id);
    WmapSaveBuilder &game_cleared(bool on);
    WmapSaveBuilder &hero_type(int type);

private:
    int placed_ = 0;
};

}  // namespace kesh::test
