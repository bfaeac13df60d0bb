#pragma once
// The state words of the field's modal layers that the actors and the frame driver test: while one is up,
// scripts and drivers wait.

#include <cstdint>

extern int32_t g_field_modal_state;
extern int32_t g_field_dialog_screen_mode;
extern int32_t g_field_return_to_title_prompt_state;
extern int32_t g_field_item_drop_menu_open;
extern int32_t g_field_timed_panel_active;
