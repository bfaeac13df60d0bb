// The land effects' particle primitives and the effect camera. Products and sums wrap as 32-bit words and
// a 16-bit field keeps the low half, as on the console; ranges are kept inside the 256-record pools and a
// zero divisor or interval skips the particle or the spawn it would divide for.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"

#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/overlay_hooks.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstring>

// The world-map globals the primitives read and write; the unit's bindings hold them.

namespace {

// Size of the motion, actor and animation pools. motion() does not check its index, so every loop
// here runs over a range already cut to 0..256.
constexpr int32_t kPool = 256;
constexpr uint32_t kRtps = 0x180001;
constexpr int16_t kLive = 1;
constexpr int16_t kFree = 0;

// A shift of 3 rather than 6 makes the same radius reach eight times as far, so radii are not
// interchangeable between the two groups.
constexpr int32_t kSystemShift = 3;  // the polar rule's radius shift of the particle system and trails
constexpr int32_t kBurstShift = 6;   // and of the bursts and the spiral
constexpr int32_t kSystemDepth = 4;
constexpr int32_t kBurstDepth = 10;
constexpr int32_t kFallingDepth = 4;
constexpr int32_t kArcNearDepth = 10;  // mode 1: angles 1..2047
constexpr int32_t kArcFarDepth = 12;
constexpr int32_t kArcLandingShadeStep = 8;
constexpr int32_t kFadedOut = 4;  // a fading actor below this shade is gone
constexpr int32_t kTrailShadeLow = 4;
constexpr int32_t kTrailShadeHigh = 252;
constexpr int8_t kSpawnScaleIndex = 15;

// The motion types are different views of one raw record. A range has to be read through the type
// that wrote it, and the assertion keeps a changed type from spilling into the next record.
template <typename Motion>
Motion &motion(int32_t index) {
    static_assert(sizeof(Motion) == sizeof g_wmap_actor_motions[0]);
    return *reinterpret_cast<Motion *>(g_wmap_actor_motions[index]);
}

// Keeps the low 16 bits as a signed value: 40000 becomes -25536.
int16_t low16(int32_t v) {
    return static_cast<int16_t>(v);
}

// z is passed separately because the bursts project at another height than the one stored in the
// motion. The transformation must already be loaded into the GTE.
template <typename Motion>
int32_t project_polar(const Motion &m, int32_t shift, int16_t z) {
    return wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), shift),
                              wmap_polar_offset(m.radius, rsin(m.angle), shift), z);
}

void advance_and_draw(WmapSpriteActor &actor, WmapAnimationSlot &slot, int32_t screen, int32_t texture,
                      int32_t depth) {
    // Stepping comes first, so a restart asked for by spawn_actor takes effect before the sprite
    // is drawn.
    wmap_step_actor_animation(&actor, &slot);
    wmap_draw_actor_sprite(&actor, screen, texture, depth, 0);
}

void draw_pooled(int32_t i, int32_t screen, int32_t texture, int32_t depth) {
    advance_and_draw(g_wmap_sprite_actors[i], g_wmap_actor_animations[i], screen, texture, depth);
}

// A spawned actor restarts its animation at the next advance.
void spawn_actor(WmapSpriteActor &actor, int32_t sequence) {
    actor.resource_index = 0;
    actor.scale_index = kSpawnScaleIndex;
    actor.sequence = low16(sequence);
    actor.previous_sequence = -1;
}

void set_shades(WmapSpriteActor &actor, int32_t target, int32_t shade, int32_t step) {
    actor.target_shade = low16(target);
    actor.shade = low16(shade);
    actor.shade_step = low16(step);
}

// A pool range `first`..`end` - 1 cut to the pools.
struct Range {
    int32_t first;
    int32_t end;
};
// Both ends are cut separately: 250..300 becomes 250..256. An end below its start is left so, and
// the loops then run zero times.
Range in_pool(int32_t first, int32_t end) {
    return {std::clamp(first, 0, kPool), std::clamp(end, 0, kPool)};
}
// Cuts the start first and then counts from it: first -5 with count 10 gives 0..9, not 0..4.
// Limiting the count to the room left avoids adding two unchecked numbers, and a negative count
// gives an empty range.
Range in_pool_counted(int32_t first, int32_t count) {
    const int32_t start = std::clamp(first, 0, kPool);
    return {start, start + std::clamp(count, 0, kPool - start)};
}

