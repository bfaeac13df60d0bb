// The own drawing of the scene of map event 27: the inward sprite motion that its seven
// orbiters and its two emitters' particles share, and the phase kinds that run them. Sums and products wrap
// as 32-bit words and a 16-bit field keeps the low half, as on the console. An emitter's record lies in the
// shared parameter block, which other code leaves as it likes, so its index range is cut to the pools.
#include "game/src/overlays/wmap/effects/wmap_inward_sprites.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/libgte.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstring>


namespace {

constexpr int32_t kPool = 256;
constexpr int32_t kTrigShift = 5;      // the inward motion's cosine and sine, cut before the product
constexpr int32_t kProductShift = 12;  // and the product brought back to the plane's units
constexpr int32_t kInwardOt = 8;
constexpr int32_t kStopRadius = 1401;  // a sprite moves in while its radius is at least this
constexpr int16_t kFadeFrom = 5;       // then fades out while its shade is at least this
constexpr int32_t kAngleMask = 0xFFF;
constexpr int16_t kLive = 1;
constexpr int16_t kFree = 0;
constexpr int8_t kParticleScaleIndex = 15;
constexpr int16_t kParticleSequence = 2;
// The particles below record 120 are emitter a's and draw its texture; emitter b's from there draw its own.
constexpr int32_t kSecondEmitterFirst = 120;
constexpr int32_t kFirstEmitterTexture = 22;
constexpr int32_t kSecondEmitterTexture = 25;
constexpr int32_t kEmitterWords = sizeof(WmapEffectEmitter) / sizeof(int32_t);

int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

WmapMotion &motion(int32_t i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

bool in_pool(int32_t i) { return i >= 0 && i < kPool; }

// The inward sprite motion of record i: drawn at its polar point through the transformation in force, then
// it waits out its lifetime, moves in toward the centre, fades out and at last stops.
void move_inward(int32_t i, int32_t texture) {
    WmapMotion &m = motion(i);
    const int16_t x = low16(wmap_wrap_mul(m.radius, rcos(m.angle) >> kTrigShift) >> kProductShift);
    const int16_t y = low16(wmap_wrap_mul(m.radius, rsin(m.angle) >> kTrigShift) >> kProductShift);
    wmap_fx_draw_actor(i, wmap_project_point(x, y, m.z), texture, kInwardOt);
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    if (m.lifetime != 0) {
        m.lifetime = low16(m.lifetime - 1);
    } else if (m.radius >= kStopRadius) {
        m.radius = wmap_wrap_sub(m.radius, m.velocity);
    } else if (a.shade >= kFadeFrom) {
        a.target_shade = 0;
    } else {
        m.state = kFree;
    }
}

// The emitter's record at word `element` of the parameter block, or null where the block does not hold it.
WmapEffectEmitter *emitter_at(int32_t element) {
    int32_t *words = wmap_fx_block_words(element, kEmitterWords);
    return reinterpret_cast<WmapEffectEmitter *>(words);
}

// A particle starts in record i, from the record's radius at a random angle, with a random inward speed.
void start_particle(const WmapEffectEmitter &e, int32_t i) {
    WmapMotion &m = motion(i);
    m.state = kLive;
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    a.scale_index = kParticleScaleIndex;
    a.sequence = kParticleSequence;
    a.previous_sequence = -1;
    a.resource_index = 0;
    a.shade_step = low16(e.shade_step);
    a.target_shade = low16(e.target_shade);
    a.shade = low16(e.shade);
    m.radius = e.radius;
    m.angle = low16(kesh_native_rand() & kAngleMask);
    m.velocity = wmap_wrap_add(wmap_rand_in(e.speed_range), e.speed_min);
    m.z = 0;
    m.lifetime = low16(e.delay);
}

}  // namespace

// One frame of an emitter: its live particles move and are drawn, then at most one new particle starts in
// the lowest free record of its range (none when every record is in use).
static void wmap_effect35_update_emitter(WmapEffectEmitter *emitter) {
    const int32_t first = std::clamp(emitter->first, 0, kPool);
    const int32_t end = std::clamp(emitter->end, first, kPool);
    for (int32_t i = first; i < end; ++i) {
        if (motion(i).state != kFree) {
            move_inward(i, i < kSecondEmitterFirst ? kFirstEmitterTexture : kSecondEmitterTexture);
        }
    }
    if (emitter->spawning == 0) {
        return;
    }
    for (int32_t i = first; i < end; ++i) {
        if (motion(i).state == kFree) {
            start_particle(*emitter, i);
            return;
        }
    }
}

namespace {

enum : uint32_t {
    kOrbiterIndex, kOrbiterBank, kOrbiterSequence, kOrbiterTarget, kOrbiterShade, kOrbiterShadeStep, kOrbiterAngle,
    kOrbiterVelocity, kOrbiterRadius, kOrbiterLifetime, kOrbiterTexture,
};
enum : uint32_t {
    kEmitterElement, kEmitterBank, kEmitterFirst, kEmitterEnd, kEmitterRecord = kEmitterFirst,
};

void run_emitter(const WmapFxPhase &phase) {
    if (WmapEffectEmitter *e = emitter_at(wmap_fx_param(phase, kEmitterElement))) {
        wmap_effect35_update_emitter(e);
    }
}

}  // namespace

void wmap_fx_phase_inward_orbiter_setup(const WmapFxPhase &phase) {
    const int32_t i = wmap_fx_param(phase, kOrbiterIndex);
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kOrbiterBank));
    if (!in_pool(i) || bank == nullptr) {
        return;
    }
    wmap_fx_set_up_actor(i, bank, wmap_fx_param(phase, kOrbiterSequence), wmap_fx_param(phase, kOrbiterTarget),
                         wmap_fx_param(phase, kOrbiterShade), wmap_fx_param(phase, kOrbiterShadeStep));
    WmapMotion &m = motion(i);
    m.angle = low16(wmap_fx_param(phase, kOrbiterAngle));
    m.velocity = wmap_fx_param(phase, kOrbiterVelocity);
    m.radius = wmap_fx_param(phase, kOrbiterRadius);
    m.lifetime = low16(wmap_fx_param(phase, kOrbiterLifetime));
    m.z = 0;
}
void wmap_fx_phase_inward_orbiter_draw(const WmapFxPhase &phase) {
    const int32_t i = wmap_fx_param(phase, kOrbiterIndex);
    if (in_pool(i)) {
        move_inward(i, wmap_fx_param(phase, kOrbiterTexture));
    }
}

