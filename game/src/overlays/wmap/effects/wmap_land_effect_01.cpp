// Land effect 01's own drawing and the phase kinds that call it. Products and sums wrap as 32-bit words
// as on the console; ranges stay inside the map's 256-record pools, and a ring pointer the image set
// elsewhere draws nothing.
#include "game/src/overlays/wmap/effects/wmap_land_effect_01.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/random.h"

#include <algorithm>

extern uint8_t g_wmap_animation_bank_0[49152];

namespace {

constexpr int32_t kPool = 256;
constexpr int32_t kBankBytes = 8192;  // the six animation banks share one area
constexpr int32_t kBanks = 6;

constexpr WmapSprayLook kSparks = {1, 13, 10};  // sequence, texture, ordering entry

constexpr int32_t kRingSprites = 20;
constexpr int32_t kRingFirstActor = 6;
constexpr int32_t kRingFirstMotion = 10;
constexpr int32_t kRingFirstBank = 1;  // banks 1, 2 and 3 in turn
constexpr int32_t kRingBankCycle = 3;
constexpr int32_t kRingShift = 6;
constexpr int32_t kRingVelocity = 30000;
constexpr int32_t kRingAngleStep = 204;
constexpr int16_t kRingOddZ = 30;
constexpr int32_t kRingRadiusLimit = 900000;
constexpr int16_t kRingTurn = 80;  // the ring's turn a frame, against the angle
constexpr int16_t kRingShade = 128;
constexpr int32_t kRingFlash = 128;  // the flash is renewed at full strength with the ring
constexpr int32_t kRingTexture = 13;
constexpr int32_t kRingDepth = 31;

constexpr int8_t kSpriteScaleIndex = 15;

WmapMotion &motion(int32_t index) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[index]); }

uint8_t *bank(int32_t index) {
    return index >= 0 && index < kBanks ? g_wmap_animation_bank_0 + index * kBankBytes : nullptr;
}

// A phase's parameter, 0 when its data line gives fewer.
int32_t param(const WmapFxPhase &phase, uint16_t index) {
    return index < phase.param_count ? phase.params[index] : 0;
}

// The first pool index and the count of a range that the data names, kept inside the pool.
struct Range {
    int32_t first;
    int32_t count;
};
Range pool_range(int32_t first, int32_t count) {
    first = std::clamp(first, 0, kPool);
    return {first, std::clamp(count, 0, kPool - first)};
}

void draw_sprite(WmapSpriteActor &actor, WmapAnimationSlot &slot, int32_t screen, int32_t texture, int32_t depth) {
    wmap_step_actor_animation(&actor, &slot);
    wmap_draw_actor_sprite(&actor, screen, texture, depth, 0);
}

// A sprite actor that starts its animation afresh at its next advance.
void restart(WmapSpriteActor &actor, int16_t sequence, int16_t target_shade, int16_t shade) {
    actor.scale_index = kSpriteScaleIndex;
    actor.resource_index = 0;
    actor.sequence = sequence;
    actor.previous_sequence = -1;
    actor.target_shade = target_shade;
    actor.shade = shade;
}

}  // namespace

void wmap_land_effect_01_update_particles(WmapSpriteActor *actors, WmapAnimationSlot *slots, int32_t count) {
    wmap_update_spark_spray(actors, slots, count, kSparks);
}

void wmap_land_effect_01_draw_ring() {
    WmapMotion *ring = g_wmap_land_effect_01_ring_motions;
    const auto *pool = reinterpret_cast<WmapMotion *>(g_wmap_actor_motions);
    if (ring < pool || ring > pool + kPool - kRingSprites) {
        return;  // not the pool's: nothing of ours to draw
    }
    PushMatrix();
    wmap_set_camera_model_transform(&g_wmap_effect_model_c_position, &g_wmap_effect_model_a_rotation);
    g_wmap_effect_model_a_rotation.vz = static_cast<int16_t>(g_wmap_effect_model_a_rotation.vz - kRingTurn);
    for (int32_t i = 0; i < kRingSprites; ++i) {
        WmapMotion &m = ring[i];
        const int32_t screen =
            wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), kRingShift),
                               wmap_polar_offset(m.radius, rsin(m.angle), kRingShift), m.z);
        m.radius = std::min(wmap_wrap_add(m.radius, m.velocity), kRingRadiusLimit);
        WmapSpriteActor &actor = g_wmap_sprite_actors[kRingFirstActor + i];
        actor.target_shade = actor.shade = static_cast<int16_t>(g_wmap_particle_shade);
        draw_sprite(actor, g_wmap_actor_animations[kRingFirstActor + i], screen, kRingTexture, kRingDepth);
    }
    PopMatrix();
}