// Returns the lowest free index, or -1 when the range is full or empty.
template <typename Motion>
int32_t first_free(Range r) {
    for (int32_t i = r.first; i < r.end; ++i) {
        if (motion<Motion>(i).state == kFree) {
            return i;
        }
    }
    return -1;
}

// True on frames whose count is a multiple of the interval: 4 gives 0, 4, 8. The zero test must
// come first, because the remainder by 0 is undefined.
bool paced(int32_t interval) {
    return interval != 0 && g_wmap_frame_count % interval == 0;
}

// One frame of a particle-system motion; false when a zero arc divisor leaves it unmoved and undrawn.
bool move_system_particle(WmapMotion &m, WmapSpriteActor &actor, uint32_t mode, int32_t peak_shade,
                          const WmapParticleConfig &config, int32_t &depth) {
    // The arc globals change role with the mode: the divisor is a random range in mode 1 and a
    // real divisor in mode 2, while the peak is a rise per frame in mode 1, a height in mode 2 and
    // a divisor in mode 3.
    const int32_t apex = g_wmap_particle_arc_apex_lifetime;
    const auto linear = [&m, &config] {
        m.z = low16(m.z + low16(m.velocity));
        m.radius = wmap_wrap_add(m.radius, config.radial_step);
        m.lifetime = low16(m.lifetime - 1);
        // The test is for exactly 0 after the decrement, so a lifetime of 1 ends here. The caller
        // still draws the particle once, since true is returned.
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    };
    switch (mode) {
    case 0:
    case 4:
        linear();
        break;
    case 1:
        // Mode 1 climbs and spreads while the lifetime is above the apex, then drops straight down
        // with its radius fixed. Each frame takes a fresh random amount, so paths are uneven.
        if (m.lifetime > apex) {
            m.z = low16(m.z + wmap_wrap_add(g_wmap_particle_arc_peak, wmap_rand_in(g_wmap_particle_arc_divisor)));
            m.radius = wmap_wrap_add(m.radius, config.radial_step);
        } else {
            m.z = low16(m.z - wmap_wrap_add(g_wmap_particle_arc_base, wmap_rand_in(g_wmap_particle_fall_range)));
            // On landing the particle stays at height 0 and fades by 8 a step, and the record is
            // freed only once the shade is below 4. The lifetime does not end it in this mode.
            if (m.z < 0) {
                m.z = 0;
                actor.target_shade = 0;
                actor.shade_step = kArcLandingShadeStep;
                if (actor.shade < kFadedOut) {
                    m.state = kFree;
                }
            }
        }
        // The stored angle is compared as it is, not reduced to one turn, so an angle of 5000
        // counts as far.
        depth = m.angle >= 1 && m.angle <= 2047 ? kArcNearDepth : kArcFarDepth;
        m.lifetime = low16(m.lifetime - 1);
        break;
    case 2: {
        if (g_wmap_particle_arc_divisor == 0) {
            return false;
        }
        // A parabola in the lifetime. With base 0, peak 100, divisor 4 and apex 20, lifetime 40
        // gives 100 - 400 / 4 = 0, lifetime 20 gives 100 and lifetime 0 gives 0 again.
        const int32_t from_apex = m.lifetime - apex;
        m.z = low16(wmap_wrap_add(g_wmap_particle_arc_base, g_wmap_particle_arc_peak) -
                    wmap_wrap_mul(from_apex, from_apex) / g_wmap_particle_arc_divisor);
        // The lifetime stops at 0 and the record is not freed, so the particle stays where its arc
        // ended until something else frees it.
        if (m.lifetime != 0) {
            m.lifetime = low16(m.lifetime - 1);
            m.radius = wmap_wrap_add(m.radius, config.radial_step);
        }
        break;
    }
    case 3: {
        if (g_wmap_particle_arc_peak == 0) {
            return false;
        }
        // Height is the squared distance from the apex over the peak setting: apex 20, lifetime 10
        // and peak 5 give 100 / 5 = 20. Lifetime and radius are not stepped in this mode, so the
        // particle moves only if other code changes them.
        const int32_t to_apex = apex - m.lifetime;
        m.z = low16(wmap_wrap_mul(to_apex, to_apex) / g_wmap_particle_arc_peak);
        break;
    }
    case 5:
        // Mode 5 brightens to the peak, then turns its target to 0. Testing the target as well as
        // the shade below keeps a newborn with a low initial shade from being freed while it is
        // still brightening.
        if (actor.shade >= peak_shade) {
            actor.target_shade = 0;
        }
        if (actor.target_shade == 0 && actor.shade < kFadedOut) {
            m.state = kFree;
        }
        linear();
        break;
    case 6:
        // Mode 6 moves nothing itself; it only retires a record whose height has been made
        // negative.
        if (m.z < 0) {
            m.state = kFree;
        }
        break;
    case 7:
        m.z = low16(m.z + low16(m.velocity));
        // This mode borrows lifetime_range as the turn per frame. It counts no lifetime, so only a
        // height below 0 frees the particle.
        m.angle = low16(m.angle + low16(config.lifetime_range));
        m.radius = wmap_wrap_add(m.radius, config.radial_step);
        if (m.z < 0) {
            m.state = kFree;
        }
        break;
    default:
        break;
    }
    return true;
}

