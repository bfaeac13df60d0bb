#pragma once
// Mods: loading the enabled mods of the edition.

// Loads the enabled mods for the edition's serial.
void kesh_native_mods_start(const char *serial);
