#pragma once
// The remastered edition: finding its files and starting its music.

// Looks for the remastered edition's files (KESH_REMASTER_ROOT, else its own search); safe twice.
void kesh_native_remaster_initialize();
// When the remaster was found, starts its music and sound-effect loaders.
void kesh_native_remaster_start_music();
// Whether it was found, and its data folder (empty when not found).
int kesh_native_remaster_found();
const char *kesh_native_remaster_root();

// Open and close the remaster's high-definition name-entry layout around the name-entry screen.
void kesh_remaster_gname_begin();
void kesh_remaster_gname_end();