// The combined view: the map camera plus the effect offset.
SVECTOR combined_rotation() {
    const SVECTOR &c = g_wmap_camera_rotation;
    const SVECTOR &o = g_wmap_effect_camera_rotation_offset;
    return {low16(c.vx + o.vx), low16(c.vy + o.vy), low16(c.vz + o.vz), 0};
}

VECTOR combined_translation() {
    const VECTOR &c = g_wmap_camera_translation;
    const VECTOR &o = g_wmap_effect_camera_translation_offset;
    return {wmap_wrap_add(c.vx, o.vx), wmap_wrap_add(c.vy, o.vy), wmap_wrap_add(c.vz, o.vz), 0};
}

// Overwrites the GTE's rotation and translation without saving them; a caller that needs the old
// transformation must push it first.
void load(const MATRIX &m) {
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

// Moves `offset` by `step` towards `target`, without stopping on it.
template <typename T>
void ease(T &offset, T target, T step) {
    if (offset != target) {
        offset = static_cast<T>(offset < target ? wmap_wrap_add(offset, step) : wmap_wrap_sub(offset, step));
    }
}

}  // namespace

// Runs one vector through the GTE's perspective transform with whatever rotation and translation
// are loaded. The result packs screen x in the low half and y in the high half, the form the
// sprite drawing takes.
int32_t wmap_project_point(int16_t x, int16_t y, int16_t z) {
    const SVECTOR v = {x, y, z, 0};
    Psrt_GteLdv0(&v);
    Psrt_GteCommand(kRtps);
    int32_t screen = 0;
    Psrt_GteStsxy(&screen);
    return screen;
}

// Scales a 15-bit random value to 0..range - 1: range 1000 with a draw of 16384 gives 500. A range
// of 0 still uses up one draw, so adding, dropping or reordering calls changes every later random
// value.
int32_t wmap_rand_in(int32_t range) {
    return wmap_wrap_mul(kesh_native_rand(), range) >> 15;
}

// Both factors are shifted down before multiplying to keep the product small, at the cost of low
// bits. Radius 10000 at full cosine 4096 gives 1250 × 64 >> 12 = 19 with shift 3, and 156 × 64 >>
// 12 = 2 with shift 6.
int16_t wmap_polar_offset(int32_t radius, int32_t trig, int32_t shift) {
    return low16(wmap_wrap_mul(radius >> shift, trig >> 6) >> 12);
}

// Only the state is cleared. Positions, speeds and lifetimes keep old values, so a spawn has to
// write each field its update reads.
void wmap_reset_actor_motions() {
    for (int32_t i = 0; i < kPool; ++i) {
        motion<WmapMotion>(i).state = kFree;
    }
}

