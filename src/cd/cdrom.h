#pragma once
// The disc layer: game data read by resource number from the extracted disc folder.

// Sets the disc root (trailing "/" removed); -1 for a missing or empty path or one that is too long.
int kesh_native_cd_set_disc_root(const char *path);
// The disc root in use ("disc" below the working folder until one is given).
const char *kesh_native_cd_get_disc_root();
// Resets the layer; takes KESH_DISC_PATH as the root when none was given.
void cdrom_init();
