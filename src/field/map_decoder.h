#pragma once
// The field map decoder: turns the record graph of the map file loaded at console 0x80180000 into native
// records with native pointers (src/field/map_records.h), in a fixed 128 KiB arena with a 4,096-record
// memo, so that a record reached twice (shared, or in a cycle) is decoded once.
//
// The file comes from the user's disc: every record must lie in the record area (after the header, before
// the texture) and every raw range the map states a length for (texture, image, tiles, animation frames)
// inside the bytes read from the file, and every other raw pointer must start inside them; what lies past
// them in the 512 KiB map buffer is no part of the map. A fault prints "field map decode: MESSAGE at
// 0xADDRESS" and stops the field with the message; the header is cleared first, so nothing reads a
// half-decoded graph.

#include <cstdint>

#include "src/field/map_records.h"

// The decoded header of the last map decoded.
extern FieldResource kesh_native_field_map_header;

// Decodes the map file whose `file_bytes` bytes read start at `file`, the native place of console
// 0x80180000 (at most the kFieldMapBufferBytes of the map buffer count).
void kesh_native_field_decode_map(uint8_t *file, uint32_t file_bytes);
// Memo entries used by the last decode.
uint32_t kesh_native_field_map_record_count();
// Arena bytes used by the last decode.
uint32_t kesh_native_field_map_arena_bytes();
