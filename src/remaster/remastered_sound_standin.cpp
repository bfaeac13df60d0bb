// Stand-in for the remastered music and sound effects until they are built: no loader starts, and the
// sound driver's own music and effects play.
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"

void kesh_remaster_music_start() {}

void kesh_remaster_effects_start() {}

void kesh_remaster_effects_file(const char *, const uint8_t *, size_t) {}

void kesh_remaster_effects_data(const void *) {}

void kesh_remaster_effects_stopped() {}
