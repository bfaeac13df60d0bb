#pragma once
// The map's labels and its status panel.

#include <cstdint>

void wmap_init_label_sprites();
void wmap_set_map_label(int32_t label);
void wmap_draw_status_panel();
