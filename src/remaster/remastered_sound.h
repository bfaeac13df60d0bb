#pragma once
// The remastered music and sound effects: their loader threads, started once the remaster was found.
#include <cstddef>
#include <cstdint>

void kesh_remaster_music_start();
void kesh_remaster_effects_start();
// The disc layer delivered a file (its path below the disc folder): the sound effects it belongs to, if any,
// are made current or queued for loading.
void kesh_remaster_effects_file(const char *path, const uint8_t *bytes, size_t size);
