#pragma once
// What the scene loader keeps of the scene file while the scene runs, and the scene state the actors read.

#include "src/core/arena.h"

#include <cstddef>
#include <cstdint>

// The preserved sections, the record table among them, in the field image's scene data buffer.
inline constexpr uint32_t kFieldSceneDataBytes = 18472;
extern unsigned char g_field_scene_data_buffer[kFieldSceneDataBytes];

// The scene's record table: u32 offsets from its start (as many as the first offset / 4), each leading to a
// resource that begins with its u16 id.
extern void *g_field_scene_record_table;

// The scene's event-script and actor-script blocks, inside the scene data buffer: each starts with a table
// of u16 offsets counted from the block's start.
extern const uint8_t *g_field_event_scripts;
extern const uint8_t *g_field_actor_scripts;

// The battle group in progress (0: none); objects of another group are not driven.
extern int32_t g_field_active_group;
// The view's scroll in map units × 256 (z: × 512), added to every screen point of the field.
extern int32_t g_field_view_offset_x;
extern int32_t g_field_view_offset_y;
extern int32_t g_field_view_offset_z;

// Two records the scene keeps at fixed places of the console's memory, where the actors read them.
struct SceneState {
    uint16_t map_id;
    uint16_t object_index;
    int32_t camera_x;  // the visible area's offsets, map units × 256
    int32_t camera_y;
    int32_t camera_z;
    uint32_t pixel_lookup_selector;
};

// A position lies inside the map when 0 <= x < width × 256 and 0 <= z < depth × 512.
struct FieldMapBounds {
    int16_t width;
    uint16_t depth;
    uint8_t unused_4;
};

// The field's packet regions, carved once a scene from the field work buffer: half 0 builds its frame in
// [half0_start, half1_start), half 1 in [half1_start, half1_end).
struct FieldPacketRegions {
    uint8_t *half1_end;
    uint8_t *unused[2];
    uint8_t *half0_start;
    uint8_t *half1_start;
};
static_assert(offsetof(FieldPacketRegions, half0_start) == 0x18 && offsetof(FieldPacketRegions, half1_start) == 0x20);

inline constexpr uint32_t kFieldPacketRegionsAddress = 0x801ED000;
inline constexpr uint32_t kFieldMapBoundsAddress = 0x801ED400;
inline constexpr uint32_t kFieldSceneStateAddress = 0x801ED480;

inline SceneState &field_scene_state() {
    return *reinterpret_cast<SceneState *>(kesh_native_arena_place(kFieldSceneStateAddress));
}
inline FieldPacketRegions &field_packet_regions() {
    return *reinterpret_cast<FieldPacketRegions *>(kesh_native_arena_place(kFieldPacketRegionsAddress));
}
inline FieldMapBounds &field_map_bounds() {
    return *reinterpret_cast<FieldMapBounds *>(kesh_native_arena_place(kFieldMapBoundsAddress));
}
inline bool field_inside_map(int32_t x, int32_t z) {
    const FieldMapBounds &bounds = field_map_bounds();
    return x >= 0 && x < bounds.width * 256 && z >= 0 && z < bounds.depth * 512;
}
