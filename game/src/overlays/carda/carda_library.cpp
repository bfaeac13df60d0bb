// The card library's globals as the save and load screen's unit holds them.
#include "game/src/overlays/carda/carda_unit.h"

namespace {

// The idle program's place among the screen's card programs (console 0x80165BE0 in the block at 0x80165BD8).
constexpr size_t kIdleProgram = 8;

const CardLibraryGlobals kCardaLibrary = {
    {&g_carda_card_software_event_io_complete, &g_carda_card_software_event_error,
     &g_carda_card_software_event_timeout, &g_carda_card_software_event_new_card},
    {&g_carda_card_hardware_event_io_complete, &g_carda_card_hardware_event_error,
     &g_carda_card_hardware_event_timeout, &g_carda_card_hardware_event_new_card},
    &g_carda_card_slot,
    &g_carda_card_menu_progress_bar_active,
    &g_carda_card_menu_entry_scan_active,
    &g_carda_card_step,
    g_carda_card_programs + kIdleProgram,
    g_carda_glyph_cache,
    g_carda_glyph_raster_buffer,
    &g_carda_glyph_raster_cursor,
    &g_carda_glyph_cursor_x,
    &g_carda_glyph_cursor_y,
    &g_carda_glyph_line_start_x,
    &g_carda_glyph_upload_x,
    &g_carda_glyph_upload_y,
    g_carda_glyph_decimal_digits,
    g_carda_glyph_hex_digits,
    g_carda_glyph_single_byte_chart,
    nullptr,  // the save screen's list and programs are its own
    nullptr,
};

}  // namespace

void carda_enter_card_library() { card_library_enter(kCardaLibrary); }
