#pragma once
// The artifact carousel, the placement preview and its lines.

#include <cstdint>

enum WmapCarouselMode : int32_t {
    WMAP_CAROUSEL_SHOWN = 0,
    WMAP_CAROUSEL_SLIDE_OUT = 1,
    WMAP_CAROUSEL_SLIDE_IN = 2,
    WMAP_CAROUSEL_HIDDEN = 3,
};

extern int32_t g_wmap_carousel_mode;

void wmap_update_artifact_selection();
void wmap_reset_artifact_carousel();
void wmap_draw_artifact_carousel();
void wmap_update_land_preview();
void wmap_init_preview_lines();
