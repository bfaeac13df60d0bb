#pragma once
// The room crossfade: the last presented picture kept on screen while a room change loads the next room,
// then faded out over it.

// Starts holding the kept picture: only when no crossfade runs and a picture at most two presents old was
// kept; 1 when holding began.
int kesh_crossfade_hold();
// Lets a held picture start fading out; nothing when none is held.
void kesh_crossfade_release();

struct SDL_GPUTexture;

// The held picture to draw over the frame: its texture (null when none), its place in pixels and its
// opacity, 0..1.
struct KeshCrossfadeOverlay {
    SDL_GPUTexture *texture = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float alpha = 0.0f;
};
KeshCrossfadeOverlay kesh_crossfade_overlay();
