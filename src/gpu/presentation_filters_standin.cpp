// Stand-in for the scaling filters and the HD movie layer until they are built here: internal-resolution
// requests are made and applied as they will be, every frame's picture is one nearest blit into the fitted
// rectangle over a target cleared to black, and no movie is ever drawn over it.
#include "src/gpu/presentation_filters.h"

#include <SDL3/SDL_log.h>

#include <cstdio>

namespace {

// Multipliers by resolution index.
constexpr uint32_t kMultipliers[KESH_PRESENT_RESOLUTION_COUNT] = {1, 2, 4};

int index_of(uint32_t multiplier) {
    for (int i = 0; i < KESH_PRESENT_RESOLUTION_COUNT; ++i) {
        if (kMultipliers[i] == multiplier) {
            return i;
        }
    }
    return 0;
}

}  // namespace

void kesh_present_request_resolution(KeshPresentation *state, int index) {
    if (index < 0 || index >= KESH_PRESENT_RESOLUTION_COUNT) {
        return;
    }
    if (index == state->resolution && state->resolution_error[0] == '\0') {
        return;
    }
    state->resolution = index;
    state->resolution_pending = true;
    state->resolution_error[0] = '\0';
}

bool kesh_present_resolution_pending(const KeshPresentation *state) {
    return state->resolution_pending || state->applied_resolution == 0;
}

void kesh_present_apply_resolution(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)()) {
    if (!kesh_present_resolution_pending(state)) {
        return;
    }
    const uint32_t requested = kMultipliers[state->resolution];
    const bool failed = set(requested) != 0;
    const uint32_t actual = get();
    state->applied_resolution = actual;
    state->resolution_pending = false;
    if (failed || actual != requested) {
        std::snprintf(state->resolution_error, sizeof state->resolution_error,
                      "Could not apply %ux resolution. Using %ux; select a resolution to retry.", requested, actual);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", state->resolution_error);
        state->resolution = index_of(actual);
    }
}

void kesh_present_blit(KeshPresentation *, SDL_GPUDevice *, SDL_GPUCommandBuffer *commands,
                       const SDL_GPUBlitRegion *source, SDL_GPUTexture *target, const SDL_Rect *fitted, float,
                       uint32_t) {
    if (source->w < 1 || source->h < 1 || fitted->w < 1 || fitted->h < 1) {
        return;
    }
    SDL_GPUBlitInfo info{};
    info.source = *source;
    info.destination = {target,
                        0,
                        0,
                        static_cast<Uint32>(fitted->x),
                        static_cast<Uint32>(fitted->y),
                        static_cast<Uint32>(fitted->w),
                        static_cast<Uint32>(fitted->h)};
    info.load_op = SDL_GPU_LOADOP_CLEAR;
    info.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    info.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commands, &info);
}

int kesh_hd_movie_present(SDL_GPUDevice *, SDL_GPUCommandBuffer *, SDL_GPUTexture *, uint32_t, uint32_t) { return 0; }
