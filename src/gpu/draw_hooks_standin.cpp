// Stand-in for the draw hooks until they are built here: no remastered art is drawn, so there is nothing
// to end and every fade is left to the screen.
#include "src/gpu/draw_hooks.h"

void kesh_draw_cards_end() {}

int kesh_draw_fade(uint32_t *, int, int, int, int, int) { return 0; }
