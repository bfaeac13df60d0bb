// Land effect 26's own drawing and the phase kinds that call it. Sums wrap as 32-bit words and a 16-bit
// field keeps the low half, as on the console; ranges stay inside the map's 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_26.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/libgte.h"
#include "src/core/random.h"

#include <algorithm>


namespace {

// Two kinds of drawing live here. An approaching model keeps its position, rotation and fade in
// engine slots named by the phase; the setup resets them and each draw brings the model nearer,
// draws it and fades it. The swaying sprites are scattered by their setup, then moved and drawn
// together at one shade held in g_wmap_effect_fade_d, which the draw moves afterwards. Later
// phases can continue either state, provided a setup has filled it first.
constexpr int32_t kPool = 256;

// The approaching models.
constexpr int32_t kFull = 128;
constexpr int32_t kOt = 4;
constexpr int32_t kOwnLook = -1;  // a texture page or CLUT the model's faces keep
constexpr int32_t kBlend = 1;
constexpr int32_t kOffsetX = 5;
constexpr int32_t kOffsetY = -20;
constexpr int32_t kOwnDepths = -1;
constexpr int32_t kHalfOnEven = 1;
constexpr int32_t kFadesUndrawn = 2;

// The swaying sprites: where the setup scatters them, and how they fall and sway.
constexpr int32_t kBaseXScale = 155;  // (r × 155) >> 10: 0 to 4959 sixteenths
constexpr int32_t kBaseXShift = 10;
// Gives 0 to 3583 sixteenths, at most 223 pixels, so each sprite starts above the bottom limit.
constexpr int32_t kStartYScale = 7;  // (r × 7) >> 6
constexpr int32_t kStartYShift = 6;
constexpr int32_t kSwayShift = 9;  // r >> 9: 0 to 63
constexpr int32_t kFallBase = 16;
// Steps run from 4 to 67, so a full sway of 4096 takes from 1024 frames down to about 61.
constexpr int32_t kSwayStepBase = 4;
constexpr int32_t kSequences = 3;  // sprite i plays sequence i mod 3
// This is 240 pixels in sixteenths.
constexpr int16_t kBottom = 3840;  // a sprite below this starts again at the top
constexpr int32_t kPhaseMask = 4095;
constexpr int32_t kPhaseToWave = 4;  // the wave's 256 entries over the phase's 4096
constexpr int32_t kSubUnits = 16;
constexpr int32_t kSwayOt = 4;
constexpr int8_t kSpriteScaleIndex = 15;

int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// The motion record is reused as a sway particle; the same index also selects the sprite's actor
// and animation slot.
WmapSwayParticle &sway(int32_t i) { return *reinterpret_cast<WmapSwayParticle *>(g_wmap_actor_motions[i]); }

enum : uint32_t {
    kApproachTable, kApproachPosition, kApproachRotation, kApproachFade, kApproachStartZ, kApproachDescent,
    kApproachFloor, kApproachFadeStep, kApproachFlags,
};
enum : uint32_t { kSwayFirst, kSwayEnd, kSwayTexture, kSwayFadeStep, kSwayFadeLimit, kSwayBank };

// An approaching model's position, rotation and fade.
struct Approach {
    VECTOR *at;
    SVECTOR *rotation;
    int32_t *fade;
};
// False if one of the three slots does not exist, in which case the setup and the draw do nothing.
bool approach(const WmapFxPhase &phase, Approach &a) {
    a = {wmap_fx_position(wmap_fx_param(phase, kApproachPosition)),
         wmap_fx_rotation(wmap_fx_param(phase, kApproachRotation)), wmap_fx_fade(wmap_fx_param(phase, kApproachFade))};
    return a.at != nullptr && a.rotation != nullptr && a.fade != nullptr;
}

struct Range {
    int32_t first, end;
};
// The end is held at or above the first, so a reversed range such as 40 to 10 becomes 40 to 40 and
// is empty.
Range sway_range(const WmapFxPhase &phase) {
    const int32_t first = std::clamp(wmap_fx_param(phase, kSwayFirst), 0, kPool);
    return {first, std::clamp(wmap_fx_param(phase, kSwayEnd), first, kPool)};
}

}  // namespace

void wmap_land_effect_26_update_sway_particles(int32_t start, int32_t end, int32_t depth) {
    start = std::clamp(start, 0, kPool);
    end = std::clamp(end, start, kPool);
    for (int32_t i = start; i < end; ++i) {
        WmapSwayParticle &p = sway(i);
        p.y = low16(p.y + p.fall_speed);
        // The overshoot is dropped: 3850 restarts at 0, while exactly 3840 is still drawn.
        if (p.y > kBottom) {
            p.y = 0;
        }
        // The mask keeps the phase within 0 to 4095, and so the wave index within 0 to 255.
        p.sway_phase = low16((p.sway_phase + p.sway_step) & kPhaseMask);
        const int32_t c = g_wmap_cosine_wave[p.sway_phase >> kPhaseToWave];
        // Base and sway are both in sixteenths. With base 1600, amplitude 32 and a wave entry of
        // 64, the sum is 1600 + 128 = 1728, or pixel 108.
        const int32_t x = (p.base_x + p.sway_amplitude * c / kSubUnits) / kSubUnits;
        const int32_t y = p.y / kSubUnits;
        WmapSpriteActor &a = g_wmap_sprite_actors[i];
        // Shade and target are set alike, so the actor has no other shade to move towards while it
        // is drawn.
        a.target_shade = a.shade = low16(g_wmap_effect_fade_d);
        // x can be negative near the left edge; narrowing it to 16 bits keeps its sign bits out of
        // y.
        wmap_fx_draw_actor(i, static_cast<int32_t>(static_cast<uint32_t>(y) << 16 | static_cast<uint16_t>(x)), depth,
                           kSwayOt);
    }
}

