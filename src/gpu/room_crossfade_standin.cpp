// Stand-in for the room crossfade until it is built: no picture is ever kept, so holding never begins and
// rooms fade through the game's own fade.
#include "src/gpu/room_crossfade.h"

int kesh_crossfade_hold() { return 0; }
void kesh_crossfade_release() {}
KeshCrossfadeOverlay kesh_crossfade_overlay() { return {}; }
