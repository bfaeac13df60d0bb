#pragma once
// Land effect 10's own drawing: the ring of sprites that spiral inwards, and the shower of sparks that fall
// with light trails and leave a small sprite where they land. The land events that shower sparks the same
// way call the spark routine with a configuration of their own. Its phases name them; the rest of the effect
// is data (wmap_land_effect_10.fx) played by the effects' engine.

#include "psrt/geometry_types.h"

#include <cstddef>
#include <cstdint>

// A falling spark, in the caller's memory (an array indexed like the pools): position and velocity in 1/16
// units, the velocity added to the position each move.
struct WmapSparkParticle {
    SVECTOR position;
    SVECTOR velocity;
};
static_assert(sizeof(WmapSparkParticle) == 16 && offsetof(WmapSparkParticle, velocity) == 8);

// The spark routine's view of a motion record.
struct WmapSparkSlot {
    int16_t state;  // 0 free, 1 falling, 2 landed
    uint8_t unused_02[10];
    int16_t timer;  // frames left for the landed sprite
    int16_t unused_0e;
    int32_t screen_xy;  // where the spark landed, x in the low and y in the high 16 bits
};
static_assert(sizeof(WmapSparkSlot) == 20 && offsetof(WmapSparkSlot, timer) == 12 &&
              offsetof(WmapSparkSlot, screen_xy) == 16);

// A shower's configuration, twelve words in the effect parameter block.
struct WmapSparkConfig {
    int32_t period;        // sparks start on frames whose count is a multiple of it; below 1 none start
    int32_t ot_index;      // ordering-table entry of the trails and the landed sprites
    int32_t spread_base;   // start x and y: spread_base plus a random share of spread_range
    int32_t spread_range;
    int32_t start_z;
    int32_t trail_length;  // in moves
    int32_t velocity_x;
    int32_t velocity_y;
    int32_t velocity_z;
    int32_t fade_frames;   // frames the landed sprite shows after its first, and its fade divisor
    int32_t sprite_id;     // the landed sprite's texture entry; -1 lands without one
    int32_t sprite_field_0E;  // the landed sprite's sequence
};
static_assert(sizeof(WmapSparkConfig) == 48 && offsetof(WmapSparkConfig, sprite_field_0E) == 44);

// Sparks the particle memory holds room for.
inline constexpr int32_t kWmapSparkElements = 150;

// One frame of the shower on sparks `first` .. `end` - 1: spark j is particles[j], motion j (as a
// WmapSparkSlot), sprite actor j and animation slot j. Up to 3 sparks start in the lowest free records;
// every falling spark draws its trail (a gouraud line from its head to `trail_length` moves behind, while
// the frame's packet budget lasts) and moves; one that falls below z 0 lands and shows its sprite. The range
// is cut to kWmapSparkElements, to the pools and to what the memory at `particles` holds; particles outside
// the map's memory, or no configuration, draw nothing.
void wmap_land_effect_10_update_falling_sparks(int32_t first, int32_t end, WmapSparkParticle *particles,
                                               WmapSparkConfig *config);

struct WmapFxPhase;

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_10_spiral       FIRST COUNT BANK TEXTURE OT: COUNT sprites from FIRST, one started a frame at
//                               a random angle, spiralling inwards until they are gone; g_wmap_particle_velocity_min
//                               is borrowed as the count started. The phase ends on the first frame that finds
//                               none of them live.
//   land_effect_10_sparks_start FIRST END PACK ELEMENT PAGE DEPTH BANK [FIELD VALUE]...: frees motions FIRST..END-1
//                               and gives their slots the bank, writes the named fields (0-11, in the order of
//                               WmapSparkConfig) of the configuration at word ELEMENT of the parameter block,
//                               then each frame the shower on the memory that model table PACK addresses,
//                               followed by the texture page PAGE at ordering entry DEPTH
//   land_effect_10_sparks       FIRST END PACK ELEMENT PAGE DEPTH [FIELD VALUE]...: a later phase of the shower,
//                               writing the named fields first
void wmap_fx_phase_land_effect_10_spiral_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_10_spiral_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_10_sparks_start_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_10_sparks_start_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_10_sparks_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_10_sparks_draw(const WmapFxPhase &phase);
