// Stand-in for the remaster until its discovery and assets are built: no remastered edition is
// ever found.
#include "src/remaster/remaster.h"

void kesh_native_remaster_initialize() {}

void kesh_native_remaster_start_music() {}

int kesh_native_remaster_found() { return 0; }

const char *kesh_native_remaster_root() { return ""; }

void kesh_remaster_gname_begin() {}

void kesh_remaster_gname_end() {}
