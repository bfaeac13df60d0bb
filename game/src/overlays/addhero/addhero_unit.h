#pragma once
// The guest-hero import's globals that its unit's bindings fill from the overlay image: its copy of the card
// library's list state (a CardScreen, as the other card screens keep theirs), its tables, buffers and the
// library's other words, each at its own symbol.

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"

#include <cstdint>

struct FieldItemRecord;

extern CardScreen g_addhero_card_screen;
// The card texts (16-bit offsets, then the texts), the 190 land names and the party portraits.
extern uint8_t g_addhero_card_menu_text_table[1556];
extern uint8_t g_addhero_card_menu_location_names[380];
extern uint8_t g_addhero_card_menu_icon_offsets[89488];
// The card programs, back to back from the initial scan's.
extern uint8_t g_addhero_card_programs[52];
// The selected row's file head and the whole save read.
extern unsigned char g_addhero_entry_file[640];
extern unsigned char g_addhero_save_file[16384];
extern FieldItemRecord *g_addhero_items;
extern void *g_addhero_work_buffer;

// The card library's other globals, this screen's copies.
extern uint8_t g_addhero_glyph_single_byte_chart[kGlyphCharacterChartBytes];
extern uint8_t g_addhero_glyph_decimal_digits[kGlyphDecimalDigitBytes];
extern uint8_t g_addhero_glyph_hex_digits[kGlyphHexDigitBytes];
extern int32_t g_addhero_card_slot;
extern uint8_t *g_addhero_card_step;
extern int32_t g_addhero_card_menu_progress_bar_active;
extern int32_t g_addhero_card_menu_entry_scan_active;
extern int32_t g_addhero_card_software_event_io_complete;
extern int32_t g_addhero_card_software_event_error;
extern int32_t g_addhero_card_software_event_timeout;
extern int32_t g_addhero_card_software_event_new_card;
extern int32_t g_addhero_card_hardware_event_io_complete;
extern int32_t g_addhero_card_hardware_event_error;
extern int32_t g_addhero_card_hardware_event_timeout;
extern int32_t g_addhero_card_hardware_event_new_card;
extern GlyphCacheEntry g_addhero_glyph_cache[kGlyphCells];
extern uint8_t g_addhero_glyph_raster_buffer[kGlyphRasterBytes];
extern uint8_t *g_addhero_glyph_raster_cursor;
extern int32_t g_addhero_glyph_cursor_x;
extern int32_t g_addhero_glyph_cursor_y;
extern int32_t g_addhero_glyph_line_start_x;
extern int32_t g_addhero_glyph_upload_x;
extern int32_t g_addhero_glyph_upload_y;
// The screen's result: 3 on entry, 1 after an import, 2 after a return.
extern int32_t g_addhero_result;

// Words of the image that the screen's code keeps but does not read: the glyph chart's page bases, the load
// flow's flag and the card icons' context.
extern uint8_t g_addhero_glyph_chart_page_base[12684];
extern int32_t g_addhero_load_flow_active;
extern uint8_t g_addhero_card_menu_icon_context[32];
