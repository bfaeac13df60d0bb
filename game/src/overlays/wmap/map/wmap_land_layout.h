#pragma once
// The land grid of the map and its placement rules, read from the saved game's land records.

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

// The layout id of this visit.
int32_t wmap_load_land_layout();
// 0..3 by the number of lands placed.
int32_t wmap_get_land_count_tier();
int32_t wmap_get_day();
int32_t wmap_get_land_at_cell(int32_t x, int32_t y);
int32_t wmap_is_other_land_cell(int32_t x, int32_t y);
void wmap_get_cell_spirit_sprites(int32_t x, int32_t y, int32_t *sprites);
int32_t wmap_can_place_land(int32_t x, int32_t y, int32_t artifact);
// The hero type; fills the party's starting cell.
int32_t wmap_get_starting_cell(int32_t *cell_x, int32_t *cell_y);
void wmap_init_spirit_animation();
