// The guest-hero import's objects that its unit's bindings fill from the overlay image: its card screen,
// its tables and buffers and its copies of the card library's words.
#include "game/src/overlays/addhero/addhero_unit.h"

// Provides the storage behind the externs of addhero_unit.h and holds no logic of its own.
// addhero_screen.cpp passes most of it by address to the shared card code: the library's words
// through library_globals, the save buffer, tables and item pointer through kGuestHeroImport.
// Having no initialisers, the objects start as zeros and null pointers. The array sizes have to
// agree with the header, since kGuestHeroImport passes some of them on with sizeof.
CardScreen g_addhero_card_screen;
// 190 land names at two bytes each make the 380.
uint8_t g_addhero_card_menu_location_names[380];
uint8_t g_addhero_card_menu_icon_offsets[89488];
alignas(8) uint8_t g_addhero_glyph_chart_page_base[12684];
uint8_t g_addhero_card_programs[52];
uint8_t g_addhero_glyph_single_byte_chart[kGlyphCharacterChartBytes];
uint8_t g_addhero_glyph_decimal_digits[kGlyphDecimalDigitBytes];
uint8_t g_addhero_glyph_hex_digits[kGlyphHexDigitBytes];
FieldItemRecord *g_addhero_items;
// Zero until kesh_native_addhero_init writes 3; import_hero or hero_returned then replaces that
// with 1 or 2.
int32_t g_addhero_result;
void *g_addhero_work_buffer;
int32_t g_addhero_card_slot;
int32_t g_addhero_load_flow_active;
alignas(8) uint8_t g_addhero_card_menu_icon_context[32];
alignas(8) unsigned char g_addhero_save_file[16384];
int32_t g_addhero_card_menu_progress_bar_active;
int32_t g_addhero_card_menu_entry_scan_active;
int32_t g_addhero_card_software_event_io_complete;
int32_t g_addhero_card_software_event_error;
int32_t g_addhero_card_software_event_timeout;
int32_t g_addhero_card_software_event_new_card;
int32_t g_addhero_card_hardware_event_io_complete;
int32_t g_addhero_card_hardware_event_error;
int32_t g_addhero_card_hardware_event_timeout;
int32_t g_addhero_card_hardware_event_new_card;
uint8_t *g_addhero_card_step;
uint8_t g_addhero_glyph_raster_buffer[kGlyphRasterBytes];
GlyphCacheEntry g_addhero_glyph_cache[kGlyphCells];
int32_t g_addhero_glyph_cursor_x;
int32_t g_addhero_glyph_cursor_y;
int32_t g_addhero_glyph_line_start_x;
int32_t g_addhero_glyph_upload_x;
int32_t g_addhero_glyph_upload_y;
uint8_t *g_addhero_glyph_raster_cursor;
