#pragma once
// The land grid of the map: the layout file of the world's terrain, the placement rule, the spirit levels a
// placement gives and their pictures and label codes, the ring of artifacts not yet placed, a day of the
// growth that travel causes, and the saved game's predicates the map asks. The land records themselves are
// the saved game's; this module reads and writes them in place.

#include <cstddef>
#include <cstdint>

struct WmapCell {
    int32_t land_id;            // the display id
    int16_t placement_allowed;
    int16_t travel_allowed;
    int32_t spirit_sprites[8];
};

static_assert(sizeof(WmapCell) == 40 && offsetof(WmapCell, spirit_sprites) == 8);

extern WmapCell g_wmap_cells[6][6];  // first index x, second y

inline constexpr int32_t kWmapGridSize = 6;
inline constexpr int32_t kWmapLands = 64;
inline constexpr int32_t kWmapSpirits = 8;
inline constexpr uint8_t kWmapNoLand = 0xFF;

// One cell of the world's terrain.
struct WmapTerrainCell {
    static constexpr uint16_t kClosedBit = 0x1;         // ordinary lands may not stand here
    static constexpr uint16_t kNeeds100Bit = 0x2;       // lands with attribute 0x100 need it
    static constexpr uint16_t kNeeds400Bit = 0x4;       // lands with attribute 0x400 need it

    uint8_t spirits[8];
    uint16_t flags;
    uint16_t unused_0a;
};

// The layout file of one world, read whole.
struct WmapLayout {
    uint16_t starting_x;  // the start cell before the home land is placed
    uint16_t starting_y;
    int32_t land_count;
    WmapTerrainCell cells[36];  // index x + 6y
    uint16_t scenes[256];       // field scene of land n's entry variant v at n x 4 + v
    uint8_t music_ids[256];     // and its field music
};

static_assert(sizeof(WmapTerrainCell) == 12 && offsetof(WmapTerrainCell, flags) == 8);
static_assert(offsetof(WmapLayout, cells) == 8 && offsetof(WmapLayout, scenes) == 440 &&
              offsetof(WmapLayout, music_ids) == 952 && sizeof(WmapLayout) == 1208);

// A land's own spirit values and what its cell must offer.
struct WmapLandAttributes {
    static constexpr uint32_t kNeedsTerrain100 = 0x100;
    static constexpr uint32_t kNeedsTerrain400 = 0x400;

    uint8_t spirits[8];
    uint32_t attributes;
};

static_assert(sizeof(WmapLandAttributes) == 12 && offsetof(WmapLandAttributes, attributes) == 8);

// The overlay image's tables.
extern WmapLandAttributes g_wmap_land_attributes[64];
extern int32_t g_wmap_spirit_sprites[7][7];  // [from level][to level]
extern int32_t g_wmap_land_count_tiers[64];  // by the number of lands placed

// The run-time state.
extern uint8_t g_wmap_layout_buffer[sizeof(WmapLayout)];
extern WmapLayout *g_wmap_layout;
extern uint16_t *g_wmap_land_scenes;
extern uint8_t *g_wmap_land_music_ids;
extern uint8_t g_wmap_land_lookup[36];  // the land on each cell x + 6y, or 0xFF
extern int32_t g_wmap_proposed_spirits[64][8];
extern int32_t g_wmap_artifact_list[76];
extern int32_t g_wmap_artifact_list_end, g_wmap_artifact_list_head, g_wmap_artifact_list_tail;
extern int32_t g_wmap_artifact_display_head, g_wmap_artifact_display_tail;
extern int32_t g_wmap_event_cursor;

// --- The layout and the grid.

// Reads this game's layout file and takes it (below); the layout id. A read shorter than the file fails
// the visit with "resource read".
int32_t wmap_load_land_layout();
// Takes the layout read into the buffer, `bytes_read` of it: a read shorter than the layout fails the
// visit as above. Then the map's first-land event, the exchange of land 24 for land 33, the lookup and the
// artifact ring.
int32_t wmap_take_land_layout(int32_t bytes_read);
// All cells empty, then each placed land at its cell; a record whose cell lies off the grid is skipped
// with one line.
void wmap_rebuild_land_lookup();
// The land on the cell, 255 outside the grid.
int32_t wmap_get_land_at_cell(int32_t column, int32_t row);
// 1 when `land` may be placed on the cell now.
int32_t wmap_can_place_land(int32_t x, int32_t y, int32_t land);
// Places the land on the cell and works out every land's spirit levels again.
void wmap_place_land(int32_t x, int32_t y, int32_t index);

