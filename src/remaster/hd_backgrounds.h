#pragma once
// HD field backgrounds: a field room's map swapped for the remastered edition's as the disc delivers it; the
// field's map hooks, which upload the room's HD pages and remember the HD cell of each tile record; and the
// handlers of the HD cell commands the field's tile primitives become. Main thread only.
#include <cstddef>
#include <cstdint>

// The disc file at `path` (below the disc folder) was just placed at `destination`, which has `room` bytes:
// a room's map read into the field's map buffer is replaced by the remastered edition's when it can be. The
// size the read reports.
int32_t kesh_remaster_map_file(const char *path, uint8_t *destination, int32_t size, size_t room);

// Handlers (PsrtGpuCommandHandler) of the HD cell sprite, commands 0x14-0x17, and the HD cell quad,
// commands 0x18-0x1B: each takes one 32-bit word an entry and answers the entries it consumed.
int kesh_remaster_cell_sprite(const uint64_t *entries, int available, void *userdata);
int kesh_remaster_cell_quad(const uint64_t *entries, int available, void *userdata);

// The field decoded the room's map; `lookup` is its 32 console colours it applied to the room's own pixels,
// or null.
void kesh_remaster_map_ready(const void *lookup);
// The field built tile record `record` from the tile descriptor at `desc`, or copied one into another.
void kesh_remaster_tile_record(const void *desc, const void *record);
void kesh_remaster_tile_copied(const void *to, const void *from);
// `code` is the first command word of a tile primitive of `record` about to be queued: rewritten into an HD
// cell command when the record shows an HD cell.
void kesh_remaster_tile(uint32_t *code, const void *record);
// The horizontal shift, in console pixels, of a background layer of scroll scale `scale` in an HD room.
int kesh_remaster_layer_shift(int scale, int camera_x, int room_width, int room_depth);
// 1 with the HD picture's left and right edges when it reaches beyond the room, else 0.
int kesh_remaster_room_extent(int room_width, int room_depth, int *left, int *right);
