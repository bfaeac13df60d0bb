// Land effect 15's own drawing and the phase kinds that call it. Sums wrap as 32-bit words and a 16-bit
// field keeps the low half, as on the console; a burst stays inside the map's 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_15.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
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

// Draws nine models at fixed offsets and a burst of sparks flying out from a centre, each driven
// by setup and draw functions that take a phase's parameters. The spark routines take a
// WmapSparkBurst, so another effect can run them with its own numbers, but their state is shared:
// the motion records from 0 up, the cap and the shade. A burst has to be started before it rises
// or fades, and the fade carries on with whatever the rise left. The models keep their divisor and
// level in two other globals, so both parts can play in the same frames.
constexpr int32_t kPool = 256;
constexpr int16_t kFree = 0;
constexpr int16_t kInUse = 1;

// The burst.
constexpr int32_t kSparkShift = 6;  // the polar rule's radius shift
constexpr int8_t kSpriteScaleIndex = 15;
constexpr int32_t kDirectionShift = 3;      // a random value's direction
constexpr int32_t kSpeedBase = 4096;        // and speed: half of another, and this
// The mask keeps bits 2 to 5, so lifetimes differ in steps of 4: with this burst's 32 they run
// from 32 to 92 frames.
constexpr int32_t kLifetimeMask = 60;       // and lifetime: bits of a third, and the burst's own
constexpr int32_t kFallEvery = 4;           // and falls every fourth frame
// Eight sparks take motions 0 to 7 but actors and animation slots 104 to 111.
constexpr WmapSparkBurst kBurst = {8, 104, 13, 32, 32};

// The nine models: where each is drawn.
struct PlacedModel {
    int32_t table;  // model table 0 (the load buffer) or packs 1 and 2
    int32_t ot;
    int32_t x, y;
};
// Each ordering entry from 31 to 39 is used once, so the models' depth order comes from `ot`, not
// from their order here.
constexpr PlacedModel kModels[] = {
    {0, 36, 70, -5},  {1, 38, 100, -25}, {2, 34, 80, 30},  {0, 32, 20, 40},  {1, 31, 50, 65},
    {2, 33, -40, 35}, {0, 37, -40, -20}, {1, 35, -68, 10}, {2, 39, -5, -50},
};
constexpr int32_t kModelTpage = 53;
constexpr int32_t kModelClut = 30720;
constexpr int32_t kModelBlend = 1;

// Views a raw motion record as a WmapMotion without checking the index; the burst loops stay in
// range by taking their limit from sparks_of.
WmapMotion &motion(int32_t i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

// The burst's sparks that lie in the pools with their actors.
int32_t sparks_of(const WmapSparkBurst &burst) {
    if (burst.first_actor < 0 || burst.first_actor >= kPool) {
        return 0;
    }
    // The first actor is at least 0 here, so this limit keeps motion i in its pool as well as
    // actor first_actor + i. A count of 30 from actor 250 would be cut to 6.
    return std::clamp(burst.count, 0, kPool - burst.first_actor);
}

// Positions in a phase's parameter list; the last two are optional and are tested through
// param_count.
enum : uint32_t { kModelsMask, kModelsDivisorStep, kModelsLevelStep, kModelsStartDivisor, kModelsStartLevel };
enum : uint32_t { kSparksShade, kSparksBank };

}  // namespace

// Works in two passes, so that a spark started in this frame is first drawn in the next one, at
// radius 0.
void wmap_spark_burst_update(const WmapSparkBurst &burst) {
    const int32_t count = sparks_of(burst);
    int32_t in_use = 0;
    for (int32_t i = 0; i < count; ++i) {
        WmapMotion &m = motion(i);
        if (m.state == kFree) {
            continue;
        }
        ++in_use;
        // The position is taken before the radius grows, so the drawing shows where the spark
        // stood at the start of the frame.
        const int32_t screen = wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), kSparkShift),
                                                  wmap_polar_offset(m.radius, rsin(m.angle), kSparkShift), 0);
        m.radius = wmap_wrap_add(m.radius, m.velocity);
        WmapSpriteActor &a = g_wmap_sprite_actors[burst.first_actor + i];
        a.target_shade = a.shade = static_cast<int16_t>(g_wmap_particle_shade);
        wmap_fx_draw_actor(burst.first_actor + i, screen, burst.texture, burst.ot);
        m.lifetime = static_cast<int16_t>(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        WmapMotion &m = motion(i);
        if (m.state != kFree) {
            continue;
        }
        // The test comes before the count goes up: with a cap of 0 and nothing in use one spark
        // starts, and the next free record finds 0 < 1 and stops.
        if (g_wmap_particle_intensity < in_use) {
            return;
        }
        ++in_use;
        WmapSpriteActor &a = g_wmap_sprite_actors[burst.first_actor + i];
        a.scale_index = kSpriteScaleIndex;
        a.resource_index = 0;
        a.sequence = 0;
        // Differs from the sequence just set, so the actor does not look as if it were already
        // playing it.
        a.previous_sequence = -1;
        m.state = kInUse;
        m.angle = static_cast<int16_t>(kesh_native_rand() >> kDirectionShift);
        m.radius = 0;
        m.velocity = kesh_native_rand() / 2 + kSpeedBase;
        m.lifetime = static_cast<int16_t>((kesh_native_rand() & kLifetimeMask) + burst.lifetime);
    }
}

