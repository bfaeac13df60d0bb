// Stand-in for the menu's input and navigation until they are built: no button moves or acts, so only START
// (which the run loop reads) leaves the menu.
#include "game/src/overlays/menu/menu.h"

void menu_handle_node_input() {}

void menu_handle_input(int32_t) {}
