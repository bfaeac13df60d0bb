#pragma once
// Draw hooks: the points where the screens hand their drawing to the remaster's high-definition art.

#include <cstdint>

// The card screens' high-definition drawing ends.
void kesh_draw_cards_end();
// Offers a screen fade's sprite (`code`, its first GPU word) to the high-definition fade at `brightness`;
// non-zero when that fade drew the darkening itself.
int kesh_draw_fade(uint32_t *code, int brightness, int x, int y, int w, int h);
