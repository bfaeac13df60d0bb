// Stand-in for the HD picture commands until they are built: nothing registers the picture commands, since
// nothing draws an HD picture yet.
#include "src/remaster/hd_pictures.h"

void kesh_remaster_ui_initialize() {}
