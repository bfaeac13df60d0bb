// Stand-in for the transition backdrop until it is built: the mesh stays still and undrawn.
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"

void wmap_init_transition_mesh() {}
void wmap_draw_transition_mesh() {}
void wmap_select_mesh_motion(int32_t) {}
void wmap_start_mesh_transition(int32_t) {}
