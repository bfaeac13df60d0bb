#pragma once
// The lands on the map: one display record a land id, and the cache of land images loaded from the disc.
// The world-map unit fills both from the overlay image.

#include <cstddef>
#include <cstdint>

struct WmapLandDisplay {
    int16_t object_id;
    int16_t resource_id;      // the land whose image is shown
    uint8_t display_mode;     // 0 hidden, 1 marker, 2 animated
    uint8_t transition;
    uint8_t scale_frame;
    uint8_t pad07[7];
    int16_t animation_index;
    int16_t previous_animation_index;
    uint8_t pad12[2];
    uint8_t *animation_cursor;
    uint8_t *animation_start;
    uint8_t *quad_data;
    int16_t frame_timer;
    uint8_t pad22[6];
    int16_t game_timer;
    uint8_t pad2a[2];
};

static_assert(sizeof(WmapLandDisplay) == 64);
static_assert(offsetof(WmapLandDisplay, pad12) == 18 && offsetof(WmapLandDisplay, animation_cursor) == 24);
static_assert(offsetof(WmapLandDisplay, frame_timer) == 48 && offsetof(WmapLandDisplay, pad2a) == 58);

struct WmapCacheEntry {
    int32_t slot_index;
    int32_t resource_id;      // -1: free
    int32_t loaded_frame;     // the frame count when the image was loaded
    int32_t busy;             // non-zero: neither used nor replaced
    uint8_t *animation_data;
};

static_assert(sizeof(WmapCacheEntry) == 24 && offsetof(WmapCacheEntry, animation_data) == 16);

void wmap_init_map_packets();
void wmap_init_land_image_cache();
void wmap_init_land_display();
void wmap_update_map_game();
void wmap_draw_lands();
void wmap_update_map_display();
void wmap_init_spirit_animation();
// The cache slot holding the land image of `resource`, loading it on a miss; -1 when it has none or cannot
// be loaded now.
int32_t wmap_resolve_land_image(int32_t resource);
// How a map point at (x, y) ground pixels is shown at the projection scale: 0 not at all.
int32_t wmap_get_point_display_mode(int32_t x, int32_t y, int32_t scale);
