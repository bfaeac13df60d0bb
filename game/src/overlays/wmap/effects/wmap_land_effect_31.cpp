// Land effect 31's own drawing and the phase kinds that call it; every record lies inside the map's
// 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_31.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_objects.h"

#include <algorithm>


namespace {

enum : uint32_t { kActor, kTexture, kOt, kVariant, kBank, kSequence, kTarget, kShade, kStep, kScale };
constexpr uint32_t kGrowTarget = 4, kGrowStep = 5;
constexpr int32_t kScaleDivisor = 16;
constexpr int32_t kScaleStep = 16;
constexpr int32_t kScaleCounterLimit = 240;  // scale 15, the last column

int32_t param(const WmapFxPhase &phase, uint32_t i) { return wmap_fx_param(phase, i); }

bool in_pool(int32_t i) { return i >= 0 && i < 256; }

// The phase's actor, or null outside the pools.
WmapSpriteActor *actor(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kActor);
    return in_pool(i) ? &g_wmap_sprite_actors[i] : nullptr;
}

// Actor and slot i: its animation stepped and its sprite drawn on the focused cell in the phase's variant.
void draw(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kActor);
    if (!in_pool(i)) {
        return;
    }
    wmap_step_actor_animation(&g_wmap_sprite_actors[i], &g_wmap_actor_animations[i]);
    wmap_draw_actor_sprite(&g_wmap_sprite_actors[i], g_wmap_focus_screen_position, param(phase, kTexture),
                           param(phase, kOt), param(phase, kVariant));
}

}  // namespace

void wmap_fx_phase_land_effect_31_sprite_setup(const WmapFxPhase &phase) {
    WmapSpriteActor *a = actor(phase);
    uint8_t *data = wmap_fx_bank(param(phase, kBank));
    if (a == nullptr || data == nullptr) {
        return;
    }
    wmap_fx_set_up_actor(param(phase, kActor), data, param(phase, kSequence), param(phase, kTarget),
                         param(phase, kShade), param(phase, kStep));
    a->scale_index = static_cast<int8_t>(param(phase, kScale));
}
void wmap_fx_phase_land_effect_31_sprite_draw(const WmapFxPhase &phase) { draw(phase); }

void wmap_fx_phase_land_effect_31_sprite_grow_setup(const WmapFxPhase &phase) {
    g_wmap_particle_texture_index = 0;
    if (WmapSpriteActor *a = actor(phase)) {
        a->target_shade = static_cast<int16_t>(param(phase, kGrowTarget));
        a->shade_step = static_cast<int16_t>(param(phase, kGrowStep));
    }
}
void wmap_fx_phase_land_effect_31_sprite_grow_draw(const WmapFxPhase &phase) {
    WmapSpriteActor *a = actor(phase);
    if (a == nullptr) {
        return;
    }
    draw(phase);
    int32_t &counter = g_wmap_particle_texture_index;
    a->scale_index = static_cast<int8_t>(counter / kScaleDivisor);
    counter = std::min(counter + kScaleStep, kScaleCounterLimit);
}
