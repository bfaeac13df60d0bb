#pragma once
// The artifact carousel, the placement preview and its lines.

void wmap_update_artifact_selection();
void wmap_reset_artifact_carousel();
void wmap_draw_artifact_carousel();
void wmap_update_land_preview();
void wmap_init_preview_lines();
