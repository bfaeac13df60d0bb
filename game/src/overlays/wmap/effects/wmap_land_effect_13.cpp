// Land effect 13's own drawing and the phase kinds that call it. Sums wrap as 32-bit words and a 16-bit
// field keeps the low half, as on the console; ranges stay inside the map's 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_13.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_01.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/libgte.h"

#include <algorithm>

extern uint8_t g_wmap_load_buffer[262144];
extern int32_t g_wmap_land_effect_13_sequence_9_shade;

namespace {

constexpr int32_t kPool = 256;
constexpr WmapSprayLook kBurst = {3, 15, 7};  // sequence, texture, ordering entry

// The rushing model: the load buffer's first, 50000 in front of the camera, coming 7000 nearer a frame while
// its fade climbs by 15 to 128, turning 40 a frame; then still, its fade falling by 4.
constexpr int32_t kRushDepth = 50000;
constexpr int32_t kRushApproach = 7000;
constexpr int32_t kRushGain = 15;
constexpr int32_t kRushFull = 128;
constexpr int32_t kRushFade = 4;
constexpr int16_t kRushTurn = 40;
constexpr int32_t kRushOt = 36;
constexpr int32_t kRushTpage = 183;
constexpr int32_t kRushClut = 31296;
constexpr int32_t kRushBlend = 1;
constexpr int32_t kStoredColours = -1;

// The ramp's own level after the shared fades.
constexpr int32_t kOwnLevel = 12;

enum : uint32_t { kActor, kLevel, kDx, kDy, kTexture, kOt, kStep, kLimit, kAfter, kBank, kSequence };

int32_t *level(const WmapFxPhase &phase) {
    const int32_t index = wmap_fx_param(phase, kLevel);
    return index == kOwnLevel ? &g_wmap_land_effect_13_sequence_9_shade : wmap_fx_fade(index);
}

void take_level(WmapSpriteActor &a, int32_t l) { a.shade = a.target_shade = static_cast<int16_t>(l); }

// The model's transform: its rotation and position, without the camera.
void set_model_matrix() {
    MATRIX m = {};
    RotMatrix(&g_wmap_effect_model_a_rotation, &m);
    TransMatrix(&m, &g_wmap_effect_model_d_position);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

void draw_rushing_model(int32_t color_scale) {
    PushMatrix();
    set_model_matrix();
    wmap_draw_model_default(g_wmap_load_buffer, 0, kRushOt, kRushTpage, kRushClut, kRushBlend, color_scale);
    PopMatrix();
}

}  // namespace

// The burst spreading from the cell; nothing but its phase calls it.
static void wmap_land_effect_13_update_particles(WmapSpriteActor *actors, WmapAnimationSlot *resources,
                                                 int32_t count) {
    wmap_update_spark_spray(actors, resources, count, kBurst);
}

void wmap_fx_phase_land_effect_13_ramp_setup(const WmapFxPhase &phase) {
    const int32_t i = wmap_fx_param(phase, kActor);
    int32_t *l = level(phase);
    if (phase.param_count <= kSequence || l == nullptr) {
        return;  // a later phase: the sprite goes on as it stands
    }
    wmap_fx_set_up_actor(i, wmap_fx_bank(wmap_fx_param(phase, kBank)), wmap_fx_param(phase, kSequence), 0, 0,
                         kWmapFxKeep);
    *l = 0;
}

void wmap_fx_phase_land_effect_13_ramp_draw(const WmapFxPhase &phase) {
    const int32_t i = wmap_fx_param(phase, kActor);
    int32_t *l = level(phase);
    if (i < 0 || i >= kPool || l == nullptr) {
        return;
    }
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    const bool after = wmap_fx_param(phase, kAfter) != 0;
    if (!after) {
        take_level(a, *l);
    }
    wmap_fx_draw_actor(i, wmap_fx_focus_moved(wmap_fx_param(phase, kDx), wmap_fx_param(phase, kDy)),
                       wmap_fx_param(phase, kTexture), wmap_fx_param(phase, kOt));
    if (after) {
        take_level(a, *l);
    }
    *l = wmap_fx_moved(*l, wmap_fx_param(phase, kStep), wmap_fx_param(phase, kLimit));
}

void wmap_fx_phase_land_effect_13_particles_setup(const WmapFxPhase &phase) {
    wmap_fx_phase_land_effect_01_sparks_setup(phase);  // the same start as land effect 01's spray
}

void wmap_fx_phase_land_effect_13_particles_draw(const WmapFxPhase &phase) {
    const int32_t first = std::clamp(wmap_fx_param(phase, 1), 0, kPool);
    wmap_land_effect_13_update_particles(&g_wmap_sprite_actors[first], &g_wmap_actor_animations[first],
                                         std::clamp(wmap_fx_param(phase, 2), 0, kPool - first));
}

void wmap_fx_phase_land_effect_13_rush_setup(const WmapFxPhase &) {
    g_wmap_aux_effect_fade_c = 0;
    g_wmap_effect_model_a_rotation = g_wmap_zero_rotation;
    g_wmap_effect_model_d_position = g_wmap_camera_translation;
    g_wmap_effect_model_d_position.vz = kRushDepth;
}

void wmap_fx_phase_land_effect_13_rush_draw(const WmapFxPhase &) {
    draw_rushing_model(kStoredColours);
    g_wmap_aux_effect_fade_c = std::min(wmap_wrap_add(g_wmap_aux_effect_fade_c, kRushGain), kRushFull);
    g_wmap_effect_model_a_rotation.vz = static_cast<int16_t>(g_wmap_effect_model_a_rotation.vz + kRushTurn);
    g_wmap_effect_model_d_position.vz = wmap_wrap_sub(g_wmap_effect_model_d_position.vz, kRushApproach);
}

void wmap_fx_phase_land_effect_13_rush_fade_setup(const WmapFxPhase &) {}

void wmap_fx_phase_land_effect_13_rush_fade_draw(const WmapFxPhase &) {
    if (g_wmap_aux_effect_fade_c == 0) {
        return;
    }
    draw_rushing_model(g_wmap_aux_effect_fade_c);
    g_wmap_aux_effect_fade_c = std::max(wmap_wrap_sub(g_wmap_aux_effect_fade_c, kRushFade), 0);
    g_wmap_effect_model_a_rotation.vz = static_cast<int16_t>(g_wmap_effect_model_a_rotation.vz + kRushTurn);
}
