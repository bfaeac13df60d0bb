#pragma once
// The continue screen's globals that its unit's bindings fill from the overlay image.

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
