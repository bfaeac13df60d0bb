#pragma once
// The room crossfade: the last presented picture kept on screen while a room change loads the next room,
// then faded out over it.

// Starts holding the kept picture: only when no crossfade runs and a picture at most two presents old was
// kept; 1 when holding began.
int kesh_crossfade_hold();
// Lets a held picture start fading out; nothing when none is held.
void kesh_crossfade_release();
