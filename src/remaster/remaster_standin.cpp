// Stand-in for the remaster's HD name-entry layout until it is built: the name-entry screen keeps its
// console look.
#include "src/remaster/remaster.h"

void kesh_remaster_gname_begin() {}

void kesh_remaster_gname_end() {}