// Moves and draws the live particles, then spawns at most one. Element i of `actors` and
// `animations` goes with motion first_motion + i; the count is cut to the motion pool only, so
// both arrays must hold that many entries.
void wmap_update_particle_system(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t count,
                                 int32_t peak_shade, int32_t initial_shade, int32_t shade_step, uint32_t mode,
                                 WmapParticleConfig *params) {
    const WmapParticleConfig &config = *params;
    const Range motions = in_pool_counted(config.first_motion, count);
    const int32_t n = motions.end - motions.first;
    for (int32_t i = 0; i < n; ++i) {
        WmapMotion &m = motion<WmapMotion>(motions.first + i);
        if (m.state == kFree) {
            continue;
        }
        // Projected before the move, so a particle is drawn where the previous frame left it, and
        // a newborn first appears at its spawn point.
        const int32_t screen = project_polar(m, kSystemShift, m.z);
        int32_t depth = kSystemDepth;
        if (move_system_particle(m, actors[i], mode, peak_shade, config, depth)) {
            advance_and_draw(actors[i], animations[i], screen, config.texture_index, depth);
        }
    }
    // -1 needs its own test, because as an interval it would divide every frame count and spawn on
    // every frame.
    if (config.spawn_interval == -1 || n <= 0 || !paced(config.spawn_interval)) {
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        WmapMotion &m = motion<WmapMotion>(motions.first + j);
        if (m.state != kFree) {
            continue;
        }
        spawn_actor(actors[j], config.sequence);
        set_shades(actors[j], peak_shade, initial_shade, shade_step);
        m.state = kLive;
        m.angle = low16(kesh_native_rand());
        if (config.radius >= 0) {
            m.radius = config.radius;
        } else {
            // A negative radius is a packed pair: bits 16 to 30 hold a base in units of 4, the low
            // 16 bits a random range in units of 32. Base 100 with range 16 gives 400 plus 0..511.
            const int32_t base = (config.radius >> 16) & 0x7FFF;
            const int32_t range = config.radius & 0xFFFF;
            m.radius = wmap_wrap_add(base * 4, wmap_wrap_mul(wmap_wrap_mul(kesh_native_rand(), range), 32) >> 15);
        }
        m.velocity = wmap_wrap_add(config.velocity_min, wmap_rand_in(config.velocity_range));
        m.lifetime = low16(wmap_wrap_add(config.lifetime_min, wmap_rand_in(config.lifetime_range)));
        m.z = 0;
        return;
    }
}

namespace {

constexpr int32_t kSprayRadius = 10000;
constexpr int32_t kSpraySpread = 1000;  // radius gained a frame
constexpr int16_t kSprayShade = 129;
constexpr int32_t kSprayRises = 5;      // 1..5 a frame
constexpr int32_t kSprayLifetime = 24;  // and one more for half the sparks

// The pool index of an actor or slot pointer, or -1 when it lies outside the pool.
template <typename Record, size_t N>
int32_t index_in(const Record *p, Record (&pool)[N]) {
    return p >= pool && p < pool + N ? static_cast<int32_t>(p - pool) : -1;
}

}  // namespace

