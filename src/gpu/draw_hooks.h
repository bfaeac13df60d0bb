#pragma once
// Draw hooks: the points where the screens hand their drawing to the remaster's high-definition art.

// The card screens' high-definition drawing ends.
void kesh_draw_cards_end();
