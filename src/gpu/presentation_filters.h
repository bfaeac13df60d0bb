#pragma once
// The presentation's scaling filters and internal-resolution requests, and the HD movie layer's picture, as
// the platform presentation calls them through the host table, on its one record (psrt/presentation.h).
// The textures the filters draw through are kept here, on the device that made them. Main thread only.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>

#include "psrt/presentation.h"

struct PsrtHostHooks;

// "Sharp", "Integer", "Smooth" or "xBR"; "" for another number.
const char *kesh_present_name(int mode);

// Index 0..2 only, and only when it differs from the request in force or the last apply failed: requested,
// to be applied at the next present.
void kesh_present_request_resolution(KeshPresentation *state, int index);
// A request awaits applying, or nothing was applied yet.
bool kesh_present_resolution_pending(const KeshPresentation *state);
// At the start of every present: applies what is pending through `set` (0: done) and `get`; a multiplier
// the renderer could not hold is reported in the record's error text, and the request moves to it.
void kesh_present_apply_resolution(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)());
// The presentation's keys: F5 the next filter, F7 the next internal resolution (key presses, not repeats).
void kesh_present_event(KeshPresentation *state, const SDL_Event *event);

// The largest whole multiple of the source, `aspect` wide to 1 high, whose width is a whole multiple of the
// source width, centred in `fitted`; false when none fits or a side or the aspect is not positive.
bool kesh_present_integer_rect(int source_w, int source_h, float aspect, const SDL_Rect *fitted, SDL_Rect *out);
// Draws the frame's picture, `source` (at `scale` texels a console pixel), into `fitted` of the target,
// `aspect` wide to 1 high, through the record's filter, and the rest of the target black.
void kesh_present_blit(KeshPresentation *state, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands,
                       const SDL_GPUBlitRegion *source, SDL_GPUTexture *target, const SDL_Rect *fitted, float aspect,
                       uint32_t scale);
// Makes the intermediate texture exactly w x h; false with a warning when it cannot be made.
bool kesh_present_stage(KeshPresentation *state, SDL_GPUDevice *device, uint32_t w, uint32_t h);
// Releases every texture of the filters, the xBR pass, the crossfade picture and the HD movie layer's GPU
// objects; the next present applies the resolution again.
void kesh_present_release(KeshPresentation *state, SDL_GPUDevice *device);

// Covers the picture while a high-definition movie plays; 1 when it drew.
int kesh_hd_movie_present(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target,
                          uint32_t width, uint32_t height);
// Releases the movie's texture and transfer buffer.
void kesh_hd_movie_release(SDL_GPUDevice *device);

// The presentation's entries of the host table: the filters, the resolution requests, the keys and the
// release at shutdown (over the platform's record), and the HD movie layer's picture.
void kesh_present_install(PsrtHostHooks &hooks);