void wmap_fx_phase_inward_emitter_start_setup(const WmapFxPhase &phase) {
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kEmitterBank));
    const int32_t first = std::clamp(wmap_fx_param(phase, kEmitterFirst), 0, kPool);
    const int32_t end = std::clamp(wmap_fx_param(phase, kEmitterEnd), first, kPool);
    for (int32_t i = first; i < end; ++i) {
        if (bank != nullptr) {
            g_wmap_actor_animations[i].data = bank;
        }
        motion(i).state = kFree;
    }
    if (WmapEffectEmitter *e = emitter_at(wmap_fx_param(phase, kEmitterElement))) {
        int32_t record[kEmitterWords];
        for (int32_t k = 0; k < kEmitterWords; ++k) {
            record[k] = wmap_fx_param(phase, kEmitterRecord + static_cast<uint32_t>(k));
        }
        std::memcpy(e, record, sizeof record);
    }
}
void wmap_fx_phase_inward_emitter_start_draw(const WmapFxPhase &phase) { run_emitter(phase); }

void wmap_fx_phase_inward_emitter_stop_setup(const WmapFxPhase &phase) {
    if (WmapEffectEmitter *e = emitter_at(wmap_fx_param(phase, kEmitterElement))) {
        e->spawning = 0;
    }
}
void wmap_fx_phase_inward_emitter_stop_draw(const WmapFxPhase &phase) { run_emitter(phase); }
