#pragma once
// What the scene loader keeps of the scene file while the scene runs. So far only the record table is named.

#include <cstdint>

// The preserved sections, the record table among them, in the field image's scene data buffer.
inline constexpr uint32_t kFieldSceneDataBytes = 18472;
extern unsigned char g_field_scene_data_buffer[kFieldSceneDataBytes];

// The scene's record table: u32 offsets from its start (as many as the first offset / 4), each leading to a
// resource that begins with its u16 id.
extern void *g_field_scene_record_table;