void wmap_fx_phase_land_effect_26_approach_setup(const WmapFxPhase &phase) {
    Approach a{};
    if (!approach(phase, a)) {
        return;
    }
    *a.rotation = g_wmap_zero_rotation;
    *a.at = VECTOR{0, 0, wmap_fx_param(phase, kApproachStartZ), 0};
    *a.fade = kFull;
}

void wmap_fx_phase_land_effect_26_approach_draw(const WmapFxPhase &phase) {
    Approach a{};
    if (!approach(phase, a)) {
        return;
    }
    VECTOR *at = a.at;
    SVECTOR *r = a.rotation;
    int32_t *f = a.fade;
    const int32_t flags = wmap_fx_param(phase, kApproachFlags);
    const auto fade = [&] { *f = std::max(wmap_wrap_sub(*f, wmap_fx_param(phase, kApproachFadeStep)), 0); };
    // The move comes before the drawing: from 1000 with descent 300 and floor 500, the model shows
    // at 700, then stays at 500. A start below the floor jumps up to it.
    at->vz = std::max(wmap_wrap_sub(at->vz, wmap_fx_param(phase, kApproachDescent)), wmap_fx_param(phase, kApproachFloor));
    PushMatrix();
    wmap_set_model_transform(at, r);
    if (*f != 0) {
        // Only the drawn value is halved, giving a flicker: a stored fade of 120 shows as 60 on
        // even frames and 120 on odd ones.
        const bool half = (flags & kHalfOnEven) != 0 && (g_wmap_frame_count & 1) == 0;
        if (void *table = wmap_fx_model_table(wmap_fx_param(phase, kApproachTable))) {
            wmap_draw_model(table, 0, kOt, kOwnLook, kOwnLook, kBlend, half ? *f / 2 : *f, kOffsetX, kOffsetY,
                            kOwnDepths);
        }
        // The flag matters for a negative step, which raises the fade: without it a fade of 0
        // stays at 0, with it a step of -8 brings 0 to 8.
        if ((flags & kFadesUndrawn) == 0) {
            fade();
        }
    }
    // Outside the fade test, so the pushed matrix is restored even when nothing was drawn.
    PopMatrix();
    if ((flags & kFadesUndrawn) != 0) {
        fade();
    }
}

void wmap_fx_phase_land_effect_26_sway_setup(const WmapFxPhase &phase) {
    if (phase.param_count <= kSwayBank) {
        return;  // a later phase: the sprites go on as they stand
    }
    g_wmap_effect_fade_d = 1;
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kSwayBank));
    const Range r = sway_range(phase);
    for (int32_t i = r.first; i < r.end; ++i) {
        WmapSwayParticle &p = sway(i);
        p.state = 1;
        // Each sprite takes five random values in this order; reordering them changes which value
        // lands in which field.
        p.base_x = low16(kesh_native_rand() * kBaseXScale >> kBaseXShift);
        p.y = low16(kesh_native_rand() * kStartYScale >> kStartYShift);
        p.fall_speed = (kesh_native_rand() >> kSwayShift) + kFallBase;
        p.sway_amplitude = low16(kesh_native_rand() >> kSwayShift);
        p.sway_step = low16((kesh_native_rand() >> kSwayShift) + kSwayStepBase);
        p.sway_phase = 0;
        if (bank != nullptr) {
            g_wmap_actor_animations[i].data = bank;
        }
        WmapSpriteActor &a = g_wmap_sprite_actors[i];
        a.scale_index = kSpriteScaleIndex;
        a.resource_index = 0;
        // Matches none of the sequences 0 to 2 assigned below.
        a.previous_sequence = -1;
        a.shade_step = 0;
        a.target_shade = a.shade = low16(g_wmap_effect_fade_d);
        a.sequence = low16(i % kSequences);
    }
}

void wmap_fx_phase_land_effect_26_sway_draw(const WmapFxPhase &phase) {
    const Range r = sway_range(phase);
    wmap_land_effect_26_update_sway_particles(r.first, r.end, wmap_fx_param(phase, kSwayTexture));
    // Moved after the drawing, so the first frame shows the starting shade of 1.
    g_wmap_effect_fade_d =
        wmap_fx_moved(g_wmap_effect_fade_d, wmap_fx_param(phase, kSwayFadeStep), wmap_fx_param(phase, kSwayFadeLimit));
}
