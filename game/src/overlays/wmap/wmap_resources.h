#pragma once
// The world map's disc resources, by the disc file index the entry and the map read them from.

#include <cstdint>

inline constexpr int32_t WMAP_LOADING_IMAGE_RESOURCE = 5203;       // + the land-count tier
inline constexpr int32_t WMAP_SOUND_BANK_RESOURCE = 5214;
inline constexpr int32_t WMAP_EVENT_11_SOUND_BANK_RESOURCE = 5215;
inline constexpr int32_t WMAP_SHARED_SOUND_BANK_RESOURCE = 5216;
inline constexpr int32_t WMAP_MUSIC_RESOURCE = 5217;
inline constexpr int32_t WMAP_LAYOUT_IMAGE_RESOURCE = 5342;        // + the layout id
inline constexpr int32_t WMAP_INTERFACE_IMAGE_RESOURCE = 4292;
inline constexpr int32_t WMAP_LAND_IMAGE_PACK_RESOURCE = 4293;
inline constexpr int32_t WMAP_RESIDENT_LAND_IMAGE_RESOURCE = 4294;
inline constexpr int32_t WMAP_RESIDENT_LAND_ANIMATION_RESOURCE = 4295;
inline constexpr int32_t WMAP_MAP_OVERLAY_IMAGE_RESOURCE = 4296;
inline constexpr int32_t WMAP_STAGE_IMAGE_RESOURCE = 4302;         // + the land-count tier
