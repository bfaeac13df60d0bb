// Stand-in for the remaster's high-definition world select until it is built: it has no wide art, so its
// frames keep the console's width.
#include "src/remaster/hd_screen_art.h"

int kesh_remaster_wsel_wide() { return 0; }
