// The remastered music and effects left out, for programs that look at the remaster's discovery, pictures or
// maps alone: nothing starts and nothing is queued.
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"

void kesh_remaster_music_start() {}
void kesh_remaster_effects_start() {}
void kesh_remaster_effects_file(const char *, const uint8_t *, size_t) {}
void kesh_remaster_effects_data(const void *) {}
void kesh_remaster_effects_stopped() {}
