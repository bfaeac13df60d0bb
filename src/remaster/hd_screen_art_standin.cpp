// Stand-in for the remaster's high-definition screen art until it is built: no screen has wide art, so
// their frames keep the console's width.
#include "src/remaster/hd_screen_art.h"

int kesh_remaster_title_wide() { return 0; }

int kesh_remaster_hero_select_wide() { return 0; }