// Spark k uses motion k from the start of the pool, whatever actor and slot the pointers begin at.
// Other effects must therefore keep off the first `count` motions while a spray runs.
void wmap_update_spark_spray(WmapSpriteActor *actors, WmapAnimationSlot *slots, int32_t count,
                             const WmapSprayLook &look) {
    const int32_t first_actor = index_in(actors, g_wmap_sprite_actors);
    const int32_t first_slot = index_in(slots, g_wmap_actor_animations);
    if (count < 1 || first_actor < 0 || first_slot < 0) {
        return;
    }
    // Cut to the room left behind both pointers, which also keeps the motion index inside its
    // pool.
    count = std::min({count, kPool - first_actor, kPool - first_slot});
    int32_t active = 0;
    for (int32_t k = 0; k < count; ++k) {
        WmapMotion &m = motion<WmapMotion>(k);
        if (m.state == kFree) {
            continue;
        }
        ++active;
        const int32_t screen = project_polar(m, kSystemShift, m.z);
        m.z = low16(m.z + low16(m.velocity));
        m.radius = wmap_wrap_add(m.radius, kSpraySpread);
        advance_and_draw(actors[k], slots[k], screen, look.texture, look.ot);
        m.lifetime = low16(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    }
    const int32_t k = first_free<WmapMotion>({0, count});
    // `active` includes sparks that died in this call. Spawning goes on while it is not above the
    // intensity, so up to intensity + 1 sparks can live, and intensity 0 still allows one.
    if (k < 0 || g_wmap_particle_intensity < active) {
        return;
    }
    spawn_actor(actors[k], look.sequence);
    // Shade and target are equal, so the spark keeps an even brightness for its whole life.
    actors[k].target_shade = actors[k].shade = kSprayShade;
    WmapMotion &m = motion<WmapMotion>(k);
    m.state = kLive;
    m.angle = low16(kesh_native_rand());
    m.radius = kSprayRadius;
    m.velocity = (kesh_native_rand() * kSprayRises >> 15) + 1;
    m.lifetime = low16((kesh_native_rand() >> 14) + kSprayLifetime);
    m.z = 0;
}

// Sprites fly out from the centre while their height is taken as 200 / z with z growing by 1 a
// frame: 200, 100, 66, 50 from z 1 on. `scale` sets the brightness of all of them together.
void wmap_update_radial_burst(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t first, int32_t end,
                              int32_t scale, int32_t velocity_min, int32_t velocity_range, int32_t lifetime_min,
                              int32_t lifetime_range, int32_t initial_z, int32_t frame, int32_t spawn_interval) {
    const Range range = in_pool(first, end);
    int32_t live = 0;
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapMotion &m = motion<WmapMotion>(i);
        if (m.state == kFree) {
            continue;
        }
        ++live;
        // The record is already counted as live but is neither moved, drawn nor aged, so one
        // started at z 0 keeps its place until it is freed from outside.
        if (m.z == 0) {
            continue;
        }
        const int32_t screen = project_polar(m, kBurstShift, low16(200 / m.z));
        m.z = low16(m.z + 1);
        m.radius = wmap_wrap_add(m.radius, m.velocity);
        actors[i].target_shade = 0;
        // Scale 256 gives shade 129 and 128 gives 64. It is written again each frame, which is why
        // the spawn below sets no shades.
        actors[i].shade = low16(wmap_wrap_mul(scale, 129) / 256);
        advance_and_draw(actors[i], animations[i], screen, frame, kBurstDepth);
        m.lifetime = low16(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    }
    if (!paced(spawn_interval)) {
        return;
    }
    const int32_t i = first_free<WmapMotion>(range);
    if (i < 0 || live > g_wmap_particle_intensity) {
        return;
    }
    actors[i].scale_index = kSpawnScaleIndex;
    actors[i].resource_index = 0;
    actors[i].sequence = 1;
    actors[i].previous_sequence = -1;
    WmapMotion &m = motion<WmapMotion>(i);
    m.state = kLive;
    // The shift brings a 15-bit random value down to 0..4095, one full turn.
    m.angle = low16(kesh_native_rand() >> 3);
    m.radius = 0;
    m.velocity = wmap_wrap_add(velocity_min, wmap_rand_in(velocity_range));
    m.z = low16(initial_z);
    m.lifetime = low16(wmap_wrap_add(lifetime_min, wmap_rand_in(lifetime_range)));
}

void wmap_update_flat_radial_burst(int32_t first, int32_t end, int32_t frame, int32_t depth, int32_t velocity_base,
                                   int32_t velocity_divisor, int32_t lifetime_base, int32_t sequence) {
    const Range range = in_pool(first, end);
    int32_t live = 0;
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapMotion &m = motion<WmapMotion>(i);
        if (m.state == kFree) {
            continue;
        }
        ++live;
        const int32_t screen = project_polar(m, kBurstShift, 0);
        m.radius = wmap_wrap_add(m.radius, m.velocity);
        WmapSpriteActor &actor = g_wmap_sprite_actors[i];
        actor.target_shade = actor.shade = low16(g_wmap_particle_shade);
        draw_pooled(i, screen, frame, depth);
        m.lifetime = low16(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    }
    if (velocity_divisor == 0) {
        return;
    }
    // Fills as many free records as the intensity allows in one call, up to intensity + 1 live,
    // unlike the other burst, which adds one at a time.
    for (int32_t i = range.first; i < range.end && live <= g_wmap_particle_intensity; ++i) {
        WmapMotion &m = motion<WmapMotion>(i);
        if (m.state != kFree) {
            continue;
        }
        spawn_actor(g_wmap_sprite_actors[i], sequence);
        // One draw feeds angle, speed and lifetime, so with a positive divisor speed rises with
        // the angle. A draw of 100 with divisor 50 gives angle 12, base speed + 2 and base
        // lifetime + 36.
        const int32_t r = kesh_native_rand();
        m.state = kLive;
        m.angle = low16(r >> 3);
        m.radius = 0;
        m.velocity = wmap_wrap_add(velocity_base, r / velocity_divisor);
        m.lifetime = low16(wmap_wrap_add(lifetime_base, r & 0x3C));
        ++live;
    }
}

void wmap_update_falling_particles(int32_t first, int32_t end, int32_t spawn_interval, int32_t scale_override,
                                   int32_t velocity_min, int32_t velocity_range, int32_t initial_z, int32_t frame,
                                   int32_t x_min, int32_t x_range, int32_t y_min, int32_t y_range, int32_t fade_z,
                                   int32_t initial_scale_target, int32_t initial_scale, int32_t scale_step,
                                   int32_t group) {
    if (group < 0 || group >= int32_t(std::size(g_wmap_falling_spawn_timers))) {
        return;
    }
    int32_t &timer = g_wmap_falling_spawn_timers[group];
    int32_t &spawns = g_wmap_falling_spawn_counts[group];
    // The timer belongs to the group and falls once a call, so two calls for the same group in one
    // frame would count it down twice.
    timer = wmap_wrap_sub(timer, 1);
    const Range range = in_pool(first, end);
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapFallingMotion &m = motion<WmapFallingMotion>(i);
        WmapSpriteActor &actor = g_wmap_sprite_actors[i];
        if (m.state != kFree) {
            if (scale_override != -1) {
                actor.shade = actor.target_shade = low16(scale_override);
            }
            draw_pooled(i, wmap_project_point(m.x, m.y, m.z), frame, kFallingDepth);
            m.z = low16(m.z - m.velocity.fall);
            if (m.z < fade_z) {
                actor.target_shade = 0;
            }
            if (m.z < 0) {
                m.z = 0;
            }
            // Shade 4 itself already counts as gone here, while the particle system waits for a
            // shade below 4.
            if (actor.target_shade == 0 && actor.shade <= kFadedOut) {
                m.state = kFree;
            }
        } else if (timer == 0 && spawns != 0) {
            // With a count above 1 the timer stays at 0, so further free records spawn in this
            // same pass: a count of 3 drops three at once and is then left at 1, giving one per
            // interval. A count of 0 stops spawning.
            if (spawns == 1) {
                timer = spawn_interval;
            } else {
                --spawns;
            }
            m.state = kLive;
            m.z = low16(initial_z);
            m.x = low16(wmap_wrap_add(x_min, wmap_rand_in(x_range)));
            m.y = low16(wmap_wrap_add(y_min, wmap_rand_in(y_range)));
            const int32_t velocity = wmap_wrap_add(velocity_min, wmap_rand_in(velocity_range));
            // The 32-bit sum is split into the record's two halves; only the low one is used as
            // the fall per frame.
            m.velocity = {low16(velocity), low16(velocity >> 16)};
            // The sequence and animation are not touched, so the actors must have been set up
            // before the first spawn.
            set_shades(actor, initial_scale_target, initial_scale, scale_step);
        }
    }
    // Reached when a spawn was due but too few records were free, or spawning is off. Without the
    // restart the timer would run below 0 and the next spawn would not come due.
    if (timer == 0) {
        timer = spawn_interval;
    }
}

