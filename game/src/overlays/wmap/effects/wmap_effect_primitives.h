#pragma once
// The land effects' particle primitives and the effect camera. Each primitive moves a range of particles
// by one frame, spawns by its own rule, projects each live particle with the current transformation and
// draws its sprite. A particle is the sprite actor, the animation slot and the motion record with the
// same index in the map's three pools of 256; nothing is allocated.

#include "psrt/geometry_types.h"

#include <cstddef>
#include <cstdint>

struct WmapSpriteActor;
struct WmapAnimationSlot;

// The motion records, 20 bytes each, read through four layouts; `state` 0 is a free record.
struct WmapMotion {
    int16_t state;
    int16_t angle;  // 4096 a turn
    int32_t velocity;
    int32_t radius;
    int16_t lifetime;  // frames left
    int16_t z;
    int32_t angular_velocity;  // only its low 16 bits turn the particle
};
static_assert(sizeof(WmapMotion) == 20 && offsetof(WmapMotion, lifetime) == 12);

struct WmapTrailMotion {
    int16_t state;
    int16_t angle;
    int32_t velocity;
    int32_t radius;
    int16_t lifetime;
    int16_t z;
    int32_t screen_position;  // x in the low, y in the high 16 bits
};
static_assert(sizeof(WmapTrailMotion) == 20 && offsetof(WmapTrailMotion, screen_position) == 16);

// The fall per frame is the low half of a 32-bit velocity.
struct WmapFallingVelocity {
    int16_t fall;
    int16_t high;
};

struct WmapFallingMotion {
    int16_t state;
    WmapFallingVelocity velocity;
    int16_t z;
    int16_t x;
    int16_t y;
    uint8_t unused_0c[8];
};
static_assert(sizeof(WmapFallingMotion) == 20 && offsetof(WmapFallingMotion, y) == 10);

struct WmapBoxParticleMotion {
    int16_t state;
    int16_t y;
    int16_t x;
    int16_t z;
    uint8_t unused_08[12];
};
static_assert(sizeof(WmapBoxParticleMotion) == 20 && offsetof(WmapBoxParticleMotion, z) == 6);

// A bouncing point, in the caller's own array; the entry after the range holds the box (low corner in
// `position`, high corner in `velocity`).
struct WmapMovingPoint {
    SVECTOR position;
    SVECTOR velocity;
};
static_assert(sizeof(WmapMovingPoint) == 16);

// A particle system's settings, as the land effects keep them in the effect parameter block.
struct WmapParticleConfig {
    int32_t unused_00;
    int32_t velocity_min;
    int32_t velocity_range;
    int32_t lifetime_min;
    int32_t lifetime_range;
    int32_t spawn_interval;  // -1 never spawns
    int32_t radial_step;
    int32_t first_motion;
    int32_t texture_index;
    int32_t sequence;
    int32_t radius;  // negative: base in bits 16-30 (times 4) and a random range in the low 16 bits
};

static_assert(sizeof(WmapParticleConfig) == 44 && offsetof(WmapParticleConfig, radius) == 40);

struct WmapTrailConfig {
    int32_t spawn_interval;  // -1 never copies
    int32_t next_slot;       // 1..14: where the head's next copy goes within its group of 15
    int32_t spawn_timer;
    int32_t initial_angle;
    int32_t radial_step;
    int16_t angle_step;
    int16_t shade_step;
    int16_t target_shade;
    int32_t depth;
    int32_t texture_index;
};
static_assert(sizeof(WmapTrailConfig) == 36 && offsetof(WmapTrailConfig, depth) == 28);

struct WmapBoxParticleConfig {
    int32_t count;
    int32_t first;
    int16_t x_min;
    int32_t x_range;
    int16_t y_min;
    int32_t y_range;
    int16_t z_min;
    int32_t z_range;
    int16_t target_shade;
    int16_t shade;
    int16_t shade_step;
    int32_t depth;
    int32_t texture_index;
    int16_t sequence;
};
static_assert(sizeof(WmapBoxParticleConfig) == 52 && offsetof(WmapBoxParticleConfig, depth) == 40);

