/*
 * Scales each frame into the target and handles the choice of filter and internal resolution.
 * kesh_present_blit asks kesh_present_plan for steps, makes the textures they name and issues
 * them, planning again with a lowered limit when something fails. Resolution changes are only
 * recorded by a request; kesh_present_apply_resolution carries them out later and notes the result
 * in the state. Textures are shared statics reused between frames, and kesh_present_release drops
 * them and makes the resolution due again.
 */
#include "src/gpu/presentation_filters.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

#include <cstdio>

#include "psrt/platform.h"
#include "src/gpu/present_gpu.h"
#include "src/gpu/present_plan.h"
#include "src/gpu/room_crossfade.h"
#include "src/gpu/xbr_pass.h"

namespace {

using Surface = KeshPresentSurface;

// Indexed by mode, so the order must follow the KESH_PRESENT_ values.
constexpr const char *kNames[KESH_PRESENT_COUNT] = {"Sharp", "Integer", "Smooth", "xBR"};
// Multipliers by resolution index.
constexpr uint32_t kMultipliers[KESH_PRESENT_RESOLUTION_COUNT] = {1, 2, 4};
constexpr SDL_GPUTextureFormat kFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
// An intermediate texture is written by one blit and read by the next, so it needs both usages.
constexpr SDL_GPUTextureUsageFlags kUsage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

// The textures the filters draw through, made on demand on the device of the presentation and kept between
// frames while their sizes hold.
struct Sized {
    SDL_GPUTexture *texture = nullptr;
    uint32_t w = 0;
    uint32_t h = 0;
};
struct Textures {
    SDL_GPUDevice *device = nullptr;  // the device they were made on
    Sized stage;
    Sized soft[KESH_PRESENT_SOFT_LEVELS];
    KeshXbr xbr;
};
// Reuse is decided by size, not by device, so kesh_present_release must run before another device
// presents.
Textures s_textures;

int index_of(uint32_t multiplier) {
    for (int i = 0; i < KESH_PRESENT_RESOLUTION_COUNT; ++i) {
        if (kMultipliers[i] == multiplier) {
            return i;
        }
    }
    // An unlisted multiplier, such as 3, counts as index 0.
    return 0;
}

// Makes `t` exactly w x h; false with the warning when it cannot be made.
bool make_sized(Sized &t, SDL_GPUDevice *device, uint32_t w, uint32_t h) {
    if (t.texture && t.w == w && t.h == h) {
        return true;
    }
    kesh::gpu::release(device, t.texture);
    // Reset before the attempt, so a failure leaves an empty entry and the next call tries again.
    t = Sized{};
    t.texture = kesh::gpu::make_texture(device, kFormat, w, h, kUsage);
    if (!t.texture) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scaling texture creation failed (%ux%u): %s", w, h, SDL_GetError());
        return false;
    }
    t.w = w;
    t.h = h;
    return true;
}

// The source and target belong to the caller and are passed in; the others are looked up in the
// shared textures.
SDL_GPUTexture *texture_of(Surface surface, SDL_GPUTexture *source, SDL_GPUTexture *target) {
    switch (surface) {
    case Surface::Source: return source;
    case Surface::Stage: return s_textures.stage.texture;
    case Surface::Soft0:
    case Surface::Soft1:
    case Surface::Soft2:
    case Surface::Soft3:
        return s_textures.soft[static_cast<int>(surface) - static_cast<int>(Surface::Soft0)].texture;
    case Surface::Xbr: return s_textures.xbr.output;
    case Surface::Target: return target;
    }
    return nullptr;
}

SDL_GPUBlitRegion region(SDL_GPUTexture *texture, const SDL_Rect &r) {
    return SDL_GPUBlitRegion{texture,
                             0,
                             0,
                             static_cast<Uint32>(r.x),
                             static_cast<Uint32>(r.y),
                             static_cast<Uint32>(r.w),
                             static_cast<Uint32>(r.h)};
}

void clear_target(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target) {
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    colour.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    if (pass) {
        SDL_EndGPURenderPass(pass);
    }
}

