// Land effect 10's own drawing and the phase kinds that call it. Products and sums wrap as 32-bit words and a
// 16-bit field keeps the low half, as on the console. The configuration lives in the shared parameter block
// and the sparks in memory the loader points at, so neither is trusted: ranges stay in the pools and the
// particle memory, a zero or negative divisor or period is taken as the mildest value, and trails stop once
// the frame's packet budget is spent.
#include "game/src/overlays/wmap/effects/wmap_land_effect_10.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/diag.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>


namespace {

constexpr int32_t kPool = 256;
constexpr int16_t kFree = 0;
constexpr int16_t kFalling = 1;
constexpr int16_t kLanded = 2;
constexpr int32_t kConfigWords = sizeof(WmapSparkConfig) / sizeof(int32_t);

// The shower.
constexpr int32_t kStartsAFrame = 3;
constexpr int32_t kSubUnits = 16;   // positions are in 1/16 units
constexpr int32_t kLineBytes = 20;  // a gouraud line's size on the console, counted against the budget
constexpr uint8_t kHeadLight = 128;
constexpr int8_t kSpriteScaleIndex = 15;
constexpr int16_t kLandedShade = 129;
constexpr int16_t kLandedTarget = 1;
constexpr int32_t kLandedFade = 128;  // the landed sprite fades from full over its frames

// The spiral.
constexpr int32_t kSpiralShift = 3;  // the polar rule's radius shift
constexpr int32_t kSpiralRadius = 150000;
constexpr int32_t kSpiralInwards = 3500;  // radius lost a frame
constexpr int32_t kSpiralGone = 4999;     // a radius at or below this retires the sprite
constexpr int16_t kSpiralTurn = 96;
constexpr int32_t kSpiralAngleMask = 4095;
constexpr int16_t kSpiralFaded = 3;  // a shade at or below this retires it too
constexpr int32_t kSpiralShade = 129;
constexpr int32_t kSpiralTarget = 1;
constexpr int32_t kSpiralShadeStep = 4;

WmapSparkSlot &spark_slot(int32_t j) { return *reinterpret_cast<WmapSparkSlot *>(g_wmap_actor_motions[j]); }
WmapMotion &motion(int32_t i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// Up to three sparks start in the lowest free records, each at a random place of the spread.
void start_sparks(int32_t first, int32_t end, WmapSparkParticle *particles, const WmapSparkConfig &c) {
    if (c.period < 1 || g_wmap_frame_count % c.period != 0) {
        return;
    }
    int32_t started = 0;
    for (int32_t j = first; j < end && started < kStartsAFrame; ++j) {
        if (spark_slot(j).state != kFree) {
            continue;
        }
        spark_slot(j).state = kFalling;
        WmapSparkParticle &p = particles[j];
        p.position.vx = low16(wmap_wrap_add(c.spread_base, wmap_wrap_mul(kesh_native_rand(), c.spread_range) >> 15));
        p.position.vy = low16(wmap_wrap_add(c.spread_base, wmap_wrap_mul(kesh_native_rand(), c.spread_range) >> 15));
        p.position.vz = low16(c.start_z);
        p.velocity.vx = low16(c.velocity_x);
        p.velocity.vy = low16(c.velocity_y);
        p.velocity.vz = low16(c.velocity_z);
        ++started;
    }
}

// A light trail from the head (full grey) to the tail (black), while the frame's budget lasts.
void draw_trail(int32_t head, int32_t tail, int32_t ot) {
    WmapFrame *frame = g_wmap_current_frame;
    if (frame == nullptr || ot < 0 || ot >= static_cast<int32_t>(std::size(frame->ordering_table))) {
        return;
    }
    auto *line = static_cast<LINE_G2 *>(wmap_packet_alloc(kLineBytes, sizeof(LINE_G2)));
    if (line == nullptr) {
        return;  // past the budget the trail is left out
    }
    SetLineG2(line);
    SetSemiTrans(line, 1);
    line->r0 = line->g0 = line->b0 = kHeadLight;
    line->r1 = line->g1 = line->b1 = 0;
    line->x0 = low16(head);
    line->y0 = low16(head >> 16);
    line->x1 = low16(tail);
    line->y1 = low16(tail >> 16);
    AddPrim(&frame->ordering_table[ot], line);
}

// A trail's end `trail_length` moves behind the coordinate, in 32 bits, cut to 16 after the division.
int16_t behind(int16_t at, int16_t velocity, int32_t trail_length) {
    return low16(wmap_wrap_sub(at, wmap_wrap_mul(trail_length, velocity)) / kSubUnits);
}

void fall(int32_t j, WmapSparkParticle &p, const WmapSparkConfig &c) {
    SVECTOR &at = p.position;
    const SVECTOR &v = p.velocity;
    const int32_t head = wmap_project_point(low16(at.vx / kSubUnits), low16(at.vy / kSubUnits),
                                            low16(at.vz / kSubUnits));
    const int32_t tail = wmap_project_point(behind(at.vx, v.vx, c.trail_length), behind(at.vy, v.vy, c.trail_length),
                                            behind(at.vz, v.vz, c.trail_length));
    draw_trail(head, tail, c.ot_index);
    at.vx = low16(at.vx + v.vx);
    at.vy = low16(at.vy + v.vy);
    at.vz = low16(at.vz + v.vz);
    if (at.vz >= 0) {
        return;
    }
    // A spark that lands shows its sprite from the next frame on; a fade of less than a frame is taken as one.
    const int32_t fade_frames = std::max(c.fade_frames, 1);
    WmapSparkSlot &s = spark_slot(j);
    s.screen_xy = head;
    s.timer = low16(fade_frames);
    s.state = kLanded;
    WmapSpriteActor &a = g_wmap_sprite_actors[j];
    a.resource_index = 0;
    a.scale_index = kSpriteScaleIndex;
    a.sequence = low16(c.sprite_field_0E);
    a.previous_sequence = -1;
    a.target_shade = kLandedTarget;
    a.shade = kLandedShade;
    a.shade_step = low16(kLandedFade / fade_frames);
}

void show_landed(int32_t j, const WmapSparkConfig &c) {
    WmapSparkSlot &s = spark_slot(j);
    if (c.sprite_id == -1) {
        s.state = kFree;
        return;
    }
    wmap_step_actor_animation(&g_wmap_sprite_actors[j], &g_wmap_actor_animations[j]);
    wmap_draw_actor_sprite(&g_wmap_sprite_actors[j], s.screen_xy, c.sprite_id, c.ot_index, 0);
    s.timer = low16(s.timer - 1);
    if (s.timer < 0) {
        s.state = kFree;
    }
}

// The spark configuration at a parameter block word.
WmapSparkConfig *config_at(int32_t element) {
    return reinterpret_cast<WmapSparkConfig *>(wmap_fx_block_words(element, kConfigWords));
}

// The (field, value) pairs of a phase from parameter `from` on, written into the configuration.
void write_fields(const WmapFxPhase &phase, uint32_t from, WmapSparkConfig &config) {
    int32_t *words = &config.period;
    for (uint32_t i = from; i + 1 < phase.param_count; i += 2) {
        const int32_t field = phase.params[i];
        if (field < 0 || field >= kConfigWords) {
            kesh_native_diag("WMAP land effect 10 names spark field %d, which is none; it is left out.\n", field);
            continue;
        }
        words[field] = phase.params[i + 1];
    }
}

// The shower's parameters; its start has the bank after them, and then the fields.
enum : uint32_t { kFirst, kEnd, kPack, kElement, kPage, kDepth, kFields };
constexpr uint32_t kStartBank = 6, kStartFields = 7;

void shower(const WmapFxPhase &phase) {
    auto *particles = static_cast<WmapSparkParticle *>(wmap_fx_model_table(wmap_fx_param(phase, kPack)));
    wmap_land_effect_10_update_falling_sparks(wmap_fx_param(phase, kFirst), wmap_fx_param(phase, kEnd), particles,
                                              config_at(wmap_fx_param(phase, kElement)));
    wmap_queue_texture_page(wmap_fx_param(phase, kPage), wmap_fx_param(phase, kDepth));
}

enum : uint32_t { kSpiralFirst, kSpiralCount, kSpiralBank, kSpiralTexture, kSpiralOt };

// The spiral's records, cut to the pools.
struct Range {
    int32_t first, count;
};
Range spiral_range(const WmapFxPhase &phase) {
    const int32_t first = std::clamp(wmap_fx_param(phase, kSpiralFirst), 0, kPool);
    return {first, std::clamp(wmap_fx_param(phase, kSpiralCount), 0, kPool - first)};
}

}  // namespace

void wmap_land_effect_10_update_falling_sparks(int32_t first, int32_t end, WmapSparkParticle *particles,
                                               WmapSparkConfig *config) {
    const auto *memory = reinterpret_cast<const uint8_t *>(particles);
    if (config == nullptr || particles == nullptr ||
        reinterpret_cast<uintptr_t>(memory) % alignof(WmapSparkParticle) != 0) {
        return;
    }
    const auto held = static_cast<int64_t>(wmap_bytes_held(memory) / sizeof(WmapSparkParticle));
    first = std::max(first, 0);
    end = static_cast<int32_t>(std::min<int64_t>({end, kWmapSparkElements, kPool, held}));
    if (first >= end) {
        return;
    }
    const WmapSparkConfig c = *config;
    start_sparks(first, end, particles, c);
    for (int32_t j = first; j < end; ++j) {
        switch (spark_slot(j).state) {
        case kLanded:
            show_landed(j, c);
            break;
        case kFalling:
            fall(j, particles[j], c);
            break;
        default:
            break;
        }
    }
}

void wmap_fx_phase_land_effect_10_spiral_setup(const WmapFxPhase &phase) {
    g_wmap_particle_velocity_min = 0;  // the sprites started so far
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kSpiralBank));
    const Range r = spiral_range(phase);
    for (int32_t i = r.first; i < r.first + r.count; ++i) {
        wmap_fx_set_up_actor(i, bank, 0, kSpiralTarget, kSpiralShade, kSpiralShadeStep);
        motion(i).state = kFree;
    }
}

