#pragma once
// The continue screen's globals that its unit's bindings fill from the overlay image, and the card
// library's globals as this screen holds them.

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"

#include <cstdint>

// The card texts (offsets first) and the land names.
extern uint8_t g_cload_card_menu_text_table[1508];
extern uint8_t g_cload_card_menu_location_names[376];
// The card programs, back to back from the initial scan's.
extern uint8_t g_cload_card_programs[40];
extern uint8_t g_cload_glyph_single_byte_chart[464];
extern uint8_t g_cload_glyph_decimal_digits[24];
extern uint8_t g_cload_glyph_hex_digits[36];
// The whole file read by the load, and the head of the selected file.
extern uint8_t g_cload_save_file[16384];
extern int32_t g_cload_result;
extern uint8_t g_cload_selected_file[640];

// The card library's globals, this screen's copies: the list state, the events, the slot and step, and the
// glyph cache.
extern CardScreen g_cload_card_screen;
extern int32_t g_cload_card_slot;
extern uint8_t *g_cload_card_step;
extern int32_t g_cload_card_menu_progress_bar_active;
extern int32_t g_cload_card_menu_entry_scan_active;
extern int32_t g_cload_card_software_event_io_complete;
extern int32_t g_cload_card_software_event_error;
extern int32_t g_cload_card_software_event_timeout;
extern int32_t g_cload_card_software_event_new_card;
extern int32_t g_cload_card_hardware_event_io_complete;
extern int32_t g_cload_card_hardware_event_error;
extern int32_t g_cload_card_hardware_event_timeout;
extern int32_t g_cload_card_hardware_event_new_card;
extern GlyphCacheEntry g_cload_glyph_cache[kGlyphCells];
extern uint8_t g_cload_glyph_raster_buffer[kGlyphRasterBytes];
extern uint8_t *g_cload_glyph_raster_cursor;
extern int32_t g_cload_glyph_cursor_x;
extern int32_t g_cload_glyph_cursor_y;
extern int32_t g_cload_glyph_line_start_x;
extern int32_t g_cload_glyph_upload_x;
extern int32_t g_cload_glyph_upload_y;

// Words of the image that the screen's code keeps but does not read: the icon resource's place and the card
// icons' context.
extern uint8_t *g_cload_icon_resource;
extern uint8_t g_cload_card_menu_icon_context[32];