// The screen position of one point through the current rotation and translation: x in the low, y in the
// high 16 bits.
int32_t wmap_project_point(int16_t x, int16_t y, int16_t z);
// rand(range): one fresh value of the shared generator scaled into the range, (r × range) >> 15.
int32_t wmap_rand_in(int32_t range);
// The 16-bit offset of a polar position: ((radius >> shift) × (trig(angle) >> 6)) >> 12.
int16_t wmap_polar_offset(int32_t radius, int32_t trig, int32_t shift);

// Stops every actor motion (state 0).
void wmap_reset_actor_motions();
// The caller's actor i and slot i with motion `first_motion` + i, for i below `count`; `mode` 0..7 says how
// a particle moves and dies. At most one particle spawns a call, drawn from the next call on.
void wmap_update_particle_system(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t count,
                                 int32_t peak_shade, int32_t initial_shade, int32_t shade_step, uint32_t mode,
                                 WmapParticleConfig *params);
// Particles flying out from the centre and dimming, the caller's actors and slots with the motions of the
// same indexes `first`..`end` - 1; live particles stay at most one above `g_wmap_particle_intensity`.
void wmap_update_radial_burst(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t first, int32_t end,
                              int32_t scale, int32_t velocity_min, int32_t velocity_range, int32_t lifetime_min,
                              int32_t lifetime_range, int32_t initial_z, int32_t frame, int32_t spawn_interval);
// The same in the plane and without a fade, filling free records every frame.
void wmap_update_flat_radial_burst(int32_t first, int32_t end, int32_t frame, int32_t depth, int32_t velocity_base,
                                   int32_t velocity_divisor, int32_t lifetime_base, int32_t sequence);
// Particles falling from `initial_z`, spawned in bursts paced by the group's timer and count (group 0..3).
void wmap_update_falling_particles(int32_t first, int32_t end, int32_t spawn_interval, int32_t scale_override,
                                   int32_t velocity_min, int32_t velocity_range, int32_t initial_z, int32_t frame,
                                   int32_t x_min, int32_t x_range, int32_t y_min, int32_t y_range, int32_t fade_z,
                                   int32_t initial_scale_target, int32_t initial_scale, int32_t scale_step,
                                   int32_t group);
// Particles the effect set up, turning and climbing; the far half of the turn draws behind `depth`.
void wmap_update_spiral_particles(int32_t first, int32_t end, int32_t frame, int32_t z_step, int32_t depth);
// Every point of the range, moved and bounced off the box in `point_data[end]`; `point_count` is the number
// of points the caller's array holds, and nothing moves when the box is not one of them.
void wmap_update_bouncing_particles(int32_t first, int32_t end, WmapMovingPoint *point_data, int32_t point_count,
                                    int32_t frame, int32_t depth);
// The records of one trail: its head and the copies it leaves behind it.
inline constexpr int32_t kWmapTrailGroup = 15;
// Heads every 15 records from `first`, each leaving copies of itself in the 14 records behind it.
void wmap_update_particle_trails(int32_t first, int32_t count, WmapTrailConfig *config, int32_t expire_by_shade);
// How a spark spray's sparks look: the sprite sequence they are born playing, their texture entry and
// their ordering-table entry.
struct WmapSprayLook {
    int16_t sequence;
    int32_t texture;
    int32_t ot;
};
// One frame of a spark spray: spark k is actor and slot k of the given ranges (which must lie in the
// pools) and motion k of the pool. Every live spark flies out, rises, is drawn and ages; then at most one
// spark is born, in the lowest free record, unless more are alive than g_wmap_particle_intensity allows.
// A spark lives 24 or 25 frames.
void wmap_update_spark_spray(WmapSpriteActor *actors, WmapAnimationSlot *slots, int32_t count,
                             const WmapSprayLook &look);
// One particle a call at a random place in the box, until the range is full; the effect frees them.
void wmap_update_box_particles(WmapBoxParticleConfig *config);

// The map camera plus the effect offset, made the current rotation and translation.
void wmap_set_effect_camera_transform();
// The model's transform through the effect camera: camera-and-offset rotation times the model's rotation,
// translated by the camera translation plus the offset (`translation` does not reach the result).
void wmap_set_effect_model_transform(VECTOR *translation, SVECTOR *rotation);
// The callback that eases the effect camera's offset towards its target once a frame and keeps the focus
// point's screen position; it ends, putting the camera back, once `g_wmap_effect_camera_move_active` is 0.
int32_t wmap_run_effect_camera_move(int32_t initialize);
