// Land effect 25's own drawing and the phase kinds that call it. Sums wrap as 32-bit words and a 16-bit
// field keeps the low half, as on the console; every record lies inside the map's 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_25.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "src/core/random.h"

#include <algorithm>


namespace {

constexpr int32_t kPool = 256;
constexpr int32_t kAngleMask = 4095;
constexpr int32_t kRandomShift = 15;  // a random value is 0 .. 32767
constexpr int32_t kRingTarget = 255;
constexpr int32_t kRingShade = 1;
constexpr int32_t kRingShadeStep = 0;
constexpr int16_t kLive = 1;

// block_particles_start's parameters that this kind reads, and the ring's after them.
enum : uint32_t { kActors, kCount, kPeak, kInitial, kStep, kMode, kElement, kIntensity, kBank };
constexpr uint32_t kFirstMotion = kBank + 7;  // the configuration's first_motion
enum : uint32_t { kSequence = kBank + 11, kZBase, kZSpan, kRingRadius };
constexpr uint32_t kReleaseShadeStep = 7;

int32_t param(const WmapFxPhase &phase, uint32_t i) { return wmap_fx_param(phase, i); }

// The records of the system: actors and slots from ACTORS, motions from the first motion, as many of
// COUNT as lie in the pools for both.
int32_t ring_count(int32_t actors, int32_t motions, int32_t count) {
    if (actors < 0 || actors >= kPool || motions < 0 || motions >= kPool) {
        return 0;
    }
    return std::clamp(count, 0, kPool - std::max(actors, motions));
}

}  // namespace

void wmap_fx_phase_land_effect_25_ring_setup(const WmapFxPhase &phase) {
    wmap_fx_phase_block_particles_start_setup(phase);
    uint8_t *data = wmap_fx_bank(param(phase, kBank));
    const int32_t actors = param(phase, kActors);
    const int32_t motions = param(phase, kFirstMotion);
    const int32_t count = ring_count(actors, motions, param(phase, kCount));
    if (data == nullptr) {
        return;
    }
    for (int32_t k = 0; k < count; ++k) {
        wmap_fx_set_up_actor(actors + k, data, param(phase, kSequence), kRingTarget, kRingShade, kRingShadeStep);
        auto &m = *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[motions + k]);
        m.state = kLive;
        m.angle = static_cast<int16_t>(kesh_native_rand() & kAngleMask);
        m.radius = param(phase, kRingRadius);
        // An arithmetic shift: 0 only for a random 0, then -1 up to 16384 and -2 above.
        m.velocity = (-2 * kesh_native_rand()) >> kRandomShift;
        const int64_t spread = (int64_t{kesh_native_rand()} * param(phase, kZSpan)) >> kRandomShift;
        m.z = static_cast<int16_t>(wmap_wrap_add(static_cast<int32_t>(spread), param(phase, kZBase)));
    }
}
void wmap_fx_phase_land_effect_25_ring_draw(const WmapFxPhase &phase) { wmap_fx_phase_block_particles_draw(phase); }

void wmap_fx_phase_land_effect_25_ring_release_setup(const WmapFxPhase &phase) {
    const int32_t actors = param(phase, kActors);
    const int32_t count = ring_count(actors, actors, param(phase, kCount));
    for (int32_t k = 0; k < count; ++k) {
        g_wmap_sprite_actors[actors + k].shade_step = static_cast<int16_t>(param(phase, kReleaseShadeStep));
    }
}
void wmap_fx_phase_land_effect_25_ring_release_draw(const WmapFxPhase &phase) {
    wmap_fx_phase_block_particles_draw(phase);
}
