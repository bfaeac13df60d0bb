#pragma once
// The map's pad reading, scripted input and menu.

void wmap_read_controller();
void wmap_wait_for_script_event();
void wmap_step_input_script();
void wmap_update_menu();
