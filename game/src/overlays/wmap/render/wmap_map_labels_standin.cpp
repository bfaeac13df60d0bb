// Stand-in for the labels and the status panel until they are built: none is drawn.
#include "game/src/overlays/wmap/render/wmap_map_labels.h"

void wmap_init_label_sprites() {}
void wmap_set_map_label(int32_t) {}
void wmap_draw_status_panel() {}