// Makes what the plan needs; false with the limit it ran into lowered.
bool make_textures(KeshPresentation *state, SDL_GPUDevice *device, const KeshPresentPlan &plan,
                   KeshPresentLimits &limits) {
    for (int level = 0; level < plan.soft_levels; ++level) {
        if (!make_sized(s_textures.soft[level], device, plan.soft_w[level], plan.soft_h[level])) {
            limits.soft = false;
            return false;
        }
    }
    // A stage width of 0 means the plan uses no stage.
    if (plan.stage_w > 0 && !kesh_present_stage(state, device, plan.stage_w, plan.stage_h)) {
        limits.stage = false;
        return false;
    }
    return true;
}

// Issues the plan's steps; false when the xBR pass could not run (it says why, once).
bool issue(const KeshPresentPlan &plan, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands,
           SDL_GPUTexture *source, SDL_GPUTexture *target) {
    for (int i = 0; i < plan.steps; ++i) {
        const KeshPresentStep &step = plan.step[i];
        if (step.kind == KeshPresentStep::Clear) {
            clear_target(commands, target);
        } else if (step.kind == KeshPresentStep::XbrPass) {
            // In an xBR plan this pass comes before the only step that writes the target, so a
            // failure leaves the target untouched for the next plan.
            if (!kesh_xbr_draw(&s_textures.xbr, device, commands, s_textures.stage.texture,
                               static_cast<uint32_t>(step.from.w), static_cast<uint32_t>(step.from.h),
                               static_cast<uint32_t>(step.to.w), static_cast<uint32_t>(step.to.h))) {
                return false;
            }
        } else {
            SDL_GPUBlitInfo info{};
            // Textures are looked up as each step is reached, so the blit after the xBR pass reads
            // the output that pass left.
            info.source = region(texture_of(step.read, source, target), step.from);
            info.destination = region(texture_of(step.write, source, target), step.to);
            // The target is cleared because the picture may not fill it. Intermediate textures are
            // covered completely, so their old contents can be dropped.
            info.load_op = step.clear ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_DONT_CARE;
            info.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
            info.filter = step.linear ? SDL_GPU_FILTER_LINEAR : SDL_GPU_FILTER_NEAREST;
            SDL_BlitGPUTexture(commands, &info);
        }
    }
    return true;
}

void on_event(const SDL_Event *event) { kesh_present_event(&Psrt_VideoPresentation(), event); }

// The hook has no arguments, so the device is the one the last kesh_present_blit recorded, or null
// when none ran.
void on_release() {
    kesh_present_release(&Psrt_VideoPresentation(), s_textures.device);
}

}  // namespace

const char *kesh_present_name(int mode) { return mode >= 0 && mode < KESH_PRESENT_COUNT ? kNames[mode] : ""; }

void kesh_present_request_resolution(KeshPresentation *state, int index) {
    if (index < 0 || index >= KESH_PRESENT_RESOLUTION_COUNT) {
        return;
    }
    // Asking for the current index again does nothing, unless an error is showing: then it counts
    // as a retry.
    if (index == state->resolution && state->resolution_error[0] == '\0') {
        return;
    }
    state->resolution = index;
    state->resolution_pending = true;
    state->resolution_error[0] = '\0';
}

bool kesh_present_resolution_pending(const KeshPresentation *state) {
    // An applied resolution of 0 means none has been set since the start or the last release, so
    // one is due even without a request.
    return state->resolution_pending || state->applied_resolution == 0;
}

void kesh_present_apply_resolution(KeshPresentation *state, int (*set)(uint32_t), uint32_t (*get)()) {
    if (!kesh_present_resolution_pending(state)) {
        return;
    }
    // The index may have been set without kesh_present_request_resolution, so it is checked before
    // it indexes the table.
    if (state->resolution < 0 || state->resolution >= KESH_PRESENT_RESOLUTION_COUNT) {
        state->resolution = 0;
    }
    const uint32_t requested = kMultipliers[state->resolution];
    const bool failed = set(requested) != 0;
    // Read back whether or not the call failed, so the state records what is in force.
    const uint32_t actual = get();
    state->applied_resolution = actual;
    state->resolution_pending = false;
    // If 4x was asked for and 2x is in force, the message names both and the index becomes 1,
    // matching the picture. The pending mark is already cleared, so a failed change is not
    // repeated every frame while a non-zero resolution is in force.
    if (failed || actual != requested) {
        std::snprintf(state->resolution_error, sizeof state->resolution_error,
                      "Could not apply %ux resolution. Using %ux; select a resolution to retry.", requested, actual);
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", state->resolution_error);
        state->resolution = index_of(actual);
    }
}

