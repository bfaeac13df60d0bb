#pragma once
// Land effect 15's own drawing: nine models at fixed offsets whose depth divisor falls before they dim, and a
// burst of sparks flying outwards in random directions, which land effect 18 plays with numbers of its own.
// Its phases name them; the rest of the effect is data (wmap_land_effect_15.fx) played by the effects' engine.

#include <cstdint>

struct WmapFxPhase;

// A spark burst: spark i uses motion i and sprite actor and animation slot first_actor + i. Its cap and
// shade are g_wmap_particle_intensity and g_wmap_particle_shade.
struct WmapSparkBurst {
    int32_t count;
    int32_t first_actor;
    int32_t texture;
    int32_t ot;
    int32_t lifetime;  // a new spark lives (r AND 60) + lifetime frames
};

// One frame of a burst: every spark in use flies on, is drawn at the burst's shade and ages; then sparks
// start in the free records, in order, while no more are in use than the cap (those that left use this
// frame still count), so up to cap + 1 are in use.
void wmap_spark_burst_update(const WmapSparkBurst &burst);
// The work of a burst's phase kinds, for the members that play one: the start (parameters SHADE BANK: no
// spark in use, the cap 0, the shade SHADE, the slots given the bank), a frame of its first phase (the cap
// grows by 1 on odd frames) and of its second (the shade falls by 1 a frame and the cap by 1 every fourth,
// neither below 0).
void wmap_spark_burst_start(const WmapSparkBurst &burst, const WmapFxPhase &phase);
void wmap_spark_burst_rise(const WmapSparkBurst &burst);
void wmap_spark_burst_fade(const WmapSparkBurst &burst);

// The nine models, each drawn with the colour scale `color_mask` OR g_wmap_particle_velocity_range and the
// depth divisor g_wmap_particle_velocity_min.
void wmap_land_effect_15_draw_models(int32_t color_mask);
// One frame of the member's burst: 8 sparks from actor 104.
void wmap_land_effect_15_update_sparks();

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_15_models       MASK DIVISOR_STEP LEVEL_STEP [START_DIVISOR START_LEVEL]: the nine models with
//                               `color_mask` MASK, the divisor (g_wmap_particle_velocity_min) lowered by
//                               DIVISOR_STEP to no less than 1 and the level (g_wmap_particle_velocity_range) by
//                               LEVEL_STEP to no less than 0 before each drawing; the start values set them
//                               first
//   land_effect_15_sparks       SHADE BANK: the burst started, in its first phase
//   land_effect_15_sparks_fade  (none): its second phase
void wmap_fx_phase_land_effect_15_models_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_15_models_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_15_sparks_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_15_sparks_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_15_sparks_fade_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_15_sparks_fade_draw(const WmapFxPhase &phase);
