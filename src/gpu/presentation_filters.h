#pragma once
// The presentation's scaling filters and internal-resolution requests, and the HD movie layer, as the
// platform presentation calls them through the host table, on its one record (psrt/presentation.h).
// Main thread only.

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>

#include "psrt/presentation.h"

// Index 0..2 only, and only when it differs from the request in force or the last apply failed: requested,
// to be applied at the next present.
void kesh_present_request_resolution(KeshPresentation *state, int index);
// A request awaits applying, or nothing was applied yet.
bool kesh_present_resolution_pending(const KeshPresentation *state);
// At the start of every present: applies what is pending through `set` (0: done) and `get`; a multiplier
// the renderer could not hold is reported in the record's error text, and the request moves to it.
void kesh_present_apply_resolution(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)());
// Draws the frame's picture, `source` (at `scale` texels a console pixel), into `fitted` of the target,
// `aspect` wide to 1 high, and the rest of the target black.
void kesh_present_blit(KeshPresentation *state, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands,
                       const SDL_GPUBlitRegion *source, SDL_GPUTexture *target, const SDL_Rect *fitted, float aspect,
                       uint32_t scale);

// Covers the picture while a high-definition movie plays; 1 when it drew.
int kesh_hd_movie_present(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target,
                          uint32_t width, uint32_t height);
