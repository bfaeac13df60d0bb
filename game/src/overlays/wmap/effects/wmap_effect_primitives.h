#pragma once
// The land effects' particle primitives and the effect camera. Their motion records are declared with the
// primitives that move them; the world-map unit only hands out a pointer to one.

#include <cstddef>
#include <cstdint>

struct WmapMotion;
struct WmapSpriteActor;
struct WmapAnimationSlot;
struct VECTOR;
struct SVECTOR;

// A particle system's settings, as the land effects keep them in the effect parameter block.
struct WmapParticleConfig {
    int32_t unused_00;
    int32_t velocity_min;
    int32_t velocity_range;
    int32_t lifetime_min;
    int32_t lifetime_range;
    int32_t spawn_interval;
    int32_t radial_step;
    int32_t first_motion;
    int32_t texture_index;
    int32_t sequence;
    int32_t radius;
};

static_assert(sizeof(WmapParticleConfig) == 44 && offsetof(WmapParticleConfig, radius) == 40);

// Stops every actor motion (state 0).
void wmap_reset_actor_motions();
void wmap_update_particle_system(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t count,
                                 int32_t peak_shade, int32_t initial_shade, int32_t shade_step, uint32_t mode,
                                 WmapParticleConfig *params);
// The model's transform through the effect camera.
void wmap_set_effect_model_transform(VECTOR *translation, SVECTOR *rotation);