void wmap_fx_phase_land_effect_01_sparks_setup(const WmapFxPhase &phase) {
    g_wmap_particle_intensity = param(phase, 0);
    const Range r = pool_range(param(phase, 1), param(phase, 2));
    for (int32_t k = 0; k < r.count; ++k) {
        motion(k).state = 0;
        g_wmap_actor_animations[r.first + k].data = bank(param(phase, 3));
    }
}

void wmap_fx_phase_land_effect_01_sparks_draw(const WmapFxPhase &phase) {
    const Range r = pool_range(param(phase, 1), param(phase, 2));
    wmap_land_effect_01_update_particles(&g_wmap_sprite_actors[r.first], &g_wmap_actor_animations[r.first], r.count);
}

void wmap_fx_phase_land_effect_01_follow_setup(const WmapFxPhase &phase) {
    const Range r = pool_range(param(phase, 0), 1);
    if (r.count == 0) {
        return;
    }
    g_wmap_actor_animations[r.first].data = bank(param(phase, 1));
    restart(g_wmap_sprite_actors[r.first], static_cast<int16_t>(param(phase, 2)), static_cast<int16_t>(param(phase, 3)),
            static_cast<int16_t>(param(phase, 4)));
}

void wmap_fx_phase_land_effect_01_follow_draw(const WmapFxPhase &phase) {
    const Range r = pool_range(param(phase, 0), 1);
    if (r.count == 0) {
        return;
    }
    // The cell's point as the land focus projects it, through the transformation in force.
    wmap_project_focus_cell();
    int32_t screen = 0;
    Psrt_GteStsxy(&screen);
    draw_sprite(g_wmap_sprite_actors[r.first], g_wmap_actor_animations[r.first], screen, param(phase, 5),
                param(phase, 6));
}

void wmap_fx_phase_land_effect_01_ring_setup(const WmapFxPhase &) {
    WmapMotion *ring = &motion(kRingFirstMotion);
    g_wmap_land_effect_01_ring_motions = ring;
    g_wmap_effect_model_a_rotation = g_wmap_zero_rotation;
    g_wmap_effect_model_c_position = g_wmap_camera_translation;
    g_wmap_effect_flash_fade_a = kRingFlash;
    for (int32_t i = 0; i < kRingSprites; ++i) {
        g_wmap_actor_animations[kRingFirstActor + i].data = bank(kRingFirstBank + i % kRingBankCycle);
        restart(g_wmap_sprite_actors[kRingFirstActor + i], static_cast<int16_t>(kesh_native_rand() & 1), kRingShade,
                kRingShade);
        ring[i].state = 1;
        ring[i].velocity = kRingVelocity;
        ring[i].angle = static_cast<int16_t>(kRingAngleStep * i);
        ring[i].radius = 0;
        ring[i].z = i % 2 != 0 ? kRingOddZ : 0;
    }
    g_wmap_particle_shade = kRingShade;
}

void wmap_fx_phase_land_effect_01_ring_draw(const WmapFxPhase &) { wmap_land_effect_01_draw_ring(); }

void wmap_fx_phase_land_effect_01_ring_fade_setup(const WmapFxPhase &) {}

void wmap_fx_phase_land_effect_01_ring_fade_draw(const WmapFxPhase &phase) {
    g_wmap_particle_shade = std::max(wmap_wrap_sub(g_wmap_particle_shade, param(phase, 0)), 0);
    wmap_land_effect_01_draw_ring();
}
