#pragma once
// The room crossfade: with quick room changes on, every presented picture is kept, so that a room change
// can hold the old room on screen while the next one loads and then fade it out over the new one.
// Main thread (presentation and game frame code).

struct SDL_GPUDevice;
struct SDL_GPUCommandBuffer;
struct SDL_GPUBlitRegion;
struct SDL_GPUTexture;
struct SDL_Rect;

// Every presentation offers the frame's picture and where it is drawn in the window; while nothing is held
// the picture is copied.
void kesh_crossfade_capture(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, const SDL_GPUBlitRegion *source,
                            const SDL_Rect *placed);
// Starts holding the kept picture: only when no crossfade runs and a picture at most two presents old was
// kept; 1 when holding began.
int kesh_crossfade_hold();
// Lets a held picture start fading out; nothing when none is held.
void kesh_crossfade_release();
// 1 while the picture is held.
int kesh_crossfade_holding();

// The held picture to draw over the frame: its texture (null when none), its place in pixels and its
// opacity, 0..1. Asking moves the crossfade on: a released or 2 s old hold starts fading, a finished fade
// ends.
struct KeshCrossfadeOverlay {
    SDL_GPUTexture *texture = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float alpha = 0.0f;
};
KeshCrossfadeOverlay kesh_crossfade_overlay();
// Releases the picture; the crossfade is idle again.
void kesh_crossfade_shutdown(SDL_GPUDevice *device);
