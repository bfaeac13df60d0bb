// Stand-in for the remaster's HD dialog windows until they are built: the dialog keeps its console look.
#include "src/remaster/hd_text.h"

int kesh_remaster_dialog_ready() { return 0; }
