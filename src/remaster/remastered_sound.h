#pragma once
// The remastered music and sound effects: their loader threads, started once the remaster was found.

void kesh_remaster_music_start();
void kesh_remaster_effects_start();