void wmap_update_spiral_particles(int32_t first, int32_t end, int32_t frame, int32_t z_step, int32_t depth) {
    const Range range = in_pool(first, end);
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapMotion &m = motion<WmapMotion>(i);
        if (m.state == kFree) {
            continue;
        }
        const int32_t screen = project_polar(m, kBurstShift, m.z);
        m.z = low16(m.z + z_step);
        m.radius = wmap_wrap_add(m.radius, m.velocity);
        // The mask keeps the angle in 0..4095, which the depth test on the next line relies on.
        m.angle = low16((m.angle + low16(m.angular_velocity)) & 0xFFF);
        // Angles 1025..3071 are the half turn where the cosine is negative; those sprites go two
        // entries deeper and the rest two nearer, so the spiral passes behind and in front of its
        // middle.
        draw_pooled(i, screen, frame, m.angle >= 1025 && m.angle <= 3071 ? depth + 2 : depth - 2);
        m.lifetime = low16(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = kFree;
        }
    }
}

void wmap_update_bouncing_particles(int32_t first, int32_t end, WmapMovingPoint *point_data, int32_t point_count,
                                    int32_t frame, int32_t depth) {
    // The box sits in the entry after the range: a box outside the caller's points moves nothing.
    if (point_data == nullptr || end < 0 || end >= point_count) {
        return;
    }
    const Range range = in_pool(first, end);
    const WmapMovingPoint &box = point_data[end];
    // The point is not pulled back to the wall: with a high side of 100, 98 moving by 5 goes to
    // 103, turns and is at 98 next frame. A point starting more than one step outside would turn
    // back every frame, so points must begin inside the box.
    const auto bounce = [](int16_t &position, int16_t &velocity, int16_t low, int16_t high) {
        position = low16(position + velocity);
        if (position < low || position > high) {
            velocity = low16(-velocity);
        }
    };
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapMovingPoint &p = point_data[i];
        draw_pooled(i, wmap_project_point(p.position.vx, p.position.vy, p.position.vz), frame, depth);
        bounce(p.position.vx, p.velocity.vx, box.position.vx, box.velocity.vx);
        bounce(p.position.vy, p.velocity.vy, box.position.vy, box.velocity.vy);
        bounce(p.position.vz, p.velocity.vz, box.position.vz, box.velocity.vz);
    }
}