// --- Spirit levels.

using WmapSpiritTable = int32_t[64][8];

// What placing `land` on the cell does to the levels in `spirits`; nothing when it may not be placed.
void wmap_apply_land_influence(int32_t land, int32_t x, int32_t y, WmapSpiritTable spirits);
// Moves the neighbour's eight levels by the land's base spirits less 3, each kept to 0..6.
void wmap_adjust_neighbor_spirits(int32_t table_row, int32_t output_row, WmapSpiritTable output);
void wmap_add_artifact_influence(int32_t table_row, int32_t output_row, WmapSpiritTable output);
// Adds the record's saved levels less 3 into `values`, unless either index is 255.
void wmap_add_saved_land_influence(int32_t record_index, int32_t other_index, int32_t values[8]);

// --- Pictures and label codes.

// The sprite of a level going from `row` to `column`; 0 for a level outside 0..6.
int32_t wmap_get_spirit_sprite(int32_t row, int32_t column);
// The pictures the cell (x, y) would show with `land` placed at (proposed_x, proposed_y).
void wmap_get_proposed_spirit_sprites(int32_t x, int32_t y, int32_t land, int32_t proposed_x, int32_t proposed_y,
                                      int32_t output[8]);
void wmap_get_cell_spirit_sprites(int32_t column, int32_t row, int32_t output[8]);
// The land's base spirits; -1 shows level 3 eight times.
void wmap_get_artifact_spirit_sprites(int32_t table_index, int32_t output[8]);

// Label codes: 0 blank, 10 + level, 13 + a difference or a terrain value, 17 and 18 the signs of a
// neighbour's change, 22 + a difference and 26 and 27 the signs of the placed land's own change.
inline constexpr int32_t kWmapPlacementLabelCodes = 9 * 24 + 16;
// For a cell holding a land: its eight levels, then either 16 blanks (`mode` non-zero) or a sign and a
// value for each level that differs from the land's row of `comparison`; appended at output[*count].
void wmap_append_land_spirit_labels(int32_t mode, int32_t x, int32_t y, int32_t mask, int32_t *count,
                                    int32_t *flags, int32_t *output, const WmapSpiritTable comparison);
// The codes of the 3 x 3 window around a placement of `land` at (x, y), the cell being window cell
// `selected_cell`, then those of the land itself (at most kWmapPlacementLabelCodes); the number of codes.
int32_t wmap_build_placement_labels(int32_t selected_cell, int32_t x, int32_t y, int32_t *groups, int32_t *output,
                                    int32_t land);

// --- The artifact ring.

// Lists the owned artifacts not yet placed, the latest obtained first; their number.
int32_t wmap_build_artifact_list(int32_t selection);
void wmap_scroll_artifact_list(int32_t forward, int32_t visible_entries[12]);
// The land of the artifact under the cursor, or -1.
int32_t wmap_get_selected_artifact();
// `value` wrapped into minimum..maximum; an empty range gives the minimum.
int32_t wmap_wrap_index(int32_t value, int32_t minimum, int32_t maximum);

// --- Growth and queries.

// One day of travel: the day, the pets and the menu slots' counters.
void wmap_update_travel_growth();
int32_t wmap_get_day();
// The tier of the number of lands placed, 0..9.
int32_t wmap_get_land_count_tier();
int32_t wmap_is_land_cleared(int32_t record_index);
int32_t wmap_is_artifact_unplaced(int32_t record_index);
// 1 for a cell holding a land that is not the cell recorded in land 33's record.
int32_t wmap_is_other_land_cell(int32_t x, int32_t y);
int32_t wmap_get_remaining_land_count();
// The hero type; fills the party's starting cell.
int32_t wmap_get_starting_cell(int32_t *cell_x, int32_t *cell_y);
int32_t wmap_has_growth_blocking_event();
int32_t wmap_has_persistent_land_event();
// The map events that hold growth back and that land entry hands out.
inline constexpr uint32_t kWmapGrowthBlockingEvents = 0x19007E01;  // 0, 9..14, 24, 27, 28
