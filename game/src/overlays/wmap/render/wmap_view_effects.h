#pragma once
// The map view, its tint, the frame fades and the exit panels.

#include <cstdint>

void wmap_update_view_zoom();
int32_t wmap_update_map_view(int32_t initialize);
void wmap_start_map_tint(uint32_t color);
int32_t wmap_run_overlay_fade(int32_t initialize);
void wmap_draw_entry_fade();
void wmap_update_exit_panels();
void wmap_draw_exit_fade();
// Land focus steps 1 and 9: the scroll to the focused cell starts, and its screen position is kept.
void wmap_begin_cell_focus();
void wmap_project_focus_position();
