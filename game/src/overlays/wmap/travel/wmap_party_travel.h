#pragma once
// The travellers on the map: traveller 0 is the party, 1 and 2 its companions, 3 the scripted one.

#include <cstddef>
#include <cstdint>

struct WmapTraveler {
    int32_t cell_x;
    int32_t cell_y;
    int16_t next_cell_x;
    int16_t next_cell_y;
    int16_t position_x;
    int16_t position_y;
    int16_t target_x;
    int16_t target_y;
    int32_t moving;
    int32_t destination_x;
    int32_t destination_y;
    int32_t path_index;
    int32_t path_x[32];
    int32_t path_y[32];
};

static_assert(sizeof(WmapTraveler) == 292 && offsetof(WmapTraveler, path_x) == 36);

extern WmapTraveler g_wmap_travelers[4];

void wmap_init_party_travel();
void wmap_update_party_travel();
// Hands the field the scene and music of the land at (x, y).
void wmap_commit_land_entry(int32_t cell_x, int32_t cell_y);
