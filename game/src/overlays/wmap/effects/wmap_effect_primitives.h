#pragma once
// The land effects' particle primitives. Their motion records are declared with the primitives that move
// them; the world-map unit only hands out a pointer to one.

struct WmapMotion;

// Stops every actor motion (state 0).
void wmap_reset_actor_motions();
