// Stand-in for the draw hooks until they are built here: no remastered art is drawn, so there is nothing
// to end.
#include "src/gpu/draw_hooks.h"

void kesh_draw_cards_end() {}