void kesh_present_event(KeshPresentation *state, const SDL_Event *event) {
    // Key repeats are ignored, so holding a key steps once.
    if (!event || event->type != SDL_EVENT_KEY_DOWN || event->key.repeat) {
        return;
    }
    if (event->key.scancode == SDL_SCANCODE_F7) {
        // Steps through 1x, 2x and 4x and back to 1x; the change waits for
        // kesh_present_apply_resolution.
        const int index = (state->resolution + 1) % KESH_PRESENT_RESOLUTION_COUNT;
        kesh_present_request_resolution(state, index);
        // The shift matches kMultipliers only while that table holds successive powers of two.
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Internal resolution requested: %ux", 1u << index);
    } else if (event->key.scancode == SDL_SCANCODE_F5) {
        // Takes effect at the next kesh_present_blit, which reads the mode afresh.
        state->mode = (state->mode + 1) % KESH_PRESENT_COUNT;
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Scaling: %s", kesh_present_name(state->mode));
    }
}

bool kesh_present_stage(KeshPresentation *, SDL_GPUDevice *device, uint32_t w, uint32_t h) {
    return make_sized(s_textures.stage, device, w, h);
}

void kesh_present_blit(KeshPresentation *state, SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands,
                       const SDL_GPUBlitRegion *source, SDL_GPUTexture *target, const SDL_Rect *fitted, float aspect,
                       uint32_t scale) {
    if (!device || !commands || !source || !target || !fitted) {
        return;
    }
    // Kept for on_release, which is given no device.
    s_textures.device = device;
    KeshPresentRequest request;
    request.mode = state->mode;
    request.soften = state->soften;
    request.source = SDL_Rect{static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->w),
                              static_cast<int>(source->h)};
    request.fitted = *fitted;
    request.aspect = aspect;
    request.scale = scale;
    KeshPresentLimits limits;
    // A pass marked as failed in an earlier frame is left out of the first plan.
    limits.xbr = !s_textures.xbr.failed;
    KeshPresentPlan plan = kesh_present_plan(request, limits);
    // Called once, before any step is recorded, with the rectangle where the first plan places the
    // picture.
    kesh_crossfade_capture(device, commands, source, &plan.placed);
    // Each failure lowers one limit, so a few plans at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (make_textures(state, device, plan, limits)) {
            if (issue(plan, device, commands, source->texture, target)) {
                return;
            }
            // issue fails only through the xBR pass, so this is the limit to lower.
            limits.xbr = false;
        }
        plan = kesh_present_plan(request, limits);
    }
}

void kesh_present_release(KeshPresentation *state, SDL_GPUDevice *device) {
    // Called even with a null device, as the movie's picture remembers its own.
    kesh_hd_movie_release(device);
    kesh_xbr_release(&s_textures.xbr, device);
    kesh_crossfade_shutdown(device);
    if (device) {
        kesh::gpu::release(device, s_textures.stage.texture);
        for (Sized &soft : s_textures.soft) {
            kesh::gpu::release(device, soft.texture);
        }
    }
    // Forgets the device, the sizes and the xBR state as well, so the next present starts afresh.
    s_textures = Textures{};
    // The chosen index is kept while the applied value returns to 0, so
    // kesh_present_apply_resolution sets the same choice again.
    state->applied_resolution = 0;
    state->resolution_pending = false;
    state->resolution_error[0] = '\0';
}

// Writes only the presentation's entries; the rest of the caller's table keeps its values.
void kesh_present_install(PsrtHostHooks &hooks) {
    hooks.present_apply = kesh_present_apply_resolution;
    hooks.present_request_resolution = kesh_present_request_resolution;
    hooks.present_resolution_pending = kesh_present_resolution_pending;
    hooks.present_blit = kesh_present_blit;
    hooks.present_event = on_event;
    hooks.present_release = on_release;
    hooks.hd_movie_present = kesh_hd_movie_present;
}
