// Land effect 23's moving sprites. The height is a particle setting that other work may leave as it likes
// before the setup: the sums wrap as 32-bit words, and the sprite stays inside the map's pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_23.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"


namespace {

constexpr int32_t kPool = 256;
constexpr int32_t kHeightScale = 16;  // the height is in sixteenths of a pixel
constexpr uint32_t kXMask = 0xFFFF;   // the packed screen position's x, in its low half

enum : uint32_t {
    kActor, kBank, kSequence, kTarget, kShade, kStep, kTexture, kOt, kAt, kHeight, kStart, kHeightStep, kLimit,
};

bool in_pool(int32_t i) { return i >= 0 && i < kPool; }

// One of the sprite positions 1-3: the focus itself (0) is no place to move.
int32_t *moving_position(const WmapFxPhase &phase) {
    const int32_t index = wmap_fx_param(phase, kAt);
    return index > 0 ? wmap_fx_screen_position(index) : nullptr;
}

void draw(const WmapFxPhase &phase) {
    int32_t *at = moving_position(phase);
    int32_t *height = wmap_fx_setting(wmap_fx_param(phase, kHeight));
    if (at == nullptr || height == nullptr) {
        return;
    }
    wmap_fx_draw_actor(wmap_fx_param(phase, kActor), *at, wmap_fx_param(phase, kTexture), wmap_fx_param(phase, kOt));
    const auto y = static_cast<uint32_t>(*height / kHeightScale);
    *at = static_cast<int32_t>((static_cast<uint32_t>(*at) & kXMask) | (y << 16));
    const int32_t step = wmap_fx_param(phase, kHeightStep);
    const int32_t limit = wmap_fx_param(phase, kLimit);
    if ((step > 0 && *height < limit) || (step < 0 && *height > limit)) {
        *height = wmap_wrap_add(*height, step);
    }
}

}  // namespace

void wmap_fx_phase_land_effect_23_moving_sprite_setup(const WmapFxPhase &phase) {
    int32_t *at = moving_position(phase);
    int32_t *height = wmap_fx_setting(wmap_fx_param(phase, kHeight));
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kBank));
    if (bank != nullptr) {
        wmap_fx_set_up_actor(wmap_fx_param(phase, kActor), bank, wmap_fx_param(phase, kSequence),
                             wmap_fx_param(phase, kTarget), wmap_fx_param(phase, kShade), wmap_fx_param(phase, kStep));
    }
    if (height != nullptr) {
        *height = wmap_fx_param(phase, kStart);
    }
    if (at != nullptr) {
        *at = g_wmap_focus_screen_position;
    }
}
void wmap_fx_phase_land_effect_23_moving_sprite_draw(const WmapFxPhase &phase) { draw(phase); }

void wmap_fx_phase_land_effect_23_moving_sprite_fade_setup(const WmapFxPhase &phase) {
    const int32_t i = wmap_fx_param(phase, kActor);
    if (in_pool(i)) {
        g_wmap_sprite_actors[i].target_shade = static_cast<int16_t>(wmap_fx_param(phase, kTarget));
        g_wmap_sprite_actors[i].shade_step = static_cast<int16_t>(wmap_fx_param(phase, kStep));
    }
}
void wmap_fx_phase_land_effect_23_moving_sprite_fade_draw(const WmapFxPhase &phase) { draw(phase); }
