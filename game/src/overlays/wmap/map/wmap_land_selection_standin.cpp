// Stand-in for the artifact carousel and placement preview until they are built: nothing is shown.
#include "game/src/overlays/wmap/map/wmap_land_selection.h"

void wmap_update_artifact_selection() {}
void wmap_reset_artifact_carousel() {}
void wmap_draw_artifact_carousel() {}
void wmap_update_land_preview() {}
void wmap_init_preview_lines() {}
