/*
 * Prepares the land grid's data in two forms: bytes laid out as the layout file and the overlay
 * tables hold them, and values written straight into the globals and the resident saved game. The
 * layout and table structs gather values that the byte functions then serialise. The save builder
 * holds no copy of the record: constructing one clears the map state in place and each chained
 * call changes it at once, so a second builder wipes what the first set up.
 */
#include "tests/support/wmap_lands.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"

#include <cstring>

namespace kesh::test {

// Cell (2, 3) is index 2 + 6 * 3 = 20. at() throws past 35, but x is not checked by itself, so (6,
// 0) names the same cell as (0, 1). Left out, the spirits are reset to zeros.
WmapLayoutFile &WmapLayoutFile::cell(int x, int y, uint16_t flags, WmapSpiritValues spirits) {
    terrain_flags.at(size_t(x + 6 * y)) = flags;
    terrain.at(size_t(x + 6 * y)) = spirits;
    return *this;
}

// Land 1 with variant 1 is entry 5 and gets scene 1005 and music 5. With 256 entries the music
// still fits its byte, so no two entries share a value.
WmapLayoutFile &WmapLayoutFile::numbered_entries() {
    for (size_t e = 0; e < 256; ++e) {
        scenes[e] = static_cast<uint16_t>(1000 + e);
        music_ids[e] = static_cast<uint8_t>(e);
    }
    return *this;
}

// The sizes add up as 8 for the head, 36 cells of 12, 256 scenes of 2 and 256 music bytes: 8 + 432
// + 512 + 256 = 1208. The zero half-word after the flags fills each cell to its 12 bytes.
Bytes wmap_layout_bytes(const WmapLayoutFile &layout) {
    ByteWriter w;
    w.u16le(layout.starting_x).u16le(layout.starting_y).u32le(static_cast<uint32_t>(layout.land_count));
    for (size_t c = 0; c < 36; ++c) {
        w.bytes(layout.terrain[c].data(), 8).u16le(layout.terrain_flags[c]).u16le(0);
    }
    for (uint16_t s : layout.scenes) {
        w.u16le(s);
    }
    w.bytes(layout.music_ids.data(), layout.music_ids.size());
    return w.take();
}

WmapLandTable::WmapLandTable() { spirits.fill({3, 3, 3, 3, 3, 3, 3, 3}); }

WmapLandTable &WmapLandTable::land(int land, WmapSpiritValues base, uint32_t attribute) {
    spirits.at(size_t(land)) = base;
    attributes.at(size_t(land)) = attribute;
    return *this;
}

Bytes wmap_land_attribute_bytes(const WmapLandTable &table) {
    ByteWriter w;
    for (size_t land = 0; land < 64; ++land) {
        w.bytes(table.spirits[land].data(), 8).u32le(table.attributes[land]);
    }
    return w.take();
}

// Rows are `from` and columns `to`: from 2 to 5 is entry 19 and holds 125. As `to` stays below 10,
// each pair has its own code.
Bytes wmap_spirit_sprite_bytes() {
    ByteWriter w;
    for (uint32_t from = 0; from < 7; ++from) {
        for (uint32_t to = 0; to < 7; ++to) {
            w.u32le(100 + 10 * from + to);
        }
    }
    return w.take();
}

// The lengths copied are those of the globals, which must not exceed the bytes built: 64 * 12 =
// 768 for the attributes and 49 * 4 = 196 for the sprites. Install after loading the unit, since
// loading overwrites both tables.
void wmap_install_land_tables(const WmapLandTable &table) {
    const Bytes attributes = wmap_land_attribute_bytes(table);
    std::memcpy(g_wmap_land_attributes, attributes.data(), sizeof g_wmap_land_attributes);
    const Bytes sprites = wmap_spirit_sprite_bytes();
    std::memcpy(g_wmap_spirit_sprites, sprites.data(), sizeof g_wmap_spirit_sprites);
}

namespace {
SavedGameLayout &record() { return kesh_saved_game_record(); }
}  // namespace

WmapSaveBuilder::WmapSaveBuilder() {
    SavedGameLayout &s = record();
    for (FieldLandRecord &land : s.lands) {
        land = {};
        // A cell byte of 0 means the real position (0, 0), so zeroing the record is not enough to
        // take a land off the grid.
        land.cell.byte = FieldLandCell::kNotPlaced;
    }
    s.control.word = 0;
    s.flag_bits[0] = s.flag_bits[1] = 0;
    s.options.word = 0;
    s.world_map_cell = 0;
    std::memset(s.pets, 0, sizeof s.pets);
    std::memset(s.menu_slots, 0, sizeof s.menu_slots);
    std::memset(s.encyclopedia_bits, 0, sizeof s.encyclopedia_bits);
    s.characters[0].info.word = 0;
    g_current_land = 0;
}

// The order of the calls is the placement order. The cell byte packs x into the low four bits and
// y above them, so (2, 3) is stored as 50.
WmapSaveBuilder &WmapSaveBuilder::place(int land, int x, int y, bool cleared) {
    FieldLandRecord &r = record().lands[land];
    r.flags.set_artifact_obtained(true);
    r.flags.set_placed(true);
    r.flags.set_cleared(cleared);
    r.cell.byte = static_cast<uint8_t>(x | y << 4);
    r.placement_order = static_cast<uint8_t>(++placed_);
    // An order given by own() beforehand is kept; otherwise the land counts as obtained in the
    // order it was placed.
    if (r.artifact_order == 0) {
        r.artifact_order = static_cast<uint8_t>(placed_);
    }
    // Overwrites the land's levels, so levels() has to come after place().
    std::fill(std::begin(r.levels), std::end(r.levels), 3);
    record().control.set_placed_land_count(static_cast<uint32_t>(placed_));
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::own(int land, int order) {
    FieldLandRecord &r = record().lands[land];
    r.flags.set_artifact_obtained(true);
    r.artifact_order = static_cast<uint8_t>(order);
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::levels(int land, WmapSpiritValues levels) {
    std::memcpy(record().lands[land].levels, levels.data(), 8);
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::entry_variant(int land, int variant) {
    record().lands[land].flags.set_entry_slot(static_cast<uint32_t>(variant));
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::day(int day) {
    record().control.set_weekday(static_cast<uint32_t>(day));
    return *this;
}

// Changes the stored count but not the builder's own, so it belongs after the last place().
// Placing one land, calling this with 9 and placing another leaves 2.
WmapSaveBuilder &WmapSaveBuilder::placed_count(int count) {
    record().control.set_placed_land_count(static_cast<uint32_t>(count));
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::pet(int index, bool egg, uint16_t counter) {
    PetRecord &p = record().pets[index];
    p.name[0] = 'P';
    p.status.set_egg(egg);
    p.hatch_counter = counter;
    return *this;
}

// Bits are added to those already set. Event 37 is bit 5 of word 1; the constructor clears words 0
// and 1, which hold events 0 to 63.
WmapSaveBuilder &WmapSaveBuilder::events(std::initializer_list<int> bits) {
    for (int bit : bits) {
        record().flag_bits[bit / 32] |= 1u << (bit % 32);
    }
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::layout_id(int32_t id) {
    record().world_map_cell = id;
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::game_cleared(bool on) {
    record().options.set_game_cleared(on);
    return *this;
}

WmapSaveBuilder &WmapSaveBuilder::hero_type(int type) {
    record().characters[0].info.set_type(static_cast<uint32_t>(type));
    return *this;
}

}  // namespace kesh::test
