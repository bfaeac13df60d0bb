#pragma once
// Mods: loading the enabled mods of the edition.

#include <cstdint>

// Loads the enabled mods for the edition's serial.
void kesh_native_mods_start(const char *serial);

// A disc file was read whole into `bytes`: the loaded mods may patch it in place (its size never
// changes). 1 when some bytes were changed, else 0.
int kesh_native_mods_file_load(const char *relative_path, uint8_t *bytes, int32_t size);

// A game starts: the mods fix its seed (a recorded seed, else the mods list's, else `fallback_seed`), their
// per-game option choices and their switches.
void kesh_native_mods_game_start(uint32_t game_id, uint32_t fallback_seed);