// Records come in groups: a head, then the slots for its copies. The heads move and may drop a
// copy, then heads and copies are drawn from their stored screen positions.
void wmap_update_particle_trails(int32_t first, int32_t count, WmapTrailConfig *config, int32_t expire_by_shade) {
    WmapTrailConfig &c = *config;
    const Range range = in_pool_counted(first, count);
    c.spawn_timer = wmap_wrap_sub(c.spawn_timer, 1);
    // An interval of -1 stops copying even on the frame when the timer runs out.
    const bool copying = c.spawn_timer == 0 && c.spawn_interval != -1;
    for (int32_t h = range.first; h < range.end; h += kWmapTrailGroup) {
        WmapTrailMotion &head = motion<WmapTrailMotion>(h);
        const int32_t screen = project_polar(head, kSystemShift, head.z);
        head.radius = wmap_wrap_sub(head.radius, c.radial_step);
        head.angle = low16(head.angle + c.angle_step);
        // Must be stored before the record is copied below: the copy is drawn from this value and
        // never projected again, which is what leaves it standing while the head moves on.
        head.screen_position = screen;
        // A copy only goes to a record of the range: a short last group keeps its copies inside it.
        const int64_t to = int64_t{h} + c.next_slot;
        if (!copying || to <= h || to >= range.end) {
            continue;
        }
        const auto t = static_cast<int32_t>(to);
        g_wmap_sprite_actors[t] = g_wmap_sprite_actors[h];
        g_wmap_actor_animations[t] = g_wmap_actor_animations[h];
        std::memcpy(g_wmap_actor_motions[t], g_wmap_actor_motions[h], sizeof g_wmap_actor_motions[t]);
        g_wmap_sprite_actors[t].shade_step = c.shade_step;
        g_wmap_sprite_actors[t].target_shade = c.target_shade;
        if (expire_by_shade == 0) {
            g_wmap_sprite_actors[t].sequence = 1;
        }
    }
    if (c.spawn_timer == 0) {
        c.spawn_timer = c.spawn_interval;
        // Slots run from 1 to the group size minus 1 and start again at 1, skipping 0, the head's
        // own record. The oldest copy is thus the next to be replaced.
        c.next_slot = c.next_slot + 1 == kWmapTrailGroup ? 1 : c.next_slot + 1;
    }
    for (int32_t i = range.first; i < range.end; ++i) {
        WmapTrailMotion &m = motion<WmapTrailMotion>(i);
        if (m.state == kFree) {
            continue;
        }
        draw_pooled(i, m.screen_position, c.texture_index, c.depth);
        const int16_t shade = g_wmap_sprite_actors[i].shade;
        // Applies to heads too. A freed head still moves and copies, but its copies carry the free
        // state and are not drawn.
        if (expire_by_shade != 0 && (shade < kTrailShadeLow || shade > kTrailShadeHigh)) {
            m.state = kFree;
        }
    }
}

