#pragma once
// Loading a field scene's map: the map file read into the map buffer and decoded, its texture uploaded and
// recoloured, a map object (room variant) chosen and its scene graph built, and the field's work buffer
// placed after the graph.

#include <cstddef>
#include <cstdint>

#include "src/field/map_records.h"

struct FieldRenderHalf;

inline constexpr int32_t kFieldFirstMapResource = 180;
inline constexpr uint32_t kFieldMostQueuedMap = 14;  // higher map numbers are streamed
inline constexpr int32_t kFieldMovieOverlayResource = 11;

// Video-memory places of the map's texture and of the map objects' palettes.
inline constexpr int32_t kFieldMapTextureX = 320;
inline constexpr int32_t kFieldMapTextureY = 256;
inline constexpr int32_t kFieldMapTextureBlockColumns = 16;
inline constexpr int32_t kFieldMapTextureRows = 256;
inline constexpr int32_t kFieldMapPaletteY = 472;
inline constexpr int32_t kFieldMapPaletteRow = 256;  // entries

// The colour lookup tables of the field image: 32 colours each, indexed by a colour's brightness.
inline constexpr uint32_t kFieldPixelLookupColors = 32;
inline constexpr uint32_t kFieldPixelLookupTables = 1;
extern uint16_t g_field_pixel_lookup_tables[kFieldPixelLookupTables][kFieldPixelLookupColors];

// The map buffer, console 0x80180000.
uint8_t *field_map_buffer();

// Reads and prepares map `map_id`: read, decode, texture upload, `built` cleared, colour lookup.
void field_load_map(int32_t map_id);
// Makes map object `object_index` of the loaded map current (past the list's end: the last one) and builds
// its scene graph; `buffers`, the two frame halves, may be null.
void field_select_object(int32_t object_index, FieldRenderHalf *buffers);
// Field entry set-up for a map already loaded.
void field_init_ctx(FieldRenderHalf *buffers, int32_t object_index);
// Field entry set-up after the movie overlay's movie 0; the second takes the game's render buffers.
void field_init_with_fmv(int32_t unused, FieldRenderHalf *buffers);
void field_init_with_fmv_alloc();
// Sizes the two primitive buffers from the scene's parts and places them at the workspace's top.
void field_size_work_buffer();

// The colour lookup: the selector takes effect at the next map load (0: none, n: table n - 1).
void field_set_pixel_lookup(uint32_t selector);
void field_apply_pixel_lookup(uint16_t *pixels, uint32_t pixel_count, uint32_t table_index);
