#pragma once
// The travellers on the map: traveller 0 is the party, 1 and 2 its companions, 3 the scripted one. Each
// walks a route one cell at a time; each cell the party enters is a day of growth.

#include "game/src/overlays/wmap/travel/wmap_pathfinding.h"

#include <cstddef>
#include <cstdint>

struct WmapTraveler {
    int32_t cell_x;  // the last cell reached
    int32_t cell_y;
    int16_t next_cell_x;  // the cell it walks to now
    int16_t next_cell_y;
    int16_t position_x;  // cell c lies at (c - 1) x 160
    int16_t position_y;
    int16_t target_x;
    int16_t target_y;
    int32_t moving;
    int32_t destination_x;
    int32_t destination_y;
    int32_t path_index;  // the next cell's entry in the path
    int32_t path_x[kWmapRouteCells];
    int32_t path_y[kWmapRouteCells];
};

static_assert(sizeof(WmapTraveler) == 292 && offsetof(WmapTraveler, path_x) == 36);

extern WmapTraveler g_wmap_travelers[4];

// The traveller's facing, which is its sprite actor's sequence.
enum WmapTravelSequence : int16_t {
    WMAP_TRAVEL_IDLE = 0,
    WMAP_TRAVEL_DOWN = 1,
    WMAP_TRAVEL_RIGHT = 2,
    WMAP_TRAVEL_LEFT = 3,
    WMAP_TRAVEL_UP = 4,
};

void wmap_init_party_travel();
// Draws the travellers, takes the confirm button and moves them.
void wmap_update_party_travel();
// Moves every traveller one frame; whether any walks.
int32_t wmap_update_travelers();
// Puts a traveller at rest on the cell.
void wmap_set_traveler_position(int32_t index, int32_t x, int32_t y);
// One day of growth and the day shown.
void wmap_advance_travel_day();
// Hands the field the scene and music of the land at (x, y), after the map events that redirect it.
void wmap_commit_land_entry(int32_t cell_x, int32_t cell_y);
void wmap_unlock_land_encyclopedia_entries();
