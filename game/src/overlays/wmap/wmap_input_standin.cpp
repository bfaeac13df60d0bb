// Stand-in for the map's pad reading, scripted input and menu until they are built: no button is read.
#include "game/src/overlays/wmap/wmap_input.h"

void wmap_read_controller() {}
void wmap_wait_for_script_event() {}
void wmap_step_input_script() {}
void wmap_update_menu() {}
