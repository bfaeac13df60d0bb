#pragma once
// The map's labels and its status panel.

#include <cstdint>

// Resets the label and the panel's day sprites from their templates, at the start of a visit.
void wmap_init_label_sprites();
// Names land `label` (below 64) or the artifact `label` - 64; -1 clears the label. A new name waits while
// the last one still fades out.
void wmap_set_map_label(int32_t label);
// The current and outgoing labels and the auxiliary labels of the view, once a frame.
void wmap_draw_map_labels();
// The panel, the day's icon and name with their cross-fade, the labels and the panel's shading.
void wmap_draw_status_panel();