void wmap_fx_phase_land_effect_10_spiral_draw(const WmapFxPhase &phase) {
    const Range r = spiral_range(phase);
    int32_t &started = g_wmap_particle_velocity_min;
    if (started >= 0 && started < r.count) {
        WmapMotion &m = motion(r.first + started);
        m.state = kFalling;
        m.radius = kSpiralRadius;
        m.angle = low16(kesh_native_rand() & kSpiralAngleMask);
        m.z = 0;
        ++started;
    }
    bool any = false;
    for (int32_t i = r.first; i < r.first + r.count; ++i) {
        WmapMotion &m = motion(i);
        if (m.state == kFree) {
            continue;
        }
        any = true;
        const int32_t screen = wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), kSpiralShift),
                                                  wmap_polar_offset(m.radius, rsin(m.angle), kSpiralShift), m.z);
        m.radius = wmap_wrap_sub(m.radius, kSpiralInwards);
        if (m.radius <= kSpiralGone) {
            m.state = kFree;  // still drawn on this frame
        }
        m.angle = low16(m.angle + kSpiralTurn);
        wmap_fx_draw_actor(i, screen, wmap_fx_param(phase, kSpiralTexture), wmap_fx_param(phase, kSpiralOt));
        if (g_wmap_sprite_actors[i].shade <= kSpiralFaded) {
            m.state = kFree;
        }
    }
    if (!any) {
        wmap_fx_end_phase();
    }
}

void wmap_fx_phase_land_effect_10_sparks_start_setup(const WmapFxPhase &phase) {
    uint8_t *bank = wmap_fx_bank(wmap_fx_param(phase, kStartBank));
    const int32_t first = std::clamp(wmap_fx_param(phase, kFirst), 0, kPool);
    const int32_t end = std::clamp(wmap_fx_param(phase, kEnd), first, kPool);
    for (int32_t j = first; j < end; ++j) {
        spark_slot(j).state = kFree;
        if (bank != nullptr) {
            g_wmap_actor_animations[j].data = bank;
        }
    }
    if (WmapSparkConfig *config = config_at(wmap_fx_param(phase, kElement))) {
        write_fields(phase, kStartFields, *config);
    }
}
void wmap_fx_phase_land_effect_10_sparks_start_draw(const WmapFxPhase &phase) { shower(phase); }

void wmap_fx_phase_land_effect_10_sparks_setup(const WmapFxPhase &phase) {
    if (WmapSparkConfig *config = config_at(wmap_fx_param(phase, kElement))) {
        write_fields(phase, kFields, *config);
    }
}
void wmap_fx_phase_land_effect_10_sparks_draw(const WmapFxPhase &phase) { shower(phase); }
