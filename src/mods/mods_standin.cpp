// Stand-in for the mods until the mods list, manifests and scripting host are built: no mod is
// loaded.
#include "src/mods/mods.h"

void kesh_native_mods_start(const char *) {}

int kesh_native_mods_count() { return 0; }

const char *kesh_native_mods_id(int) { return nullptr; }

const char *kesh_native_mods_version(int) { return nullptr; }

const char *kesh_native_mods_digest(int) { return nullptr; }

int kesh_native_mods_refused_count() { return 0; }

const char *kesh_native_mods_refused(int) { return nullptr; }

int kesh_native_mods_seed_setting(uint32_t *) { return 0; }

int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }

void kesh_native_mods_game_start(uint32_t, uint32_t) {}

int32_t kesh_native_mods_artifact_award(int32_t land, int32_t) { return land; }
