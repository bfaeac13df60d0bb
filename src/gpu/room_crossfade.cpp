/*
 * Carries a room change from the old picture to the new one through three states: idle, holding
 * and fading. While idle, captures refresh a single texture; a hold freezes it, because nothing is
 * copied in the other states, and the release flag or the time limit then turns the hold into a
 * fade. Those later changes of state happen inside the overlay query, so it has to be asked every
 * frame for the crossfade to move on and end.
 */
#include "src/gpu/room_crossfade.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_rect.h>

#include "src/core/diag.h"
#include "src/gpu/crossfade_clock.h"
#include "src/gpu/crossfade_picture.h"
#include "src/mods/switches.h"

namespace {

enum State : int { kIdle = 0, kHolding = 1, kFading = 2 };

constexpr uint64_t kMostHoldMs = 2000;
constexpr uint64_t kFadeMs = 350;
// Presents since the last capture after which no hold begins; the count starts there.
constexpr int kNoRecentPicture = 3;
// Captures that copy nothing raise the age: after a copy it is 0, two such presents make it 2 and
// a hold may still begin, a third makes it 3 and the hold is refused.
constexpr int kFreshestAge = 2;

SDL_AtomicInt s_state;
SDL_AtomicInt s_release;
SDL_GPUTexture *s_picture = nullptr;
uint32_t s_picture_w = 0;
uint32_t s_picture_h = 0;
SDL_Rect s_placed{0, 0, 0, 0};
uint64_t s_since = 0;
int s_age = kNoRecentPicture;
bool s_said = false;  // the run's one line about the crossfade was written

// Whichever of the two lines comes first is the only one of a run.
void say_once(bool keeping, uint32_t w, uint32_t h) {
    if (s_said) {
        return;
    }
    s_said = true;
    if (keeping) {
        kesh_native_diag("quick_room_changes: keeping the old room's picture (%ux%u) to fade into the next.", w, h);
    } else {
        kesh_native_diag("quick_room_changes: this GPU can't keep the old room's picture, so rooms fade quickly "
                         "instead.");
    }
}

void age() {
    if (s_age < kNoRecentPicture) {
        ++s_age;
    }
}

}  // namespace

void kesh_crossfade_capture(SDL_GPUDevice *device, SDL_GPUCommandBuffer *commands, const SDL_GPUBlitRegion *source,
                            const SDL_Rect *placed) {
    if (SDL_GetAtomicInt(&s_state) != kIdle || kesh_native_switch(KESH_SWITCH_QUICK_ROOM_CHANGES) == 0 ||
        source == nullptr || placed == nullptr || source->w == 0 || source->h == 0) {
        age();
        return;
    }
    if (!s_picture || s_picture_w != source->w || s_picture_h != source->h) {
        kesh::gpu::crossfade_release(device, s_picture);
        // Zeroed before the new texture exists, so an early return below leaves no size that
        // belonged to the released one.
        s_picture_w = 0;
        s_picture_h = 0;
        if (!kesh::gpu::crossfade_format_supported(device)) {
            say_once(false, 0, 0);
            age();
            return;
        }
        s_picture = kesh::gpu::crossfade_make_picture(device, source->w, source->h);
        if (!s_picture) {
            age();
            return;
        }
        s_picture_w = source->w;
        s_picture_h = source->h;
    }
    if (!kesh::gpu::crossfade_copy(device, commands, *source, s_picture)) {
        age();
        return;
    }
    s_placed = *placed;
    s_age = 0;
    say_once(true, s_picture_w, s_picture_h);
}

int kesh_crossfade_hold() {
    if (SDL_GetAtomicInt(&s_state) != kIdle || !s_picture || s_age > kFreshestAge) {
        return 0;
    }
    s_since = kesh_crossfade_now_ms();
    // Cleared before the state changes, so a release left over from an earlier hold can't end this
    // one at once.
    SDL_SetAtomicInt(&s_release, 0);
    SDL_SetAtomicInt(&s_state, kHolding);
    return 1;
}

void kesh_crossfade_release() {
    if (SDL_GetAtomicInt(&s_state) == kHolding) {
        SDL_SetAtomicInt(&s_release, 1);
    }
}

int kesh_crossfade_holding() { return SDL_GetAtomicInt(&s_state) == kHolding ? 1 : 0; }

KeshCrossfadeOverlay kesh_crossfade_overlay() {
    const int state = SDL_GetAtomicInt(&s_state);
    if (state == kIdle || !s_picture) {
        return {};
    }
    const uint64_t now = kesh_crossfade_now_ms();
    float alpha = 1.0f;
    if (state == kHolding) {
        // The fade's clock starts now, not when the hold began, so this call still returns full
        // opacity and even a hold that ran past 2000 ms is followed by the whole 350 ms.
        if (SDL_GetAtomicInt(&s_release) != 0 || now - s_since > kMostHoldMs) {
            SDL_SetAtomicInt(&s_release, 0);
            SDL_SetAtomicInt(&s_state, kFading);
            s_since = now;
        }
    } else {
        const uint64_t t = now - s_since;
        if (t >= kFadeMs) {
            SDL_SetAtomicInt(&s_state, kIdle);
            // The texture stays for reuse but counts as stale, so another hold needs a fresh
            // capture first.
            s_age = kNoRecentPicture;
            return {};
        }
        const float e = static_cast<float>(t) / static_cast<float>(kFadeMs);
        // Smoothstep, flat at both ends: at 70 ms e is 0.2 and alpha 0.896, at 175 ms both are
        // 0.5.
        alpha = 1.0f - (3.0f * e * e - 2.0f * e * e * e);
    }
    return KeshCrossfadeOverlay{s_picture,
                                static_cast<float>(s_placed.x),
                                static_cast<float>(s_placed.y),
                                static_cast<float>(s_placed.w),
                                static_cast<float>(s_placed.h),
                                alpha};
}

void kesh_crossfade_shutdown(SDL_GPUDevice *device) {
    kesh::gpu::crossfade_release(device, s_picture);
    s_picture_w = 0;
    s_picture_h = 0;
    SDL_SetAtomicInt(&s_state, kIdle);
    SDL_SetAtomicInt(&s_release, 0);
}
