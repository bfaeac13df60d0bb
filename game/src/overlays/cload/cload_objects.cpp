// The continue screen's objects that its unit's bindings fill from the overlay image: its card screen, its
// tables, buffers and its copies of the card library's words.
#include "game/src/overlays/cload/cload_unit.h"
#include "game/src/overlays/cload/cload.h"

// Gives the screen's shared state its storage and holds no logic. On entry enter_library passes
// the addresses of many of these objects to the card library, so library and screen work on the
// same words. Some, such as the slot and the step pointer, are reset by cload_init_card_events
// just before that.
CardScreen g_cload_card_screen;
uint8_t g_cload_card_menu_location_names[376];
// Six step programs lie end to end here: 12 + 4 + 8 + 4 + 4 + 8 = 40 bytes, split by
// enter_library.
uint8_t g_cload_card_programs[40];
uint8_t g_cload_glyph_single_byte_chart[464];
uint8_t g_cload_glyph_decimal_digits[24];
uint8_t g_cload_glyph_hex_digits[36];
uint8_t g_cload_save_file[16384];
int32_t g_cload_card_slot;
FieldRenderHalf g_cload_render_buffers[2];
uint8_t *g_cload_icon_resource;
alignas(8) uint8_t g_cload_card_menu_icon_context[32];
uint8_t g_cload_primitive_buffers[2][kCloadPrimitiveBufferBytes];
int32_t g_cload_result;
uint8_t *g_cload_card_step;
int32_t g_cload_card_menu_progress_bar_active;
int32_t g_cload_card_software_event_io_complete;
int32_t g_cload_card_software_event_error;
int32_t g_cload_card_menu_entry_scan_active;
int32_t g_cload_card_software_event_timeout;
int32_t g_cload_card_software_event_new_card;
int32_t g_cload_card_hardware_event_io_complete;
int32_t g_cload_card_hardware_event_error;
int32_t g_cload_card_hardware_event_timeout;
int32_t g_cload_card_hardware_event_new_card;
int32_t g_cload_glyph_line_start_x;
int32_t g_cload_glyph_upload_x;
int32_t g_cload_glyph_upload_y;
uint8_t *g_cload_glyph_raster_cursor;
uint8_t g_cload_glyph_raster_buffer[kGlyphRasterBytes];
GlyphCacheEntry g_cload_glyph_cache[kGlyphCells];
int32_t g_cload_glyph_cursor_x;
int32_t g_cload_glyph_cursor_y;