void wmap_spark_burst_start(const WmapSparkBurst &burst, const WmapFxPhase &phase) {
    g_wmap_particle_intensity = 0;
    g_wmap_particle_shade = wmap_fx_param(phase, kSparksShade);
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kSparksBank));
    // Only the state needs clearing, because the update fills in the other motion fields when it
    // starts a spark.
    for (int32_t i = 0; i < sparks_of(burst); ++i) {
        motion(i).state = kFree;
        // Without a bank the slots keep the animation data they already have.
        if (bank != nullptr) {
            g_wmap_actor_animations[burst.first_actor + i].data = bank;
        }
    }
}

void wmap_spark_burst_rise(const WmapSparkBurst &burst) {
    if ((g_wmap_frame_count & 1) != 0) {  // the cap grows on odd frames
        // The cap has no upper limit here; the update's loop over the burst's own records bounds
        // the sparks.
        g_wmap_particle_intensity = wmap_wrap_add(g_wmap_particle_intensity, 1);
    }
    wmap_spark_burst_update(burst);
}

void wmap_spark_burst_fade(const WmapSparkBurst &burst) {
    g_wmap_particle_shade = std::max(wmap_wrap_sub(g_wmap_particle_shade, 1), 0);
    // A cap that climbed well past the number of sparks must first fall below the number in use
    // before it holds back new ones. Running sparks always live out their lifetime.
    if (g_wmap_frame_count % kFallEvery == 0) {
        g_wmap_particle_intensity = std::max(wmap_wrap_sub(g_wmap_particle_intensity, 1), 0);
    }
    wmap_spark_burst_update(burst);
}

void wmap_land_effect_15_draw_models(int32_t color_mask) {
    for (const PlacedModel &p : kModels) {
        void *table = wmap_fx_model_table(p.table);
        if (table == nullptr) {
            continue;
        }
        // The OR lets the mask override the level: mask 0 passes the level through, while mask -1
        // gives -1 at any level.
        wmap_draw_model(table, 0, p.ot, kModelTpage, kModelClut, kModelBlend, color_mask | g_wmap_particle_velocity_range,
                        p.x, p.y, g_wmap_particle_velocity_min);
    }
}

void wmap_land_effect_15_update_sparks() { wmap_spark_burst_update(kBurst); }

void wmap_fx_phase_land_effect_15_models_setup(const WmapFxPhase &phase) {
    // Needs all five parameters; a shorter list carries on from the divisor and level of the phase
    // before.
    if (phase.param_count > kModelsStartLevel) {
        g_wmap_particle_velocity_min = wmap_fx_param(phase, kModelsStartDivisor);
        g_wmap_particle_velocity_range = wmap_fx_param(phase, kModelsStartLevel);
    }
}

void wmap_fx_phase_land_effect_15_models_draw(const WmapFxPhase &phase) {
    if (const int32_t step = wmap_fx_param(phase, kModelsDivisorStep); step != 0) {
        // The floor of 1 keeps a lowered divisor from reaching zero. A step of 0 leaves the value
        // entirely alone, floor included.
        g_wmap_particle_velocity_min = std::max(wmap_wrap_sub(g_wmap_particle_velocity_min, step), 1);
    }
    if (const int32_t step = wmap_fx_param(phase, kModelsLevelStep); step != 0) {
        g_wmap_particle_velocity_range = std::max(wmap_wrap_sub(g_wmap_particle_velocity_range, step), 0);
    }
    wmap_land_effect_15_draw_models(wmap_fx_param(phase, kModelsMask));
}

void wmap_fx_phase_land_effect_15_sparks_setup(const WmapFxPhase &phase) { wmap_spark_burst_start(kBurst, phase); }
void wmap_fx_phase_land_effect_15_sparks_draw(const WmapFxPhase &) { wmap_spark_burst_rise(kBurst); }
void wmap_fx_phase_land_effect_15_sparks_fade_setup(const WmapFxPhase &) {}
void wmap_fx_phase_land_effect_15_sparks_fade_draw(const WmapFxPhase &) { wmap_spark_burst_fade(kBurst); }
