#pragma once
// The sound boundary: the game reaches the sound driver through the kesh_sound_ calls (generated from
// sound_calls.table), each reported to the boundary observer before the driver acts, and the host's music
// and effects volumes reach the sound processor once the driver has started. Game thread.

#include "src/audio/sound_calls.h"

// Called once by the driver's start: the host's category volumes go to the sound processor from now on,
// the ones that were waiting at once.
void kesh_native_sound_started();
// The music and effects volumes, 0 to 100 each, as the sound processor's category volumes.
void kesh_sound_set_player_volumes(int music, int effects);
