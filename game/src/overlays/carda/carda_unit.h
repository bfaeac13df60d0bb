#pragma once
// The save and load screen's globals that its unit's bindings fill from the overlay image, and the card
// library's globals as this screen holds them.

#include "game/src/overlays/common/card_library.h"

#include <cstdint>

// The screen's card texts: 16-bit offsets, then the texts.
extern unsigned char g_carda_text_checking_card[1508];
// The start of every save title (its first 18 bytes are the fixed start).
extern uint8_t g_carda_save_title_template[24];
// A block whose first ten words are byte offsets into the block: icon i is the CardaSaveIcon that begins at
// byte (word i) - 4.
extern int32_t g_carda_save_icon_offsets[731];
// The land names (190 offsets, then the names) and the party portraits (32-bit offsets, then each portrait's
// colour table and 48 × 48 pixels of 4 bits).
extern uint8_t g_carda_card_menu_location_names[380];
extern uint8_t g_carda_card_menu_icon_offsets[89520];
// The head of the selected row's file, as the header read leaves it.
extern unsigned char g_carda_selected_file[640];

// The card library's globals, this screen's copies.
// The card programs, back to back from the initial scan's.
extern uint8_t g_carda_card_programs[84];
extern uint8_t g_carda_glyph_single_byte_chart[kGlyphCharacterChartBytes];
extern uint8_t g_carda_glyph_decimal_digits[kGlyphDecimalDigitBytes];
extern uint8_t g_carda_glyph_hex_digits[kGlyphHexDigitBytes];
extern int32_t g_carda_card_slot;
extern int32_t g_carda_card_hardware_event_io_complete;
extern int32_t g_carda_card_hardware_event_error;
extern int32_t g_carda_card_hardware_event_timeout;
extern int32_t g_carda_card_hardware_event_new_card;
extern uint8_t *g_carda_card_step;
extern int32_t g_carda_card_menu_progress_bar_active;
extern int32_t g_carda_card_menu_entry_scan_active;
extern int32_t g_carda_card_software_event_io_complete;
extern int32_t g_carda_card_software_event_error;
extern int32_t g_carda_card_software_event_timeout;
extern int32_t g_carda_card_software_event_new_card;
extern GlyphCacheEntry g_carda_glyph_cache[kGlyphCells];
extern int32_t g_carda_glyph_cursor_x;
extern int32_t g_carda_glyph_cursor_y;
extern int32_t g_carda_glyph_line_start_x;
extern int32_t g_carda_glyph_upload_x;
extern int32_t g_carda_glyph_upload_y;
extern uint8_t *g_carda_glyph_raster_cursor;
extern uint8_t g_carda_glyph_raster_buffer[kGlyphRasterBytes];

// Enters this screen's copy of the card library's globals.
void carda_enter_card_library();

// The item names: 16-bit offsets, then the texts.
extern unsigned char g_carda_item_names[2480];

// Words of the image that the screen's code keeps but does not read: the title template of a damaged save,
// the glyph chart's page bases and the card icons' context.
extern uint8_t g_carda_bad_title_template[28];
extern uint8_t g_carda_glyph_chart_page_base[12652];
extern uint8_t g_carda_card_menu_icon_context[32];