// Adds one particle a call until the range is full, then only draws. Nothing here moves or frees
// them, so the cloud changes only through the transformation loaded beforehand and the actors' own
// animation.
void wmap_update_box_particles(WmapBoxParticleConfig *config) {
    const WmapBoxParticleConfig &c = *config;
    if (c.count <= 0) {
        return;
    }
    // The count and first record may be words another record of the parameter block also uses.
    const Range range = in_pool_counted(c.first, c.count);
    if (const int32_t i = first_free<WmapBoxParticleMotion>(range); i >= 0) {
        WmapBoxParticleMotion &m = motion<WmapBoxParticleMotion>(i);
        m.state = kLive;
        m.x = low16(wmap_wrap_add(c.x_min, wmap_rand_in(c.x_range)));
        m.y = low16(wmap_wrap_add(c.y_min, wmap_rand_in(c.y_range)));
        m.z = low16(wmap_wrap_add(c.z_min, wmap_rand_in(c.z_range)));
        spawn_actor(g_wmap_sprite_actors[i], c.sequence);
        set_shades(g_wmap_sprite_actors[i], c.target_shade, c.shade, c.shade_step);
    }
    for (int32_t i = range.first; i < range.end; ++i) {
        const WmapBoxParticleMotion &m = motion<WmapBoxParticleMotion>(i);
        if (m.state != kFree) {
            draw_pooled(i, wmap_project_point(m.x, m.y, m.z), c.texture_index, c.depth);
        }
    }
}

void wmap_set_effect_camera_transform() {
    const SVECTOR rotation = combined_rotation();
    VECTOR translation = combined_translation();
    RotMatrix(&rotation, &g_wmap_effect_camera_matrix);
    TransMatrix(&g_wmap_effect_camera_matrix, &translation);
    load(g_wmap_effect_camera_matrix);
}

// Turns the model within the combined view and loads the result into the GTE, leaving
// g_wmap_effect_camera_matrix alone.
void wmap_set_effect_model_transform(VECTOR *translation, SVECTOR *rotation) {
    const SVECTOR view = combined_rotation();
    VECTOR combined = combined_translation();
    MATRIX base = {};
    RotMatrix(&view, &base);
    TransMatrix(&base, translation);
    load(base);
    MATRIX model = {};
    VECTOR zero = {};
    RotMatrix(rotation, &model);
    TransMatrix(&model, &zero);
    kesh_native_wmap_CompMatrix(&base, &model, &model);
    // Replaces the translation left by the composition, so only its rotation is kept and the model
    // stands at the combined camera translation.
    TransMatrix(&model, &combined);
    load(model);
}

// One frame of the effect camera. The view is loaded before the offsets are eased, so a step shows
// on the next call. It returns the active flag while that is set, and 0 once the move has been
// wound up.
int32_t wmap_run_effect_camera_move(int32_t) {
    wmap_set_effect_camera_transform();
    wmap_project_focus_cell();
    int32_t focus = 0;
    // Read straight after the focus cell is projected, because any later projection would replace
    // the GTE's screen result.
    Psrt_GteStsxy(&focus);
    SVECTOR &ro = g_wmap_effect_camera_rotation_offset;
    const SVECTOR &rt = g_wmap_effect_camera_rotation_target;
    const SVECTOR &rs = g_wmap_effect_camera_rotation_step;
    ease(ro.vx, rt.vx, rs.vx);
    ease(ro.vy, rt.vy, rs.vy);
    ease(ro.vz, rt.vz, rs.vz);
    VECTOR &to = g_wmap_effect_camera_translation_offset;
    // Only x and y are eased; the z offset keeps its value until the move ends.
    ease(to.vx, g_wmap_effect_camera_translation_target.vx, g_wmap_effect_camera_translation_step.vx);
    ease(to.vy, g_wmap_effect_camera_translation_target.vy, g_wmap_effect_camera_translation_step.vy);
    if (g_wmap_effect_camera_move_active != 0) {
        g_wmap_focus_screen_position = focus;
        return g_wmap_effect_camera_move_active;
    }
    // The flag is cleared elsewhere. Offsets and targets are zeroed together; a target left behind
    // would make the next call ease away from the map camera again.
    g_wmap_effect_camera_rotation_offset = g_wmap_effect_camera_rotation_target = {};
    g_wmap_effect_camera_translation_offset = g_wmap_effect_camera_translation_target = {};
    wmap_reset_focus_screen_position();
    return 0;
}
