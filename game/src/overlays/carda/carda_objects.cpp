// The save and load screen's objects that its unit's bindings fill from the overlay image: its card screen,
// its tables, templates and buffers, the pet transfer's words and its copies of the card library's words.
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/carda/carda_pet_state.h"

// Holds the storage that the save and load screen's other files share: its screen state, text and
// icon tables, the pet transfer's words and the words lent to the card library by
// carda_enter_card_library. Nothing here runs, and without initialisers everything starts as
// zeros.
CardaScreen g_carda_screen;
alignas(8) unsigned char g_carda_item_names[2480];
uint8_t g_carda_save_title_template[24];
alignas(8) uint8_t g_carda_bad_title_template[28];
int32_t g_carda_save_icon_offsets[731];
uint8_t g_carda_card_menu_location_names[380];
uint8_t g_carda_card_menu_icon_offsets[89520];
alignas(8) uint8_t g_carda_glyph_chart_page_base[12652];
// kCardaProgramBytes must add up to this size, which carda_library.cpp checks at compile time.
uint8_t g_carda_card_programs[84];
uint8_t g_carda_glyph_single_byte_chart[kGlyphCharacterChartBytes];
uint8_t g_carda_glyph_decimal_digits[kGlyphDecimalDigitBytes];
uint8_t g_carda_glyph_hex_digits[kGlyphHexDigitBytes];
// One of four words kept as bytes; carda_pet_word and carda_set_pet_word read and write them.
alignas(8) unsigned char g_carda_new_save_file[4];
alignas(8) unsigned char g_carda_growth_delta[4];
// One byte for each item id; at most 50 rewards are taken, so the list fits.
alignas(8) unsigned char g_carda_received_item_ids[52];
alignas(8) unsigned char g_carda_pet_already_on_ranch[4];
alignas(8) unsigned char g_carda_received_item_count[4];
// carda_apply_save_items fills all 96 bytes and carda_restore_active_record copies a PetRecord
// out, so that record must not outgrow it.
alignas(8) unsigned char g_carda_saved_record_copy[96];
alignas(8) uint8_t g_carda_card_menu_icon_context[32];
int32_t g_carda_card_slot;
int32_t g_carda_card_hardware_event_io_complete;
int32_t g_carda_card_hardware_event_error;
int32_t g_carda_card_hardware_event_timeout;
int32_t g_carda_card_hardware_event_new_card;
uint8_t *g_carda_card_step;
int32_t g_carda_card_menu_progress_bar_active;
int32_t g_carda_card_menu_entry_scan_active;
int32_t g_carda_card_software_event_io_complete;
int32_t g_carda_card_software_event_error;
int32_t g_carda_card_software_event_timeout;
int32_t g_carda_card_software_event_new_card;
GlyphCacheEntry g_carda_glyph_cache[kGlyphCells];
int32_t g_carda_glyph_cursor_x;
int32_t g_carda_glyph_cursor_y;
int32_t g_carda_glyph_line_start_x;
int32_t g_carda_glyph_upload_x;
int32_t g_carda_glyph_upload_y;
uint8_t *g_carda_glyph_raster_cursor;
uint8_t g_carda_glyph_raster_buffer[kGlyphRasterBytes];
