// The phase kinds the land effects share: sprites on the focused cell, alone or in pairs, flash, turning,
// spinning, hovering and stacked models, rings and spirals of sprites, particle systems on the settings or on
// a configuration in the parameter block, trails, bursts, falling particles, the spiral trail, the spiral
// that leaves copies, sprites bouncing in a box and fans of leaders with their copies. Sums and
// products wrap as 32-bit words and a 16-bit field keeps the low half, as on the console; the parameter
// block is shared scratch memory, so nothing read from it is trusted as an index.
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/random.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

// The shared effect globals; the unit's bindings hold them.
extern uint8_t g_wmap_animation_bank_0[49152];
// Two kinds of phase reach into this buffer: model table number 0 is its start, and the bouncing
// kind keeps its moving points in it from a byte offset that the phase names. Both read it raw, so
// a member that uses both has to keep the two ranges apart in its data.
extern uint8_t g_wmap_load_buffer[262144];
extern SVECTOR g_wmap_land_effect_31_sequence_5_rotation, g_wmap_land_effect_31_sequence_11_rotation;
extern int32_t g_wmap_effect_sprite_position_d, g_wmap_effect_sprite_position_e, g_wmap_effect_sprite_position_f;
extern int32_t g_wmap_effect_sprite_position_g, g_wmap_effect_sprite_position_h, g_wmap_effect_sprite_position_i;
extern int32_t g_wmap_land_effect_27_model_frames[6];

namespace {

// The one bound for the three parallel pools: sprite actors, animation slots and motions. An index
// that passes in_pool or comes from each_record is used on all three, so the pools must not be
// given different lengths without splitting this constant.
constexpr int32_t kPool = 256;
// The size of one bank inside the bank array. Bank n starts at byte n * 8192, so the 49152 bytes
// give six banks, numbers 0 to 5.
constexpr int32_t kBankBytes = 8192;
// A full turn in the angle units that rsin and rcos take. Because it is a power of two, masking
// with kAngleMask wraps an angle: 4096 + 5 becomes 5, and -1 becomes 4095.
constexpr int32_t kTurn = 4096;
constexpr int8_t kSpriteScaleIndex = 15;
constexpr int16_t kLive = 1;
constexpr int16_t kFree = 0;
constexpr int32_t kSpiralShift = 3;  // the polar rule's radius shift
// The turning model's depth counter: divided for the divisor, falling a frame to its floor.
constexpr int32_t kDepthDivisor = 16;
// The counter falls by 128 and is divided by 16, so the divisor handed to the model drawing falls
// by 8 a frame until the floor is reached.
constexpr int32_t kDepthFall = 128;
// At the floor the divisor is 16 / 16 = 1. A lower floor would let the quotient reach 0.
constexpr int32_t kDepthFloor = 16;
constexpr int32_t kOwnDepths = -1;  // the depth divisor that leaves a model's depths as they are
// Written into a spawn interval by the stop phases and by the fan. The phase goes on calling the
// same update afterwards, so the particles that are already out are still handled.
constexpr int32_t kNeverSpawns = -1;
constexpr int32_t kRingShift = 6;  // the polar rule's radius shift of rings and bursts
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kQuarterTurn = 1024;
constexpr int32_t kAngleMask = kTurn - 1;
constexpr int32_t kWaveMask = 255;      // a wave phase wraps at 256
constexpr int32_t kWaveOffset = 128;    // a wave byte moved to 0..255
constexpr int32_t kWaveImageShift = 5;  // and cut to one of 8 images
constexpr int32_t kNoSecondModel = -1;

// Phase data names a fade by its position here, so the order is part of the data's format: append
// new entries, since one put in the middle renumbers those after it. Number 4, fade e, is also
// borrowed by the spinning models as the second model's wave phase, and number 11 is the first
// model's wave phase.
int32_t *const kFades[] = {&g_wmap_effect_fade_a,       &g_wmap_effect_fade_b,       &g_wmap_effect_fade_c,
                           &g_wmap_effect_fade_d,       &g_wmap_effect_fade_e,       &g_wmap_effect_fade_f,
                           &g_wmap_effect_flash_fade_a, &g_wmap_effect_flash_fade_b, &g_wmap_aux_effect_fade_a,
                           &g_wmap_aux_effect_fade_b,   &g_wmap_aux_effect_fade_c,   &g_wmap_effect_wave_phase};
// The first eight numbers name the same models as in the position table below. Numbers 8 and 9
// have a rotation but no position, so a hovering model cannot use them.
SVECTOR *const kRotations[] = {&g_wmap_effect_model_a_rotation, &g_wmap_effect_model_b_rotation,
                               &g_wmap_effect_model_c_rotation, &g_wmap_effect_model_d_rotation,
                               &g_wmap_effect_model_e_rotation, &g_wmap_effect_model_f_rotation,
                               &g_wmap_effect_model_g_rotation, &g_wmap_effect_model_h_rotation,
                               &g_wmap_land_effect_31_sequence_5_rotation,
                               &g_wmap_land_effect_31_sequence_11_rotation};
// Models e and f have no position of their own.
VECTOR *const kPositions[] = {&g_wmap_effect_model_a_position, &g_wmap_effect_model_b_position,
                              &g_wmap_effect_model_c_position, &g_wmap_effect_model_d_position,
                              nullptr,                         nullptr,
                              &g_wmap_effect_model_g_position, &g_wmap_effect_model_h_position};
// Addresses of the pack pointers, not the pointers themselves: the pointer is read on each lookup,
// so a pack whose pointer changes during an effect is picked up by the next draw.
uint8_t **const kPacks[] = {&g_wmap_effect_model_pack_1, &g_wmap_effect_model_pack_2, &g_wmap_effect_model_pack_3,
                            &g_wmap_effect_model_pack_4, &g_wmap_effect_model_pack_5, &g_wmap_effect_model_pack_6,
                            &g_wmap_effect_model_pack_7, &g_wmap_effect_model_pack_8, &g_wmap_effect_model_pack_9};
// The first ten entries stand in the same order as config_fields, so numbers 0 to 9 mean the same
// value for a system on the settings and for one in the parameter block. Numbers 10 to 14 exist as
// settings only. Keep both lists in step when either changes.
int32_t *const kSettings[] = {&g_wmap_particle_velocity_min,      &g_wmap_particle_velocity_range,
                              &g_wmap_particle_lifetime_min,      &g_wmap_particle_lifetime_range,
                              &g_wmap_particle_spawn_interval,    &g_wmap_particle_radial_step,
                              &g_wmap_particle_first_motion,      &g_wmap_particle_texture_index,
                              &g_wmap_particle_sequence,          &g_wmap_particle_radius,
                              &g_wmap_particle_arc_apex_lifetime, &g_wmap_particle_arc_peak,
                              &g_wmap_particle_arc_divisor,       &g_wmap_particle_arc_base,
                              &g_wmap_particle_fall_range};
// Number 0 is the focused cell's own position. A phase that writes through this table with number
// 0 therefore moves the focus for whatever reads it later; numbers 1 to 9 are the separate
// positions a to i.
int32_t *const kScreenPositions[] = {&g_wmap_focus_screen_position,    &g_wmap_effect_sprite_position_a,
                                     &g_wmap_effect_sprite_position_b, &g_wmap_effect_sprite_position_c,
                                     &g_wmap_effect_sprite_position_d, &g_wmap_effect_sprite_position_e,
                                     &g_wmap_effect_sprite_position_f, &g_wmap_effect_sprite_position_g,
                                     &g_wmap_effect_sprite_position_h, &g_wmap_effect_sprite_position_i};
// A list of model images to play in order, with its length, so that a cycle can be cut to the
// entries that exist.
struct FrameTable {
    const int32_t *images;
    int32_t count;
};
const FrameTable kFrameTables[] = {{g_wmap_land_effect_27_model_frames,
                                    static_cast<int32_t>(std::size(g_wmap_land_effect_27_model_frames))}};
constexpr int32_t kBanks = static_cast<int32_t>(sizeof g_wmap_animation_bank_0 / kBankBytes);

const WmapFxPhase *s_reported = nullptr;  // the last phase a bad parameter was reported for

// Parameter i of the phase; a phase line shorter than its kind reads 0 there (the generator checks none).
int32_t param(const WmapFxPhase &phase, uint32_t i) {
    return i < phase.param_count ? phase.params[i] : 0;
}
// Tells a parameter that is missing from one that is listed as 0, which param cannot. Several
// kinds use it to tell a first phase, whose line goes on to the start values, from a later phase
// that continues the same effect.
bool has(const WmapFxPhase &phase, uint32_t i) { return i < phase.param_count; }

// Draw work runs on every frame of its phase, so a bad parameter would otherwise print a line a
// frame. Since the phase is remembered and not the parameter, a second bad parameter of the same
// phase stays unprinted until another phase has been reported in between.
void report(const WmapFxPhase &phase, const char *table, int32_t index) {
    if (s_reported != &phase) {
        s_reported = &phase;
        kesh_native_diag("WMAP effect phase names %s %d, which is not one; that part is left out.\n", table, index);
    }
}

// Looks up the pointer that parameter `i` names. An entry that is null counts as not there, which
// is how position numbers 4 and 5 are turned down along with numbers past the end. With the twelve
// fades, number 11 is the last one accepted and 12 is reported. Callers get null and leave out
// what depends on it.
template <typename T, size_t N>
T pick(T const (&table)[N], const WmapFxPhase &phase, uint32_t i, const char *what) {
    const int32_t index = param(phase, i);
    if (index < 0 || index >= static_cast<int32_t>(N) || table[index] == nullptr) {
        report(phase, what, index);
        return nullptr;
    }
    return table[index];
}
int32_t *fade(const WmapFxPhase &phase, uint32_t i) { return pick(kFades, phase, i, "fade"); }
SVECTOR *rotation(const WmapFxPhase &phase, uint32_t i) { return pick(kRotations, phase, i, "rotation"); }
int32_t *setting(const WmapFxPhase &phase, uint32_t i) { return pick(kSettings, phase, i, "particle setting"); }
// The screen position parameter `i` names; the focused cell's when the phase line ends before it.
int32_t *screen_position(const WmapFxPhase &phase, uint32_t i) {
    return has(phase, i) ? pick(kScreenPositions, phase, i, "screen position") : &g_wmap_focus_screen_position;
}
VECTOR *position(const WmapFxPhase &phase, uint32_t i) { return pick(kPositions, phase, i, "position"); }
// A line that ends before parameter `i` reads 0 and so gets bank 0 without a report; only a number
// outside 0 to 5 gives null.
uint8_t *bank(const WmapFxPhase &phase, uint32_t i) {
    uint8_t *data = wmap_fx_bank(param(phase, i));
    if (data == nullptr) {
        report(phase, "bank", param(phase, i));
    }
    return data;
}
// Model table 0 is the load buffer; the others are the packs their pointers address.
void *model_table(const WmapFxPhase &phase, uint32_t i) {
    const int32_t index = param(phase, i);
    // The upper bound is inclusive because number 0 is not in the pack table: the nine packs take
    // numbers 1 to 9.
    if (index < 0 || index > static_cast<int32_t>(std::size(kPacks))) {
        report(phase, "model table", index);
        return nullptr;
    }
    // A pack pointer that is still null comes back as null with no report. The drawing kinds then
    // skip only the draw call, and their fades and turns go on.
    return wmap_fx_model_table(index);
}

// Keeps the low half of the word as a signed value: 40000 becomes -25536 and 65535 becomes -1.
// Fields of 16 bits are filled through this, so a parameter outside their range wraps and is not
// clamped.
int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// Views one record of the motion pool as the type the caller's kind keeps there. The assertion
// holds each view to exactly one record, which is also what lets a record be copied whole with
// memcpy whatever its view. The index is not checked here: callers bring one from in_pool,
// each_record or a clamped range.
template <typename Motion = WmapMotion>
Motion &motion(int32_t index) {
    static_assert(sizeof(Motion) == sizeof g_wmap_actor_motions[0]);
    return *reinterpret_cast<Motion *>(g_wmap_actor_motions[index]);
}

bool in_pool(int32_t index) { return index >= 0 && index < kPool; }

// Records first .. first + count - 1 that lie in the pools.
template <typename Each>
void each_record(int32_t first, int32_t count, Each each) {
    // Both ends are clamped and the sum is taken in 64 bits, so no first and count can overflow or
    // leave the pools. First 250 with count 10 visits 250 to 255; first -3 with count 5 visits 0
    // and 1; a negative count visits nothing. The callback gets the pool index, so `i - first`
    // still counts from the range's nominal start.
    const int32_t start = std::clamp(first, 0, kPool);
    const int32_t end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + count, start, kPool));
    for (int32_t i = start; i < end; ++i) {
        each(i);
    }
}

// Only the state is changed. Angle, radius and the rest keep their old values, so whoever makes a
// record live again has to fill the fields it relies on.
void free_motions(int32_t first, int32_t count) {
    each_record(first, count, [](int32_t i) { motion(i).state = kFree; });
}
void give_bank(int32_t first, int32_t count, uint8_t *data) {
    each_record(first, count, [data](int32_t i) { g_wmap_actor_animations[i].data = data; });
}

// A sprite actor about to play `sequence` from its beginning.
void ready_actor(int32_t i, int32_t sequence) {
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    a.scale_index = kSpriteScaleIndex;
    a.resource_index = 0;
    a.sequence = low16(sequence);
    // With -1 as the previous sequence, the new one differs from what was there before even when
    // the actor already had that number, so the animation starts over. Shades are not touched
    // here; set_shades does those.
    a.previous_sequence = -1;
}
void set_shades(int32_t i, int32_t target, int32_t shade, int32_t step) {
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    a.target_shade = low16(target);
    a.shade = low16(shade);
    // The keep value leaves the actor the step it already has, so a phase can change the target
    // and the shade without knowing the speed that an earlier phase chose.
    if (step != kWmapFxKeep) {
        a.shade_step = low16(step);
    }
}
// Setting up sprite actor i with a bank: its slot plays the bank, from the start of `sequence`.
void set_up_actor(int32_t i, uint8_t *data, int32_t sequence, int32_t target, int32_t shade, int32_t step) {
    g_wmap_actor_animations[i].data = data;
    ready_actor(i, sequence);
    set_shades(i, target, shade, step);
}

// The animation is stepped before the sprite is drawn, so code that reads the actor after this
// call, as the spiral trail's retire test does, sees what the step and the drawing left. The index
// must lie in the pools; wmap_fx_draw_actor is the form that checks it.
void draw_actor(int32_t i, int32_t screen_position, int32_t texture, int32_t ot) {
    wmap_step_actor_animation(&g_wmap_sprite_actors[i], &g_wmap_actor_animations[i]);
    wmap_draw_actor_sprite(&g_wmap_sprite_actors[i], screen_position, texture, ot, 0);
}

// A fade moved by `step` towards `limit`, never past it.
int32_t moved(int32_t value, int32_t step, int32_t limit) {
    // The sign of the step picks the side of the limit. From 120, step 16 with limit 128 gives
    // 128; from 10, step -16 with limit 0 gives 0. Step 0 counts as rising, so a value above the
    // limit is cut down to it at once: a phase that means to hold a fade still needs a limit no
    // lower than that fade. The 64-bit sum cannot wrap past the limit.
    const int64_t next = int64_t{value} + step;
    return static_cast<int32_t>(step >= 0 ? std::min<int64_t>(next, limit) : std::max<int64_t>(next, limit));
}

// --- Sprites on the focused cell.

constexpr uint32_t kSpriteActor = 0, kSpriteBank = 1, kSpriteSequence = 2, kSpriteTarget = 3, kSpriteShade = 4,
                   kSpriteStep = 5, kSpriteTexture = 6, kSpriteOt = 7, kSpriteGain = 8, kSpriteAt = 9,
                   kSpriteDx = 10, kSpriteDy = 11, kSpriteXRange = 12, kSpriteYRange = 13;
// In each of the three focus kinds GAIN is the last fixed parameter, and the number of a screen
// position may follow it directly. draw_focus_sprite depends on this, as it reads the position
// from `gain + 1`.
constexpr uint32_t kFadeActor = 0, kFadeTarget = 1, kFadeStep = 2, kFadeTexture = 3, kFadeOt = 4, kFadeGain = 5;
constexpr uint32_t kChangeActor = 0, kChangeSequence = 1, kChangeTexture = 2, kChangeOt = 3, kChangeGain = 4;

// The focused cell's screen position moved by dx, dy: x moves within its low 16 bits, and y in the high half
// takes no carry from it.
// (rand × range) >> 15: 0 up to just below `range` for a positive range.
int32_t random_share(int32_t range) {
    // With range 10, a random 16384 gives 5 and the largest, 32767, gives 9. The shift rounds
    // down, so a negative range of -10 gives -10 to 0. The 64-bit product keeps large ranges from
    // overflowing before the shift.
    return static_cast<int32_t>((int64_t{kesh_native_rand()} * range) >> 15);
}

// The halves are summed separately so that a negative or overflowing x cannot disturb y. From x
// 100, y 100, a move of -110 and 5 gives x 0xFFF6 (-10 as a signed half) and y 105, packed as
// 0x0069FFF6.
int32_t focus_moved(int32_t dx, int32_t dy) {
    const auto focus = static_cast<uint32_t>(g_wmap_focus_screen_position);
    const auto x = static_cast<uint16_t>(focus + static_cast<uint32_t>(dx));
    const auto y = static_cast<uint16_t>((focus >> 16) + static_cast<uint32_t>(dy));
    return static_cast<int32_t>((uint32_t{y} << 16) | x);
}

// A sprite of the focus kinds: drawn at the screen position that follows its GAIN (the focused cell's when
// the line ends before it), then brightened by GAIN where the line gives one.
void draw_focus_sprite(const WmapFxPhase &phase, uint32_t actor, uint32_t texture, uint32_t ot, uint32_t gain) {
    const int32_t i = param(phase, actor);
    const int32_t *at = screen_position(phase, gain + 1);
    if (!in_pool(i) || at == nullptr) {
        return;
    }
    draw_actor(i, *at, param(phase, texture), param(phase, ot));
    // The gain is added after the drawing, so it first shows on the next frame. The sum wraps at
    // 16 bits, as the field does.
    if (has(phase, gain)) {
        WmapSpriteActor &a = g_wmap_sprite_actors[i];
        a.shade = low16(a.shade + param(phase, gain));
    }
}

// --- Models.

constexpr uint32_t kModelTable = 0, kModelRotation = 1, kModelFade = 2, kModelOt = 3, kModelTpage = 4,
                   kModelClut = 5, kModelBlend = 6, kModelFadeStep = 7, kModelFadeLimit = 8, kModelFlags = 9;
// The flash and turning kinds share parameters 0 to 9, which draw_model_phase and model_args read.
// From 10 on each kind numbers its own, so the two lists below overlap on purpose.
constexpr uint32_t kFlashStart = 10, kFlashX = 11, kFlashY = 12;
constexpr uint32_t kTurningX = 10, kTurningY = 11, kTurningTurn = 12, kTurningStartFade = 13,
                   kTurningStartDepth = 14;

// One frame of a model kind: the transformation, the fade and the drawing in the order the flags say.
// `draw` draws the model with the fade as its colour scale; false when the frame drew nothing.
template <typename Draw>
bool draw_model_phase(const WmapFxPhase &phase, Draw draw) {
    // A bad fade or rotation ends the frame before anything is changed. A missing model table does
    // not: the transformation is set, the fade moves and the result is true, so the phase keeps
    // its timing even while there is no model to draw.
    int32_t *f = fade(phase, kModelFade);
    SVECTOR *r = rotation(phase, kModelRotation);
    void *table = model_table(phase, kModelTable);
    if (f == nullptr || r == nullptr) {
        return false;
    }
    const int32_t flags = param(phase, kModelFlags);
    const auto move_fade = [&] { *f = moved(*f, param(phase, kModelFadeStep), param(phase, kModelFadeLimit)); };
    // This return comes before the fade is moved. Without the draw-at-zero flag, a fade that has
    // reached 0 stays there for the rest of the phase, even with a positive step; a model that
    // should rise from 0 needs the flag.
    if ((flags & kWmapFxDrawAtZero) == 0 && *f == 0) {
        return false;
    }
    // The transformation overwrites the current matrix, so it is saved around the drawing. With
    // the no-save flag it stays in force after this phase, and later drawing that sets no
    // transformation of its own runs under it.
    const bool save = (flags & kWmapFxNoMatrixSave) == 0;
    if (save) {
        PushMatrix();
    }
    if ((flags & kWmapFxMapCamera) != 0) {
        wmap_set_model_transform(&g_wmap_camera_translation, r);
    } else {
        wmap_set_map_rotation(r);
    }
    // The flag decides which value is drawn, not where the fade ends up. At fade 100 with step
    // -10, fade first draws with 90 and the other order draws with 100; both leave 90.
    if ((flags & kWmapFxFadeFirst) != 0) {
        move_fade();
    }
    if (table != nullptr) {
        draw(table, *f);
    }
    if ((flags & kWmapFxFadeFirst) == 0) {
        move_fade();
    }
    if (save) {
        PopMatrix();
    }
    return true;
}

void model_args(const WmapFxPhase &phase, int32_t &ot, int32_t &tpage, int32_t &clut, int32_t &blend) {
    ot = param(phase, kModelOt);
    tpage = param(phase, kModelTpage);
    clut = param(phase, kModelClut);
    blend = param(phase, kModelBlend);
}

// --- Particle systems.

constexpr uint32_t kSystemActors = 0, kSystemCount = 1, kSystemPeak = 2, kSystemInitial = 3, kSystemStep = 4,
                   kSystemMode = 5, kSystemFade = 6;
// Parameters 0 to 5 mean the same for each system kind. Parameter 6 is the fade number for systems
// on the settings and the block element for systems in the parameter block. From 7 on each kind
// has its own meaning, so the same index appears under several names below.
constexpr uint32_t kStartIntensity = 7, kStartBank = 8, kStartPairs = 9;
// The live start's values, from its SEQUENCE on: the actors' looks, then the motions'.
enum : uint32_t {
    kLiveSequence, kLiveTarget, kLiveShade, kLiveShadeStep, kLiveLifetime, kLiveZ, kLiveRadius, kLiveAngle,
    kLiveAngleSpread, kLiveValues,
};
// The live values are offsets from a start that each kind chooses, and kLiveValues is their count,
// 9. In a spread start they fill parameters 9 to 17, so its setting pairs begin at 18.
constexpr uint32_t kSpreadLive = 9, kSpreadPairs = kSpreadLive + kLiveValues;
constexpr uint32_t kFadeOutTarget = 7, kFadeOutStep = 8;
constexpr uint32_t kSystemFlags = 7;
// Parameters 7 and 8 hold the intensity and the bank here, so FLAGS moves to 9, with the fade's
// step at 10 and its limit at 11 just after it, as draw_fading_particles expects.
constexpr uint32_t kFadingFlags = 9, kFadingPairs = 12;  // particles_start_fading's FLAGS and its pairs
constexpr uint32_t kBlockElement = 6;
constexpr uint32_t kBlockConfig = 9;  // the ten configuration values, velocity_min first
constexpr uint32_t kBlockValues = 10;
constexpr uint32_t kBlockFieldPairs = 9;
// A block start that also spreads live particles lists all ten configuration values first, at 9 to
// 18, and its live values from 19 on.
constexpr uint32_t kBlockLive = kBlockConfig + kBlockValues;

// The pairs of (setting, value) from parameter `first` on.
void write_settings(const WmapFxPhase &phase, uint32_t first) {
    // Needs both halves of a pair: a lone number at the end of the line is ignored. The pairs are
    // written in order, so the last one wins if a setting is named twice. A number that names no
    // setting is reported and its pair is skipped, while the others still take effect.
    for (uint32_t i = first; i + 1 < phase.param_count; i += 2) {
        if (int32_t *setting = pick(kSettings, phase, i, "particle setting")) {
            *setting = phase.params[i + 1];
        }
    }
}

// Only -1 says that there is no fade. A line that ends before this parameter reads 0 and so uses
// fade 0.
bool uses_fade(const WmapFxPhase &phase) { return param(phase, kSystemFade) != -1; }

// The actors and slots the system is handed; null when its first one lies outside the pools.
bool system_range(const WmapFxPhase &phase, int32_t &first, int32_t &count) {
    // Both results are filled in even when the answer is false. The count is cut to what fits
    // behind the first record: 250 with count 10 leaves 6. Setup steps may ignore the answer
    // because they go on through each_record, which checks again; draw steps must not, since they
    // form pointers from `first`.
    first = param(phase, kSystemActors);
    count = std::clamp(param(phase, kSystemCount), 0, kPool - std::clamp(first, 0, kPool));
    return in_pool(first);
}

// One frame of the particle system on actors and slots `first`.., on the configuration, or on the particle
// settings when there is none (mode 0 is then their default form).
void update_system(int32_t first, int32_t count, int32_t peak, int32_t initial, int32_t step, int32_t mode,
                   WmapParticleConfig *config) {
    // The pointers are formed without a check, so the caller must have brought `first` into the
    // pools and cut `count` to the room behind it. The motions are not passed along: the settings
    // or the configuration name their first one, and it need not equal `first`.
    WmapSpriteActor *actors = &g_wmap_sprite_actors[first];
    WmapAnimationSlot *slots = &g_wmap_actor_animations[first];
    const auto motion_mode = static_cast<uint32_t>(mode);
    if (config != nullptr) {
        wmap_update_particle_system(actors, slots, count, peak, initial, step, motion_mode, config);
    } else if (mode == 0) {
        wmap_update_default_particles_from_settings(actors, slots, count, peak, initial, step);
    } else {
        wmap_update_particles_from_settings(actors, slots, count, peak, initial, step, motion_mode);
    }
}

// `flags`: the kind's FLAGS, for the kinds that have them. False when no system ran.
bool draw_settings_particles(const WmapFxPhase &phase, int32_t flags = 0) {
    int32_t first = 0, count = 0;
    if (!system_range(phase, first, count)) {
        return false;
    }
    int32_t initial = param(phase, kSystemInitial);
    int32_t peak = param(phase, kSystemPeak);
    // With a fade, the fade's value takes the place of INITIAL on each frame, and of PEAK only
    // when PEAK is the from-fade value. At fade 64, PEAK from-fade and INITIAL 128 the system is
    // run with 64 for both. INITIAL from the line then matters only to start_settings_system,
    // which uses it as the fade's first value.
    if (uses_fade(phase)) {
        const int32_t *f = fade(phase, kSystemFade);
        // The first flag stops the system at exactly 0, the second also at negative values.
        // Without either the system runs whatever the fade holds, which is what the start kinds
        // get by passing no flags.
        if (f == nullptr || ((flags & kWmapFxNoneAtZero) != 0 && *f == 0) ||
            ((flags & kWmapFxNoneBelowOne) != 0 && *f < 1)) {
            return false;
        }
        initial = *f;
        peak = peak == kWmapFxFromFade ? *f : peak;
    }
    update_system(first, count, peak, initial, param(phase, kSystemStep), param(phase, kSystemMode), nullptr);
    return true;
}

// The particles kinds' own frame: the system with the kind's FLAGS, then the fade moved by FADE_STEP towards
// FADE_LIMIT where the line gives them (the three from parameter `flags_at` on).
void draw_fading_particles(const WmapFxPhase &phase, uint32_t flags_at = kSystemFlags) {
    const int32_t flags = param(phase, flags_at);
    const bool ran = draw_settings_particles(phase, flags);
    // A frame on which the system did not run still moves the fade, so a system that is held back
    // at 0 can rise again by its step. The below-one flag changes that: once it holds the system
    // back, the fade stops as well. A line that leaves out the limit never moves the fade, because
    // a missing limit would read as 0.
    if ((!ran && (flags & kWmapFxNoneBelowOne) == 0) || !uses_fade(phase) || !has(phase, flags_at + 2)) {
        return;
    }
    if (int32_t *f = fade(phase, kSystemFade)) {
        *f = moved(*f, param(phase, flags_at + 1), param(phase, flags_at + 2));
    }
}

// The common start of a system on the settings: its intensity, settings and initial fade.
void start_settings_system(const WmapFxPhase &phase, uint32_t pairs) {
    g_wmap_particle_intensity = param(phase, kStartIntensity);
    write_settings(phase, pairs);
    // INITIAL serves twice: it is the system's own value when there is no fade, and the fade's
    // start value when there is one.
    if (uses_fade(phase)) {
        if (int32_t *f = fade(phase, kSystemFade)) {
            *f = param(phase, kSystemInitial);
        }
    }
}

// A system's start on the settings, with the (setting, value) pairs from parameter `pairs` on: its motions
// freed and its slots given the bank.
void start_settings_particles(const WmapFxPhase &phase, uint32_t pairs) {
    // The settings have to be written first, since one of the pairs may set the first motion that
    // is freed below.
    start_settings_system(phase, pairs);
    int32_t first = 0, count = 0;
    system_range(phase, first, count);
    // The freed motions start at the setting and the slots at ACTORS; the two ranges share only
    // their count. Freeing comes before the first update, so motions left live by an earlier
    // effect do not show up in this system.
    free_motions(g_wmap_particle_first_motion, count);
    if (uint8_t *data = bank(phase, kStartBank)) {
        give_bank(first, count, data);
    }
}

// The record at the element that parameter `i` names in the parameter block, when all of it lies in the block.
template <typename Config>
Config *block_record(const WmapFxPhase &phase, uint32_t i) {
    // Elements are counted in 32-bit words, and the whole record has to fit, not just its first
    // word. Were the block 256 words and the record 10, element 246 would be the last one
    // accepted. The sum is taken in 64 bits, so a huge element cannot wrap into range.
    constexpr int64_t kBlockWords = KESH_NATIVE_SCRATCHPAD_BYTES / sizeof(int32_t);
    constexpr int64_t kConfigWords = sizeof(Config) / sizeof(int32_t);
    const int32_t element = param(phase, i);
    if (g_wmap_effect_params == nullptr || element < 0 || element + kConfigWords > kBlockWords) {
        report(phase, "parameter block element", element);
        return nullptr;
    }
    return reinterpret_cast<Config *>(g_wmap_effect_params + element);
}
WmapParticleConfig *block_config(const WmapFxPhase &phase) {
    return block_record<WmapParticleConfig>(phase, kBlockElement);
}

// A configuration's ten values, velocity_min first: the fields that the settings' numbers name.
std::array<int32_t *, kBlockValues> config_fields(WmapParticleConfig &c) {
    // These are pointers into the record itself, so writing through one changes the block. The
    // order is the numbering that the pairs of the write kind use, and it has to match the start
    // of kSettings.
    return {&c.velocity_min,   &c.velocity_range, &c.lifetime_min, &c.lifetime_range, &c.spawn_interval,
            &c.radial_step,    &c.first_motion,   &c.texture_index, &c.sequence,      &c.radius};
}

// A block system's start: its intensity, then its configuration's fields as `write` fills them, then the
// motions the written configuration names and the slots the system is handed.
template <typename Write>
void start_block_system(const WmapFxPhase &phase, Write write) {
    // The intensity is one global for the systems on the settings and those in the block. The keep
    // value lets a second system start without changing the intensity that a running one uses.
    // This happens before the record is looked up, so it takes effect even when the element is
    // bad.
    if (param(phase, kStartIntensity) != kWmapFxKeep) {
        g_wmap_particle_intensity = param(phase, kStartIntensity);
    }
    WmapParticleConfig *config = block_config(phase);
    if (config == nullptr) {
        return;
    }
    // Written before the motions are freed, because first_motion is read back from the record.
    // When `write` sets only some fields, first_motion may be what the block already held, and the
    // motions it names are the ones freed.
    write(config_fields(*config));
    int32_t first = 0, count = 0;
    system_range(phase, first, count);
    free_motions(config->first_motion, count);
    if (uint8_t *data = bank(phase, kStartBank)) {
        give_bank(first, count, data);
    }
}

// The COUNT particles of a system started live, the values from `live` on: actors and slots from `first` set up
// with the bank, and the motions from `first_motion` live and still, each at its angle (random ones drawn in
// order).
void start_live_particles(const WmapFxPhase &phase, uint32_t live, int32_t first, int32_t first_motion,
                          int32_t count) {
    // Looks and motions are two separate ranges with the same count. Without a bank the actors are
    // left as they were, but the motions below are still made live.
    if (uint8_t *data = bank(phase, kStartBank)) {
        each_record(first, count, [&](int32_t i) {
            set_up_actor(i, data, param(phase, live + kLiveSequence), param(phase, live + kLiveTarget),
                         param(phase, live + kLiveShade), param(phase, live + kLiveShadeStep));
        });
    }
    const int32_t spread = param(phase, live + kLiveAngleSpread);
    each_record(first_motion, count, [&](int32_t i) {
        WmapMotion &m = motion(i);
        m.state = kLive;
        // A fixed spread steps the angle from ANGLE on, counted from the first motion: ANGLE 0
        // with a spread of 512 gives 0, 512, 1024 and so on, so eight particles go once round.
        // With the random value as the spread, ANGLE is not used and one random number is drawn
        // for each motion.
        m.angle = spread == kWmapFxRandom
                      ? low16(kesh_native_rand() & kAngleMask)
                      : low16(wmap_wrap_add(param(phase, live + kLiveAngle), wmap_wrap_mul(spread, i - first_motion)));
        m.velocity = 0;
        m.radius = param(phase, live + kLiveRadius);
        m.lifetime = low16(param(phase, live + kLiveLifetime));
        m.z = low16(param(phase, live + kLiveZ));
    });
}

void draw_block_particles(const WmapFxPhase &phase) {
    int32_t first = 0, count = 0;
    WmapParticleConfig *config = block_config(phase);
    // The record is looked up again on each frame and not kept from the setup. PEAK and INITIAL go
    // to the system as the line gives them, since a block system has no fade parameter.
    if (config == nullptr || !system_range(phase, first, count)) {
        return;
    }
    update_system(first, count, param(phase, kSystemPeak), param(phase, kSystemInitial), param(phase, kSystemStep),
                  param(phase, kSystemMode), config);
}

// --- Falling particles.

enum : uint32_t {
    // The entries up to the group are the arguments of the falling update, in its order; those
    // from the bank on are read only by the start's setup. A start line has to list both parts,
    // because its draw step is the plain falling draw.
    kFallFirst, kFallEnd, kFallSpawnInterval, kFallScaleOverride, kFallVelocityMin, kFallVelocityRange,
    kFallInitialZ, kFallFrame, kFallXMin, kFallXRange, kFallYMin, kFallYRange, kFallFadeZ, kFallScaleTarget,
    kFallScale, kFallScaleStep, kFallGroup, kFallBank, kFallSequence, kFallSpawnTimer, kFallSpawnCount,
    kFallSequenceRandom, kFallSequenceAlternate,
};

// A sprite sequence of `base`, plus rand % `random` (a fresh value) and i % `alternate` where those are not 0.
int32_t sprite_sequence(int32_t base, int32_t random, int32_t alternate, int32_t i) {
    // Base 4 with alternate 3 gives record 7 the sequence 4 + 7 % 3 = 5. The remainder is taken of
    // the pool index, so shifting a range changes which record gets which sequence. A zero random
    // or alternate skips its part, which avoids dividing by zero and leaves the random numbers
    // undisturbed for other users.
    int32_t sequence = base;
    if (random != 0) {
        sequence = wmap_wrap_add(sequence, kesh_native_rand() % random);
    }
    if (alternate != 0) {
        sequence = wmap_wrap_add(sequence, i % alternate);
    }
    return sequence;
}

int32_t *falling_group(const WmapFxPhase &phase, int32_t *groups) {
    const int32_t group = param(phase, kFallGroup);
    // The bound comes from the spawn counts but is applied to whichever array is passed in, so the
    // counts and the timers must keep the same length.
    if (group < 0 || group >= static_cast<int32_t>(std::size(g_wmap_falling_spawn_counts))) {
        report(phase, "falling group", group);
        return nullptr;
    }
    return &groups[group];
}

// --- The spiral trail.

enum : uint32_t {
    kSpiralFirst, kSpiralEnd, kSpiralSpacing, kSpiralBank, kSpiralSequence, kSpiralTarget, kSpiralShade,
    kSpiralShadeStep, kSpiralRadius, kSpiralRadiusStep, kSpiralAngleStep, kSpiralCopyEvery, kSpiralCopyTarget,
    kSpiralCopyStep, kSpiralTexture, kSpiralOt, kSpiralRetire, kSpiralLifetimeMin,
};

// The records of a trail are split into groups of `spacing`: the first of each group is a head
// that moves, and the others receive its copies. spiral_range guarantees 0 <= first <= end <= 256
// and a spacing of at least 1.
struct SpiralRange {
    int32_t first;
    int32_t end;
    int32_t spacing;
};
SpiralRange spiral_range(const WmapFxPhase &phase) {
    const int32_t first = std::clamp(param(phase, kSpiralFirst), 0, kPool);
    // A spacing below 1 would keep the head loops from advancing and would be a zero divisor in
    // the setup, so it is raised to 1. A group then holds just its head and no copy can be made.
    return {first, std::clamp(param(phase, kSpiralEnd), first, kPool), std::max(param(phase, kSpiralSpacing), 1)};
}

// --- Spinning and hovering models.

enum : uint32_t {
    kSpinTableA, kSpinRotationA, kSpinTurnA, kSpinTableB, kSpinRotationB, kSpinTurnB, kSpinFade, kSpinOt,
    kSpinTpage, kSpinClut, kSpinBlend, kSpinFadeStep, kSpinFadeLimit, kSpinFlags, kSpinWaveA, kSpinWaveB,
    kSpinStartFade,
};
enum : uint32_t {
    kHoverTable, kHoverPosition, kHoverRotation, kHoverTurn, kHoverFade, kHoverOt, kHoverTpage, kHoverClut,
    kHoverBlend, kHoverFadeStep, kHoverFadeLimit, kHoverFlags, kHoverDescent, kHoverFloor, kHoverStartFade,
    kHoverStartDepth,
};

// How a model is drawn: its ordering entry, texture page, CLUT and blend, from parameter `first` on.
struct ModelLook {
    int32_t ot, tpage, clut, blend;
};
// Reads four neighbouring parameters, so each kind that uses it must list the ordering entry,
// texture page, CLUT and blend together and in this order.
ModelLook look(const WmapFxPhase &phase, uint32_t first) {
    return {param(phase, first), param(phase, first + 1), param(phase, first + 2), param(phase, first + 3)};
}

// The image of the wave at `phase`: a wave byte moved to 0..255 and cut to one of 8. A phase that some other
// effect left outside the table is taken around it.
int32_t wave_image(int32_t phase) {
    // The unsigned remainder maps a negative phase into the table as well. A byte of -128 gives
    // image 0, a byte of 0 gives 128 >> 5 = 4, and 127 gives 255 >> 5 = 7.
    const int32_t byte = g_wmap_cosine_wave[static_cast<uint32_t>(phase) % kWmapCosineWave];
    return (byte + kWaveOffset) >> kWaveImageShift;
}

// One model of a spinning kind through the map camera at its translation; its rotation turns after it.
void spin_model(void *table, SVECTOR &r, int32_t turn, int32_t image, const ModelLook &l, int32_t scale) {
    // Overwrites the current matrix and leaves the saving to the caller. The rotation is changed
    // after the drawing, so this frame shows the old angle; it turns even when the model table is
    // missing, which keeps a pair of models in step.
    wmap_set_model_transform(&g_wmap_camera_translation, &r);
    if (table != nullptr) {
        wmap_draw_model_default(table, image, l.ot, l.tpage, l.clut, l.blend, scale);
    }
    r.vz = low16(r.vz + turn);
}

bool has_second_model(const WmapFxPhase &phase) { return param(phase, kSpinTableB) != kNoSecondModel; }

// --- Rings, pairs and spirals of sprites.

enum : uint32_t {
    kPairFirst, kPairSecond, kPairBank, kPairSequence, kPairSecondSequence, kPairTarget, kPairShade,
    kPairShadeStep, kPairDx, kPairDy, kPairTexture, kPairOt,
};
enum : uint32_t {
    kRingFirst, kRingCount, kRingTexture, kRingOt, kRingBank, kRingSequence, kRingTarget, kRingShade,
    kRingShadeStep, kRingRadiusScale, kRingZStep, kRingZDivisor, kRingSpeedMin, kRingSpeedRange,
};
// A fade line shares only parameters 0 to 3 with the start line: first, count, texture and
// ordering entry, which are the ones the common draw step reads. From 4 on the numbers have other
// meanings.
constexpr uint32_t kRingFadeTarget = 4, kRingFadeStep = 5;
// The sprites of a spiral whirl about the cell.
enum : uint32_t {
    kWhirlFirst, kWhirlEnd, kWhirlFrame, kWhirlZStep, kWhirlDepth, kWhirlIntensity, kWhirlBank, kWhirlSequence,
    kWhirlTarget, kWhirlShade, kWhirlShadeStep, kWhirlAngle, kWhirlAngleSpread, kWhirlVelocity, kWhirlRadius,
    kWhirlLifetime, kWhirlZ, kWhirlTurn,
};
// The spiral's fade line shares parameters 0 to 4 with its start line, which are the five the
// common draw step passes on. Its own two values follow them.
constexpr uint32_t kWhirlFadeTarget = 5, kWhirlFadeStep = 6;

// A quotient of the console's division, truncating; a zero divisor gives 0.
int32_t divided(int32_t a, int32_t b) {
    // The 64-bit dividend keeps the lowest 32-bit value divided by -1 from overflowing the
    // division. The quotient is cut towards zero, so 7 / -2 gives -3.
    return b == 0 ? 0 : static_cast<int32_t>(int64_t{a} / b);
}

// Records first .. end - 1 that lie in the pools.
template <typename Each>
void each_between(int32_t first, int32_t end, Each each) {
    // An end before the first record gives a negative count, and each_record then visits nothing.
    each_record(first, wmap_wrap_sub(end, first), each);
}

void fade_actors(int32_t first, int32_t count, int32_t target, int32_t step) {
    // The current shade is left alone, so the sprites go on from the shade they have reached and
    // do not jump at the phase boundary.
    each_record(first, count, [&](int32_t i) {
        g_wmap_sprite_actors[i].target_shade = low16(target);
        g_wmap_sprite_actors[i].shade_step = low16(step);
    });
}
// A later phase of a range FIRST..END-1: its actors' new target shade and step, from the phase's parameters.
void fade_between(const WmapFxPhase &phase, uint32_t first, uint32_t end, uint32_t target, uint32_t step) {
    // The four numbers are positions of parameters, not values: each kind says where in its line
    // the range, the target and the step are listed. The phase's END is turned into a count here,
    // as fade_actors takes one.
    fade_actors(param(phase, first), wmap_wrap_sub(param(phase, end), param(phase, first)), param(phase, target),
                param(phase, step));
}

// --- Trails and the flat burst.

enum : uint32_t {
    kTrailFirst, kTrailCount, kTrailExpire, kTrailElement, kTrailSpawnInterval, kTrailNextSlot, kTrailSpawnTimer,
    kTrailInitialAngle, kTrailRadialStep, kTrailAngleStep, kTrailShadeStep, kTrailTargetShade, kTrailDepth,
    kTrailTexture, kTrailBank, kTrailSequence, kTrailHeadTarget, kTrailHeadShade, kTrailHeadShadeStep,
    kTrailRadius, kTrailAngleSpread,
};
enum : uint32_t {
    kBurstFirst, kBurstEnd, kBurstFrame, kBurstDepth, kBurstVelocityBase, kBurstVelocityDivisor,
    kBurstLifetimeBase, kBurstSequence, kBurstMask, kBurstBank, kBurstShade,
};
// The fade line of the flat burst repeats parameters 0 to 8, which its draw step reads, and puts
// its shade step where the start line has the bank.
constexpr uint32_t kBurstShadeStep = 9;

enum : uint32_t {
    kRadialActors, kRadialFirst, kRadialEnd, kRadialFade, kRadialVelocityMin, kRadialVelocityRange,
    kRadialLifetimeMin, kRadialLifetimeRange, kRadialInitialZ, kRadialFrame, kRadialSpawnInterval,
    kRadialIntensity, kRadialBank, kRadialStartFade,
};
// A later phase of the radial burst shares parameters 0 to 10 with the start line. At 11 and 12 it
// lists the fade's step and limit, where the start line has its intensity and bank.
constexpr uint32_t kRadialFadeStep = 11, kRadialFadeLimit = 12;

// The motions of a radial burst, cut so that their actors and slots, counted from ACTORS, lie in the pools.
struct RadialRange {
    int32_t actors, first, end;
};
// Motions are numbered from FIRST directly, while the actor and slot of motion i are at ACTORS +
// i. Both must stay inside 256, so the range is cut by ACTORS: with ACTORS 200, FIRST 0 and END
// 100 the end becomes 56. On a false answer first and end are not filled in.
bool radial_range(const WmapFxPhase &phase, RadialRange &r) {
    r.actors = param(phase, kRadialActors);
    if (!in_pool(r.actors)) {
        return false;
    }
    r.first = std::clamp(param(phase, kRadialFirst), 0, kPool - r.actors);
    r.end = std::clamp(param(phase, kRadialEnd), r.first, kPool - r.actors);
    return true;
}

// One frame of the burst with its fade as the scale; false when it has none.
bool radial_burst(const WmapFxPhase &phase) {
    RadialRange r{};
    int32_t *f = fade(phase, kRadialFade);
    if (f == nullptr || !radial_range(phase, r)) {
        return false;
    }
    wmap_update_radial_burst(&g_wmap_sprite_actors[r.actors], &g_wmap_actor_animations[r.actors], r.first, r.end, *f,
                             param(phase, kRadialVelocityMin), param(phase, kRadialVelocityRange),
                             param(phase, kRadialLifetimeMin), param(phase, kRadialLifetimeRange),
                             param(phase, kRadialInitialZ), param(phase, kRadialFrame),
                             param(phase, kRadialSpawnInterval));
    return true;
}

void flat_burst(const WmapFxPhase &phase) {
    wmap_update_flat_radial_burst(param(phase, kBurstFirst), param(phase, kBurstEnd), param(phase, kBurstFrame),
                                  param(phase, kBurstDepth), param(phase, kBurstVelocityBase),
                                  param(phase, kBurstVelocityDivisor), param(phase, kBurstLifetimeBase),
                                  param(phase, kBurstSequence));
}

}  // namespace

// --- focus_sprite, focus_sprite_fade

void wmap_fx_phase_focus_sprite_setup(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kSpriteActor);
    uint8_t *data = bank(phase, kSpriteBank);
    // The sprite and the screen position below are handled apart: a bad actor or bank leaves the
    // sprite out, but the position is still written.
    if (in_pool(i) && data != nullptr) {
        set_up_actor(i, data, param(phase, kSpriteSequence), param(phase, kSpriteTarget), param(phase, kSpriteShade),
                     param(phase, kSpriteStep));
    }
    // A line that lists both offsets stores a moved copy of the focus in the named screen
    // position. It is worked out once, here, so the sprite stays at that point even if the focus
    // changes during the phase. With an offset of 4 and a range of 8 the x offset falls between 4
    // and 11.
    int32_t *at = has(phase, kSpriteDy) ? screen_position(phase, kSpriteAt) : nullptr;
    if (at != nullptr) {
        int32_t dx = param(phase, kSpriteDx), dy = param(phase, kSpriteDy);
        if (has(phase, kSpriteYRange)) {  // a random share of each range on top, x drawn first
            dx = wmap_wrap_add(dx, random_share(param(phase, kSpriteXRange)));
            dy = wmap_wrap_add(dy, random_share(param(phase, kSpriteYRange)));
        }
        *at = focus_moved(dx, dy);
    }
}
void wmap_fx_phase_focus_sprite_draw(const WmapFxPhase &phase) {
    draw_focus_sprite(phase, kSpriteActor, kSpriteTexture, kSpriteOt, kSpriteGain);
}

void wmap_fx_phase_focus_sprite_fade_setup(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kFadeActor);
    if (!in_pool(i)) {
        return;
    }
    // Shade, sequence and bank stay as the earlier phase left them, so this kind needs a phase
    // before it that set the same actor up.
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    a.target_shade = low16(param(phase, kFadeTarget));
    if (param(phase, kFadeStep) != kWmapFxKeep) {
        a.shade_step = low16(param(phase, kFadeStep));
    }
}
void wmap_fx_phase_focus_sprite_fade_draw(const WmapFxPhase &phase) {
    draw_focus_sprite(phase, kFadeActor, kFadeTexture, kFadeOt, kFadeGain);
}

// The new sequence plays on from where the animation stands: the previous sequence is left alone.
void wmap_fx_phase_focus_sprite_sequence_setup(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kChangeActor);
    if (in_pool(i)) {
        g_wmap_sprite_actors[i].sequence = low16(param(phase, kChangeSequence));
    }
}
void wmap_fx_phase_focus_sprite_sequence_draw(const WmapFxPhase &phase) {
    draw_focus_sprite(phase, kChangeActor, kChangeTexture, kChangeOt, kChangeGain);
}

// --- flash_model, turning_model

void wmap_fx_phase_flash_model_setup(const WmapFxPhase &phase) {
    SVECTOR *r = rotation(phase, kModelRotation);
    int32_t *f = fade(phase, kModelFade);
    // Rotation and fade are started together or not at all, so a bad number for one does not half
    // start the model.
    if (r != nullptr && f != nullptr) {
        *r = g_wmap_zero_rotation;
        *f = param(phase, kFlashStart);
    }
}
void wmap_fx_phase_flash_model_draw(const WmapFxPhase &phase) {
    int32_t ot = 0, tpage = 0, clut = 0, blend = 0;
    model_args(phase, ot, tpage, clut, blend);
    const int32_t x = param(phase, kFlashX), y = param(phase, kFlashY);
    draw_model_phase(phase, [&](void *table, int32_t scale) {
        wmap_draw_model(table, 0, ot, tpage, clut, blend, scale, x, y, kOwnDepths);
    });
}

void wmap_fx_phase_turning_model_setup(const WmapFxPhase &phase) {
    SVECTOR *r = rotation(phase, kModelRotation);
    int32_t *f = fade(phase, kModelFade);
    if (!has(phase, kTurningStartDepth) || r == nullptr || f == nullptr) {
        return;  // a later phase: the model goes on as it stands
    }
    *f = param(phase, kTurningStartFade);
    *r = g_wmap_zero_rotation;
    // The depth counter lives in particle setting 0. While a model with this counter is shown,
    // nothing else may use that setting: a particle system would read the depth as its velocity,
    // and its own pairs would make the model jump. The own-depth flag avoids the loan.
    if ((param(phase, kModelFlags) & kWmapFxOwnDepth) == 0) {
        g_wmap_particle_velocity_min = param(phase, kTurningStartDepth);
    }
}
void wmap_fx_phase_turning_model_draw(const WmapFxPhase &phase) {
    int32_t ot = 0, tpage = 0, clut = 0, blend = 0;
    model_args(phase, ot, tpage, clut, blend);
    const bool own_depth = (param(phase, kModelFlags) & kWmapFxOwnDepth) != 0;
    const bool drawn = draw_model_phase(phase, [&](void *table, int32_t scale) {
        if (own_depth) {
            wmap_draw_model(table, 0, ot, tpage, clut, blend, scale, param(phase, kTurningX), param(phase, kTurningY),
                            kOwnDepths);
            return;
        }
        // From a start depth of 1024 the divisor is 64 on the first frame, then 56, 48 and so on
        // down to 8 on the eighth, and 1 from then on. The counter falls only when the model is
        // really handed to the drawing, since this runs inside the draw callback.
        wmap_draw_model(table, 0, ot, tpage, clut, blend, scale, param(phase, kTurningX), param(phase, kTurningY),
                        g_wmap_particle_velocity_min / kDepthDivisor);
        g_wmap_particle_velocity_min = wmap_wrap_sub(g_wmap_particle_velocity_min, kDepthFall);
        if (g_wmap_particle_velocity_min < kDepthFloor) {
            g_wmap_particle_velocity_min = kDepthFloor;
        }
    });
    // The model turns only while it is drawn.
    if (drawn) {
        // The lookup cannot give null here: draw_model_phase answers true only after it has found
        // this same rotation.
        SVECTOR &r = *rotation(phase, kModelRotation);
        r.vz = low16(r.vz + param(phase, kTurningTurn));
    }
}

// --- particles, particles_start, particles_spread_start, particles_fade

void wmap_fx_phase_particles_setup(const WmapFxPhase &) {}
void wmap_fx_phase_particles_draw(const WmapFxPhase &phase) { draw_fading_particles(phase); }

// The setting is shared, so this stops the spawning of whichever systems run on the settings, not
// just the one this phase draws. For a system in the block, block_particles_stop changes one
// record only.
void wmap_fx_phase_particles_stop_setup(const WmapFxPhase &) { g_wmap_particle_spawn_interval = kNeverSpawns; }
void wmap_fx_phase_particles_stop_draw(const WmapFxPhase &phase) { draw_fading_particles(phase); }

void wmap_fx_phase_particles_start_setup(const WmapFxPhase &phase) { start_settings_particles(phase, kStartPairs); }
void wmap_fx_phase_particles_start_draw(const WmapFxPhase &phase) { draw_settings_particles(phase); }

void wmap_fx_phase_particles_start_fading_setup(const WmapFxPhase &phase) {
    start_settings_particles(phase, kFadingPairs);
}
void wmap_fx_phase_particles_start_fading_draw(const WmapFxPhase &phase) {
    // Unlike the plain start kind, this one already moves the fade during its first phase.
    draw_fading_particles(phase, kFadingFlags);
}

void wmap_fx_phase_particles_spread_start_setup(const WmapFxPhase &phase) {
    // The settings come first because one of the pairs may set the first motion that the live
    // start uses below. No motion is freed here; the records of the range are simply overwritten
    // as live.
    start_settings_system(phase, kSpreadPairs);
    int32_t first = 0, count = 0;
    system_range(phase, first, count);
    start_live_particles(phase, kSpreadLive, first, g_wmap_particle_first_motion, count);
}
void wmap_fx_phase_particles_spread_start_draw(const WmapFxPhase &phase) { draw_settings_particles(phase); }

void wmap_fx_phase_particles_fade_setup(const WmapFxPhase &phase) {
    int32_t first = 0, count = 0;
    system_range(phase, first, count);
    // Only the sprites' fading is changed. The draw step keeps running the same system on the
    // settings, so the particles move on while they fade.
    each_record(first, count, [&](int32_t i) {
        g_wmap_sprite_actors[i].target_shade = low16(param(phase, kFadeOutTarget));
        g_wmap_sprite_actors[i].shade_step = low16(param(phase, kFadeOutStep));
    });
}
void wmap_fx_phase_particles_fade_draw(const WmapFxPhase &phase) { draw_settings_particles(phase); }

// --- block_particles, block_particles_start, block_particles_write, block_particles_stop

void wmap_fx_phase_block_particles_setup(const WmapFxPhase &) {}
void wmap_fx_phase_block_particles_draw(const WmapFxPhase &phase) { draw_block_particles(phase); }

void wmap_fx_phase_block_particles_start_setup(const WmapFxPhase &phase) {
    // Fills the whole configuration from ten parameters in a row. A value the line leaves out is
    // written as 0, unlike in the write kind, where a field that is not named keeps what the block
    // holds.
    start_block_system(phase, [&](const auto &fields) {
        for (uint32_t i = 0; i < kBlockValues; ++i) {
            *fields[i] = param(phase, kBlockConfig + i);
        }
    });
}
void wmap_fx_phase_block_particles_start_draw(const WmapFxPhase &phase) { draw_block_particles(phase); }

void wmap_fx_phase_block_particles_spread_start_setup(const WmapFxPhase &phase) {
    // The plain start has to run first: it writes first_motion, which is read back below, and it
    // frees the motions. Run the other way round, it would free the ones that have just been made
    // live.
    wmap_fx_phase_block_particles_start_setup(phase);
    int32_t first = 0, count = 0;
    const WmapParticleConfig *config = block_config(phase);
    if (config != nullptr && system_range(phase, first, count)) {
        start_live_particles(phase, kBlockLive, first, config->first_motion, count);
    }
}
void wmap_fx_phase_block_particles_spread_start_draw(const WmapFxPhase &phase) { draw_block_particles(phase); }

void wmap_fx_phase_block_particles_write_setup(const WmapFxPhase &phase) {
    // The line lists (field, value) pairs, so a pair of 4 and 20 sets the spawn interval to 20 and
    // touches nothing else. The record must therefore have been filled before, since the fields
    // that are not named go on being used.
    start_block_system(phase, [&](const auto &fields) {
        for (uint32_t i = kBlockFieldPairs; i + 1 < phase.param_count; i += 2) {
            const int32_t field = phase.params[i];
            if (field < 0 || field >= static_cast<int32_t>(kBlockValues)) {
                report(phase, "configuration field", field);
                continue;
            }
            *fields[static_cast<size_t>(field)] = phase.params[i + 1];
        }
    });
}
void wmap_fx_phase_block_particles_write_draw(const WmapFxPhase &phase) { draw_block_particles(phase); }

void wmap_fx_phase_block_particles_stop_setup(const WmapFxPhase &phase) {
    // Changes one record only, so other systems in the block or on the settings go on spawning.
    if (WmapParticleConfig *config = block_config(phase)) {
        config->spawn_interval = kNeverSpawns;
    }
}
void wmap_fx_phase_block_particles_stop_draw(const WmapFxPhase &phase) { draw_block_particles(phase); }

// --- falling, falling_start, falling_stop

void wmap_fx_phase_falling_setup(const WmapFxPhase &) {}
void wmap_fx_phase_falling_draw(const WmapFxPhase &phase) {
    wmap_update_falling_particles(
        param(phase, kFallFirst), param(phase, kFallEnd), param(phase, kFallSpawnInterval),
        param(phase, kFallScaleOverride), param(phase, kFallVelocityMin), param(phase, kFallVelocityRange),
        param(phase, kFallInitialZ), param(phase, kFallFrame), param(phase, kFallXMin), param(phase, kFallXRange),
        param(phase, kFallYMin), param(phase, kFallYRange), param(phase, kFallFadeZ), param(phase, kFallScaleTarget),
        param(phase, kFallScale), param(phase, kFallScaleStep), param(phase, kFallGroup));
}

void wmap_fx_phase_falling_start_setup(const WmapFxPhase &phase) {
    int32_t *count = falling_group(phase, g_wmap_falling_spawn_counts);
    int32_t *timer = falling_group(phase, g_wmap_falling_spawn_timers);
    uint8_t *data = bank(phase, kFallBank);
    // A start does nothing at all unless the group and the bank are both good, so a running
    // group's count and timer are not disturbed by a bad line.
    if (count == nullptr || timer == nullptr || data == nullptr) {
        return;
    }
    *count = has(phase, kFallSpawnCount) ? param(phase, kFallSpawnCount) : 1;
    const int32_t first = param(phase, kFallFirst);
    // Each record is freed and its sprite made ready, but no shade is set here; the scale values
    // are handed to the falling update on each frame instead. Random sequences are drawn in record
    // order, and only for records inside the pools.
    each_record(first, wmap_wrap_sub(param(phase, kFallEnd), first), [&](int32_t i) {
        motion(i).state = kFree;
        g_wmap_actor_animations[i].data = data;
        ready_actor(i, sprite_sequence(param(phase, kFallSequence), param(phase, kFallSequenceRandom),
                                       param(phase, kFallSequenceAlternate), i));
    });
    *timer = param(phase, kFallSpawnTimer);
}
void wmap_fx_phase_falling_start_draw(const WmapFxPhase &phase) { wmap_fx_phase_falling_draw(phase); }

void wmap_fx_phase_falling_stop_setup(const WmapFxPhase &phase) {
    // A falling group is stopped through its spawn count and not through its interval, which is a
    // parameter of the line. The draw step still runs, so the particles already falling are
    // carried on.
    if (int32_t *count = falling_group(phase, g_wmap_falling_spawn_counts)) {
        *count = 0;
    }
}
void wmap_fx_phase_falling_stop_draw(const WmapFxPhase &phase) { wmap_fx_phase_falling_draw(phase); }

// --- spiral_trail

void wmap_fx_phase_spiral_trail_setup(const WmapFxPhase &phase) {
    const SpiralRange r = spiral_range(phase);
    uint8_t *data = bank(phase, kSpiralBank);
    // Two particle settings are on loan to the trail: this one holds the offset of the next copy
    // behind its head, and the next one the frames until it is made. No system on the settings may
    // use them while the trail runs.
    g_wmap_particle_velocity_min = 1;
    g_wmap_particle_velocity_range = param(phase, kSpiralCopyEvery);
    // The draw step shows each record that is not free, so the whole range is cleared first;
    // otherwise leftovers of an earlier effect would appear as copies.
    for (int32_t i = r.first; i < r.end; ++i) {
        motion(i).state = kFree;
    }
    // Rounded up, so a last group that is cut short still counts. A range of 10 records with
    // spacing 4 has heads at 0, 4 and 8, which start at angles 0, 1365 and 2730. An empty range
    // gives 0 heads, but the loop that divides by them then does not run.
    const int32_t heads = (r.end - r.first + r.spacing - 1) / r.spacing;
    for (int32_t h = r.first, k = 0; h < r.end && data != nullptr; h += r.spacing, ++k) {
        set_up_actor(h, data, param(phase, kSpiralSequence), param(phase, kSpiralTarget), param(phase, kSpiralShade),
                     param(phase, kSpiralShadeStep));
        WmapMotion &m = motion(h);
        m.state = kLive;
        m.angle = low16(k * kTurn / heads);
        m.radius = param(phase, kSpiralRadius);
        m.z = 0;
    }
    g_wmap_particle_lifetime_min = param(phase, kSpiralLifetimeMin);
}

void wmap_fx_phase_spiral_trail_draw(const WmapFxPhase &phase) {
    const SpiralRange r = spiral_range(phase);
    // The borrowed settings: the offset of the next copy behind its head, and the frames to it.
    int32_t &offset = g_wmap_particle_velocity_min;
    int32_t &countdown = g_wmap_particle_velocity_range;
    // Copies fall on each COPY_EVERY-th frame: a start of 3 gives 2, 1 and 0, so the third frame
    // copies. The test is for exactly 0, which is why the countdown is set again below on that
    // same frame.
    countdown = wmap_wrap_sub(countdown, 1);
    const bool copying = countdown == 0;
    for (int32_t h = r.first; h < r.end; h += r.spacing) {
        WmapTrailMotion &head = motion<WmapTrailMotion>(h);
        // The screen position is stored in the head's motion before the head moves on. A copy
        // takes that stored position with it and it is not projected again, so copies stay where
        // the head was while the head goes on. A positive radius step draws the head inwards.
        head.screen_position = wmap_project_point(wmap_polar_offset(head.radius, rcos(head.angle), kSpiralShift),
                                                  wmap_polar_offset(head.radius, rsin(head.angle), kSpiralShift),
                                                  head.z);
        head.radius = wmap_wrap_sub(head.radius, param(phase, kSpiralRadiusStep));
        head.angle = low16(head.angle + param(phase, kSpiralAngleStep));
        // A copy goes only to a record of the head's own group.
        const int64_t t = int64_t{h} + offset;
        // The offset is a shared setting and may hold something else, so it is tested before it
        // becomes an index. It must lie within the group, or the copy would overwrite the next
        // head, and within the range, as the last group may be short.
        if (!copying || offset < 1 || offset >= r.spacing || t >= r.end) {
            continue;
        }
        const auto to = static_cast<int32_t>(t);
        // Actor, slot and motion are copied together, so the copy shows the same picture, from the
        // same bank and at the same place, and its state is live like the head's. The target and
        // step set afterwards make it fade on its own.
        g_wmap_sprite_actors[to] = g_wmap_sprite_actors[h];
        g_wmap_actor_animations[to] = g_wmap_actor_animations[h];
        std::memcpy(g_wmap_actor_motions[to], g_wmap_actor_motions[h], sizeof g_wmap_actor_motions[to]);
        g_wmap_sprite_actors[to].target_shade = low16(param(phase, kSpiralCopyTarget));
        g_wmap_sprite_actors[to].shade_step = low16(param(phase, kSpiralCopyStep));
    }
    if (copying) {
        countdown = param(phase, kSpiralCopyEvery);
        // The offset runs from 1 to spacing - 1 and starts over, so with spacing 4 the records
        // behind a head are filled in the order 1, 2, 3, 1. The fourth copy replaces the oldest
        // one.
        offset = offset >= 1 && offset < r.spacing - 1 ? offset + 1 : 1;
    }
    for (int32_t j = r.first; j < r.end; ++j) {
        WmapTrailMotion &m = motion<WmapTrailMotion>(j);
        if (m.state == kFree) {
            continue;
        }
        draw_actor(j, m.screen_position, param(phase, kSpiralTexture), param(phase, kSpiralOt));
        // Tested after the drawing, so a copy is still shown on the frame its shade reaches
        // RETIRE. Heads are tested as well: once freed, a head is no longer drawn and its later
        // copies are free too, so its target shade should lie above RETIRE as long as the trail is
        // to run.
        if (g_wmap_sprite_actors[j].shade <= param(phase, kSpiralRetire)) {
            m.state = kFree;
        }
    }
}

// --- spinning_models, hovering_model

void wmap_fx_phase_spinning_models_setup(const WmapFxPhase &phase) {
    SVECTOR *a = rotation(phase, kSpinRotationA);
    // Without a second model, b stands for a, so the checks and resets below need no case of their
    // own.
    SVECTOR *b = has_second_model(phase) ? rotation(phase, kSpinRotationB) : a;
    int32_t *f = fade(phase, kSpinFade);
    if (!has(phase, kSpinStartFade) || a == nullptr || b == nullptr || f == nullptr) {
        return;  // a later phase: the models go on as they stand
    }
    a->vx = a->vy = a->vz = 0;
    b->vx = b->vy = b->vz = 0;
    *f = param(phase, kSpinStartFade);
    // The two wave phases are shared globals, so they are started from 0 here. The second model's
    // phase has no name of its own and borrows fade e, which the same phase line must then not use
    // as its fade.
    if ((param(phase, kSpinFlags) & kWmapFxWaveFrames) != 0) {
        g_wmap_effect_wave_phase = 0;
        g_wmap_effect_fade_e = 0;
    }
}
void wmap_fx_phase_spinning_models_draw(const WmapFxPhase &phase) {
    const bool pair = has_second_model(phase);
    SVECTOR *a = rotation(phase, kSpinRotationA);
    SVECTOR *b = pair ? rotation(phase, kSpinRotationB) : a;
    int32_t *f = fade(phase, kSpinFade);
    void *table_a = model_table(phase, kSpinTableA);
    void *table_b = pair ? model_table(phase, kSpinTableB) : nullptr;
    const int32_t flags = param(phase, kSpinFlags);
    // Leaving here skips the turning, the waves and the fade as well, so without the draw-at-zero
    // flag models at fade 0 stand still until another phase sets the fade again.
    if (a == nullptr || b == nullptr || f == nullptr || ((flags & kWmapFxDrawAtZero) == 0 && *f == 0)) {
        return;
    }
    const bool waves = (flags & kWmapFxWaveFrames) != 0;
    const ModelLook l = look(phase, kSpinOt);
    PushMatrix();
    spin_model(table_a, *a, param(phase, kSpinTurnA), waves ? wave_image(g_wmap_effect_wave_phase) : 0, l, *f);
    if (pair) {
        spin_model(table_b, *b, param(phase, kSpinTurnB), waves ? wave_image(g_wmap_effect_fade_e) : 0, l, *f);
    }
    PopMatrix();
    if (waves) {
        // The mask keeps the phase inside the wave: 250 plus a step of 10 gives 260, which wraps
        // to 4. Both waves move after the drawing, so the first frame shows the image for phase 0.
        g_wmap_effect_wave_phase = wmap_wrap_add(g_wmap_effect_wave_phase, param(phase, kSpinWaveA)) & kWaveMask;
        g_wmap_effect_fade_e = wmap_wrap_add(g_wmap_effect_fade_e, param(phase, kSpinWaveB)) & kWaveMask;
    }
    *f = moved(*f, param(phase, kSpinFadeStep), param(phase, kSpinFadeLimit));
}

void wmap_fx_phase_hovering_model_setup(const WmapFxPhase &phase) {
    VECTOR *p = position(phase, kHoverPosition);
    SVECTOR *r = rotation(phase, kHoverRotation);
    int32_t *f = fade(phase, kHoverFade);
    if (!has(phase, kHoverStartDepth) || p == nullptr || r == nullptr || f == nullptr) {
        return;  // a later phase: the model goes on as it stands
    }
    *r = g_wmap_zero_rotation;
    *p = g_wmap_camera_translation;
    // The position is a copy of the camera translation with its own depth. The draw step changes
    // only this z, so x and y stay as they were at the start even if the view moves afterwards.
    p->vz = param(phase, kHoverStartDepth);
    *f = param(phase, kHoverStartFade);
}
void wmap_fx_phase_hovering_model_draw(const WmapFxPhase &phase) {
    VECTOR *p = position(phase, kHoverPosition);
    SVECTOR *r = rotation(phase, kHoverRotation);
    int32_t *f = fade(phase, kHoverFade);
    if (p == nullptr || r == nullptr || f == nullptr) {
        return;
    }
    // From 1000, a descent of 300 with floor 500 gives 700, then 500, and it stays there. This
    // comes before the fade test, so the model keeps coming down while it is not drawn.
    p->vz = std::max(wmap_wrap_sub(p->vz, param(phase, kHoverDescent)), param(phase, kHoverFloor));
    PushMatrix();
    wmap_set_model_transform(p, r);
    // Undrawn at fade 0, the model neither fades nor turns.
    if ((param(phase, kHoverFlags) & kWmapFxDrawAtZero) != 0 || *f != 0) {
        // A missing table leaves out only the drawing; the fade and the turn below still run, so
        // the model is in the right state when its pack arrives.
        if (void *table = model_table(phase, kHoverTable)) {
            const ModelLook l = look(phase, kHoverOt);
            wmap_draw_model_default(table, 0, l.ot, l.tpage, l.clut, l.blend, *f);
        }
        *f = moved(*f, param(phase, kHoverFadeStep), param(phase, kHoverFadeLimit));
        r->vz = low16(r->vz + param(phase, kHoverTurn));
    }
    PopMatrix();
}

// --- focus_sprite_pair

void wmap_fx_phase_focus_sprite_pair_setup(const WmapFxPhase &phase) {
    const int32_t first = param(phase, kPairFirst);
    const int32_t second = param(phase, kPairSecond);
    uint8_t *data = bank(phase, kPairBank);
    if (!in_pool(first) || !in_pool(second) || data == nullptr) {
        return;
    }
    g_wmap_actor_animations[second].data = data;
    set_up_actor(first, data, param(phase, kPairSequence), param(phase, kPairTarget), param(phase, kPairShade),
                 param(phase, kPairShadeStep));
    // Copying the first actor gives the second the same shades, step and scale and the fresh start
    // of its animation, so the two differ only in the sequence set below. The slot is not part of
    // the actor, which is why the second one gets its bank separately above.
    g_wmap_sprite_actors[second] = g_wmap_sprite_actors[first];
    g_wmap_sprite_actors[second].sequence = low16(param(phase, kPairSecondSequence));
}
void wmap_fx_phase_focus_sprite_pair_draw(const WmapFxPhase &phase) {
    const int32_t first = param(phase, kPairFirst);
    const int32_t second = param(phase, kPairSecond);
    if (!in_pool(first) || !in_pool(second)) {
        return;
    }
    // Worked out on each frame, so the pair follows the focus. The single focus sprite differs:
    // its offset position is stored once by its setup.
    const int32_t at = focus_moved(param(phase, kPairDx), param(phase, kPairDy));
    draw_actor(first, at, param(phase, kPairTexture), param(phase, kPairOt));
    draw_actor(second, at, param(phase, kPairTexture), param(phase, kPairOt));
}

// --- orbit_ring, orbit_ring_fade

void wmap_fx_phase_orbit_ring_setup(const WmapFxPhase &phase) {
    uint8_t *data = bank(phase, kRingBank);
    if (data == nullptr) {
        return;
    }
    const int32_t first = param(phase, kRingFirst);
    const int32_t count = param(phase, kRingCount);
    each_record(first, count, [&](int32_t i) {
        const int32_t k = i - first;
        set_up_actor(i, data, param(phase, kRingSequence), param(phase, kRingTarget), param(phase, kRingShade),
                     param(phase, kRingShadeStep));
        WmapMotion &m = motion(i);
        m.angle = low16(kesh_native_rand() & kAngleMask);
        // Depth grows evenly along the ring: with a Z step of 100 and a divisor of 4, sprites 0, 1
        // and 2 stand at 0, 25 and 50. A zero divisor puts them all at 0.
        m.z = low16(divided(wmap_wrap_mul(param(phase, kRingZStep), k), param(phase, kRingZDivisor)));
        // Sprite k takes its radius from a quarter of the cosine. At k 0 the angle is 2048 and
        // rcos gives -4096; with a count of 8, sprite 4 has angle 1536 and about -2896; towards
        // the end it nears 0. The radius is thus widest at the first sprite and negative for a
        // positive scale, which only places the sprite on the opposite side.
        m.radius = wmap_wrap_mul(param(phase, kRingRadiusScale),
                                 rcos(kHalfTurn - divided(wmap_wrap_mul(kQuarterTurn, k), count)));
        // Used by the draw step as the angle gained in a frame. The random number for it is drawn
        // after the sprite's random angle, so changing the order of these lines changes the look
        // of the ring.
        m.velocity = wmap_wrap_add(param(phase, kRingSpeedMin), wmap_rand_in(param(phase, kRingSpeedRange)));
    });
}
void wmap_fx_phase_orbit_ring_draw(const WmapFxPhase &phase) {
    each_record(param(phase, kRingFirst), param(phase, kRingCount), [&](int32_t i) {
        WmapMotion &m = motion(i);
        const int32_t at = wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), kRingShift),
                                              wmap_polar_offset(m.radius, rsin(m.angle), kRingShift), m.z);
        // A sprite whose angle is exactly 0 goes to the front entry for that frame.
        draw_actor(i, at, param(phase, kRingTexture), m.angle != 0 ? param(phase, kRingOt) : 0);
        // The angle moves after the drawing and is kept in 0 to 4095, which is what makes the test
        // for exactly 0 above come true once a sprite completes its turn there.
        m.angle = low16((m.angle + low16(m.velocity)) & kAngleMask);
    });
}

void wmap_fx_phase_orbit_ring_fade_setup(const WmapFxPhase &phase) {
    fade_actors(param(phase, kRingFirst), param(phase, kRingCount), param(phase, kRingFadeTarget),
                param(phase, kRingFadeStep));
}
void wmap_fx_phase_orbit_ring_fade_draw(const WmapFxPhase &phase) { wmap_fx_phase_orbit_ring_draw(phase); }

// --- spiral_start, spiral_fade

void wmap_fx_phase_spiral_start_setup(const WmapFxPhase &phase) {
    g_wmap_particle_intensity = param(phase, kWhirlIntensity);
    uint8_t *data = bank(phase, kWhirlBank);
    if (data == nullptr) {
        return;
    }
    const int32_t first = param(phase, kWhirlFirst);
    // Here sprite, slot and motion share one index, unlike in the particle systems, where the
    // first motion is named separately. A bad bank leaves the whole range as it was, but the
    // intensity has been set by then.
    each_between(first, param(phase, kWhirlEnd), [&](int32_t i) {
        set_up_actor(i, data, param(phase, kWhirlSequence), param(phase, kWhirlTarget), param(phase, kWhirlShade),
                     param(phase, kWhirlShadeStep));
        WmapMotion &m = motion(i);
        m.state = kLive;
        // The spread counts from FIRST: ANGLE 256 with a spread of 512 gives 256, 768 and 1280 for
        // the first three records.
        const int32_t spread = wmap_wrap_mul(param(phase, kWhirlAngleSpread), i - first);
        m.angle = low16(wmap_wrap_add(param(phase, kWhirlAngle), spread));
        m.velocity = param(phase, kWhirlVelocity);
        m.radius = param(phase, kWhirlRadius);
        m.lifetime = low16(param(phase, kWhirlLifetime));
        m.z = low16(param(phase, kWhirlZ));
        m.angular_velocity = param(phase, kWhirlTurn);
    });
}
void wmap_fx_phase_spiral_start_draw(const WmapFxPhase &phase) {
    wmap_update_spiral_particles(param(phase, kWhirlFirst), param(phase, kWhirlEnd), param(phase, kWhirlFrame),
                                 param(phase, kWhirlZStep), param(phase, kWhirlDepth));
}

void wmap_fx_phase_spiral_fade_setup(const WmapFxPhase &phase) {
    fade_between(phase, kWhirlFirst, kWhirlEnd, kWhirlFadeTarget, kWhirlFadeStep);
}
void wmap_fx_phase_spiral_fade_draw(const WmapFxPhase &phase) { wmap_fx_phase_spiral_start_draw(phase); }

// --- trails_start

void wmap_fx_phase_trails_start_setup(const WmapFxPhase &phase) {
    auto *config = block_record<WmapTrailConfig>(phase, kTrailElement);
    uint8_t *data = bank(phase, kTrailBank);
    // The configuration is written only when the bank is good too, so a bad line leaves a running
    // trail system in the block as it was.
    if (config == nullptr || data == nullptr) {
        return;
    }
    config->spawn_interval = param(phase, kTrailSpawnInterval);
    config->next_slot = param(phase, kTrailNextSlot);
    config->spawn_timer = param(phase, kTrailSpawnTimer);
    config->initial_angle = param(phase, kTrailInitialAngle);
    config->radial_step = param(phase, kTrailRadialStep);
    config->angle_step = low16(param(phase, kTrailAngleStep));
    config->shade_step = low16(param(phase, kTrailShadeStep));
    config->target_shade = low16(param(phase, kTrailTargetShade));
    config->depth = param(phase, kTrailDepth);
    config->texture_index = param(phase, kTrailTexture);
    const int32_t first = param(phase, kTrailFirst);
    const int32_t count = param(phase, kTrailCount);
    free_motions(first, count);
    each_record(first, count, [&](int32_t h) {
        // Only the first record of each group becomes a head. The others were freed just above and
        // stay free until the trail update puts something there.
        if ((h - first) % kWmapTrailGroup != 0) {
            return;
        }
        set_up_actor(h, data, param(phase, kTrailSequence), param(phase, kTrailHeadTarget),
                     param(phase, kTrailHeadShade), param(phase, kTrailHeadShadeStep));
        WmapMotion &m = motion(h);
        m.state = kLive;
        m.radius = param(phase, kTrailRadius);
        // The configuration's own angle is used as the running value. With a start of 0 and a
        // spread of 1024, three heads get 0, 1024 and 2048, and the record is left holding 3072
        // for the update that follows.
        m.angle = low16(config->initial_angle);
        config->initial_angle = wmap_wrap_add(config->initial_angle, param(phase, kTrailAngleSpread));
        m.z = 0;
    });
}
void wmap_fx_phase_trails_start_draw(const WmapFxPhase &phase) {
    if (auto *config = block_record<WmapTrailConfig>(phase, kTrailElement)) {
        wmap_update_particle_trails(param(phase, kTrailFirst), param(phase, kTrailCount), config,
                                    param(phase, kTrailExpire));
    }
}

// --- flat_burst_start, flat_burst_fade

void wmap_fx_phase_flat_burst_start_setup(const WmapFxPhase &phase) {
    g_wmap_particle_intensity = 0;
    g_wmap_particle_shade = param(phase, kBurstShade);
    uint8_t *data = bank(phase, kBurstBank);
    each_between(param(phase, kBurstFirst), param(phase, kBurstEnd), [&](int32_t i) {
        motion(i).state = kFree;
        if (data != nullptr) {
            g_wmap_actor_animations[i].data = data;
        }
    });
}
void wmap_fx_phase_flat_burst_start_draw(const WmapFxPhase &phase) {
    const int32_t mask = param(phase, kBurstMask);
    // The intensity rises on frames where all the bits of MASK are set: with MASK 3 that is frame
    // counts 3, 7 and 11, one frame in four, and with MASK 0 it is each frame. It starts from 0,
    // so the burst builds up over the phase.
    if ((g_wmap_frame_count & mask) == mask) {
        g_wmap_particle_intensity = wmap_wrap_add(g_wmap_particle_intensity, 1);
    }
    flat_burst(phase);
}

void wmap_fx_phase_flat_burst_fade_setup(const WmapFxPhase &) {}
void wmap_fx_phase_flat_burst_fade_draw(const WmapFxPhase &phase) {
    // Shade and intensity both run down to 0 and stop there. The shade falls on each frame, the
    // intensity only where the bits of MASK are all clear: with MASK 3 that is frame counts 0, 4
    // and 8. Both are globals that the start phase set, so the fade goes on from where it got to.
    g_wmap_particle_shade = std::max(wmap_wrap_sub(g_wmap_particle_shade, param(phase, kBurstShadeStep)), 0);
    if ((g_wmap_frame_count & param(phase, kBurstMask)) == 0) {
        g_wmap_particle_intensity = wmap_wrap_sub(g_wmap_particle_intensity, 1);
    }
    g_wmap_particle_intensity = std::max(g_wmap_particle_intensity, 0);
    flat_burst(phase);
}

// --- radial_burst_start, radial_burst

void wmap_fx_phase_radial_burst_start_setup(const WmapFxPhase &phase) {
    g_wmap_particle_intensity = param(phase, kRadialIntensity);
    // The fade is set even when the range is bad, so later phases that share it find the start
    // value all the same.
    if (int32_t *f = fade(phase, kRadialFade)) {
        *f = param(phase, kRadialStartFade);
    }
    RadialRange r{};
    if (!radial_range(phase, r)) {
        return;
    }
    // Motions are freed from FIRST, while the slots below are counted from ACTORS; radial_range
    // has cut both to the pools.
    free_motions(r.first, r.end - r.first);
    if (uint8_t *data = bank(phase, kRadialBank)) {
        give_bank(r.actors + r.first, r.end - r.first, data);
    }
}
void wmap_fx_phase_radial_burst_start_draw(const WmapFxPhase &phase) { radial_burst(phase); }

void wmap_fx_phase_radial_burst_setup(const WmapFxPhase &) {}
void wmap_fx_phase_radial_burst_draw(const WmapFxPhase &phase) {
    int32_t *f = fade(phase, kRadialFade);
    // The burst is drawn with the fade before it moves. A true answer also means that the fade was
    // found, so the pointer can be used without a test of its own.
    if (radial_burst(phase) && has(phase, kRadialFadeLimit)) {
        *f = moved(*f, param(phase, kRadialFadeStep), param(phase, kRadialFadeLimit));
    }
}

// --- The members' own kinds read the shared tables through these.

int32_t wmap_fx_param(const WmapFxPhase &phase, uint32_t i) { return param(phase, i); }

// Bank 2 starts at byte 16384. A number outside 0 to 5 gives null and no report; the phase kinds
// here add the report through `bank`, and other callers have to test for null themselves.
uint8_t *wmap_fx_bank(int32_t index) {
    return index >= 0 && index < kBanks ? g_wmap_animation_bank_0 + index * kBankBytes : nullptr;
}

// The silent counterpart of pick, for callers that hold an index and no phase to report. A null
// entry and an index outside the table both come back as null.
template <typename T, size_t N>
T entry_of(T const (&table)[N], int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(N) ? table[index] : nullptr;
}
int32_t *wmap_fx_fade(int32_t index) { return entry_of(kFades, index); }
SVECTOR *wmap_fx_rotation(int32_t index) { return entry_of(kRotations, index); }
VECTOR *wmap_fx_position(int32_t index) { return entry_of(kPositions, index); }

void *wmap_fx_model_table(int32_t index) {
    if (index == 0) {
        return g_wmap_load_buffer;
    }
    // Number 0 was taken above, so pack numbers start at 1 and the table index is one less. Two
    // nulls look the same to the caller: a number that names no pack, and a pack whose pointer is
    // not set.
    uint8_t **pack = entry_of(kPacks, index - 1);
    return pack != nullptr ? *pack : nullptr;
}

int32_t *wmap_fx_block_words(int32_t element, int32_t words) {
    constexpr int64_t kBlockWords = KESH_NATIVE_SCRATCHPAD_BYTES / sizeof(int32_t);
    // The end of the run is checked as well as its start, in 64 bits so that the sum cannot wrap.
    // A run of 0 words just at the block's end is granted, and its pointer must not be read.
    if (g_wmap_effect_params == nullptr || element < 0 || words < 0 || int64_t{element} + words > kBlockWords) {
        return nullptr;
    }
    return g_wmap_effect_params + element;
}

int32_t wmap_fx_moved(int32_t value, int32_t step, int32_t limit) { return moved(value, step, limit); }

int32_t wmap_fx_focus_moved(int32_t dx, int32_t dy) { return focus_moved(dx, dy); }

void wmap_fx_set_up_actor(int32_t i, uint8_t *data, int32_t sequence, int32_t target, int32_t shade, int32_t step) {
    // The inner function trusts its index, so this entry for other files checks it. An index
    // outside the pools is ignored without a report.
    if (in_pool(i)) {
        set_up_actor(i, data, sequence, target, shade, step);
    }
}

void wmap_fx_draw_actor(int32_t i, int32_t screen_position, int32_t texture, int32_t ot) {
    if (in_pool(i)) {
        draw_actor(i, screen_position, texture, ot);
    }
}

int32_t *wmap_fx_setting(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(std::size(kSettings)) ? kSettings[index] : nullptr;
}

int32_t *wmap_fx_screen_position(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(std::size(kScreenPositions)) ? kScreenPositions[index]
                                                                                  : nullptr;
}

// --- trails_stop

namespace {
// The first four must stay as in the start line (first, count, expire, element), because the
// stop's draw step is the start's draw step and reads them by those numbers.
enum : uint32_t { kTrailStopFirst, kTrailStopCount, kTrailStopExpire, kTrailStopElement, kTrailStopTarget,
                  kTrailStopShadeStep };
}  // namespace

void wmap_fx_phase_trails_stop_setup(const WmapFxPhase &phase) {
    if (auto *config = block_record<WmapTrailConfig>(phase, kTrailStopElement)) {
        // Besides the spawning, both steps in the record are set to 0. The record is not restored
        // later, so a new start has to write it again, which trails_start does.
        config->spawn_interval = kNeverSpawns;
        config->radial_step = 0;
        config->angle_step = 0;
    }
    const int32_t first = param(phase, kTrailStopFirst);
    each_record(first, param(phase, kTrailStopCount), [&](int32_t h) {
        // Only the heads get the new target and step; the records between them keep the fading
        // they already have.
        if ((h - first) % kWmapTrailGroup == 0) {
            g_wmap_sprite_actors[h].target_shade = low16(param(phase, kTrailStopTarget));
            g_wmap_sprite_actors[h].shade_step = low16(param(phase, kTrailStopShadeStep));
        }
    });
}
void wmap_fx_phase_trails_stop_draw(const WmapFxPhase &phase) { wmap_fx_phase_trails_start_draw(phase); }

// --- spiral_copies_start, spiral_copies

namespace {
enum : uint32_t {
    kCopiesHead, kCopiesLast, kCopiesBank, kCopiesSequence, kCopiesTarget, kCopiesShade, kCopiesShadeStep,
    kCopiesRadiusStep, kCopiesAngleStep, kCopiesEvery, kCopiesTexture, kCopiesOt, kCopiesAt,
};
// A later line shares only the head and the last record with the start line; its texture begins
// where the start line has the bank.
constexpr uint32_t kCopiesLaterTexture = 2, kCopiesLaterOt = 3, kCopiesLaterTarget = 4, kCopiesLaterStep = 5;

// The last record a copy may take: LAST, within the pools.
int32_t last_copy(const WmapFxPhase &phase) { return std::min(param(phase, kCopiesLast), kPool - 1); }

// The copies made so far but the newest (records head + 1 .. head + count - 1, none past the last), each
// given the target shade and step from parameter `fade` on first, when the phase lists them.
void draw_copies(const WmapFxPhase &phase, uint32_t texture, uint32_t ot, uint32_t fade) {
    const int32_t head = param(phase, kCopiesHead);
    if (!in_pool(head)) {
        return;
    }
    // g_wmap_particle_velocity_min is the copy count.
    const int64_t newest = std::min<int64_t>(int64_t{head} + g_wmap_particle_velocity_min, int64_t{last_copy(phase)} + 1);
    for (int32_t j = head + 1; j < newest; ++j) {
        if (has(phase, fade + 1)) {
            g_wmap_sprite_actors[j].target_shade = low16(param(phase, fade));
            g_wmap_sprite_actors[j].shade_step = low16(param(phase, fade + 1));
        }
        draw_actor(j, motion<WmapTrailMotion>(j).screen_position, param(phase, texture), param(phase, ot));
    }
}
}  // namespace

void wmap_fx_phase_spiral_copies_start_setup(const WmapFxPhase &phase) {
    const int32_t head = param(phase, kCopiesHead);
    uint8_t *data = bank(phase, kCopiesBank);
    // Cleared before the checks, so after a bad head or bank the draw steps find a count of 0 and
    // draw no copies.
    g_wmap_particle_velocity_min = 0;
    g_wmap_particle_velocity_range = param(phase, kCopiesEvery);
    if (!in_pool(head) || data == nullptr) {
        return;
    }
    set_up_actor(head, data, param(phase, kCopiesSequence), param(phase, kCopiesTarget), param(phase, kCopiesShade),
                 param(phase, kCopiesShadeStep));
    WmapMotion &m = motion(head);
    m.state = kLive;
    m.angle = 0;
    m.radius = 0;
    m.z = 0;
}
void wmap_fx_phase_spiral_copies_start_draw(const WmapFxPhase &phase) {
    const int32_t head = param(phase, kCopiesHead);
    // The head has no sprite drawn for it here; its position is written to this screen position
    // for other phases to use. A line that ends before this parameter writes it to the focus
    // itself.
    int32_t *at = screen_position(phase, kCopiesAt);
    if (!in_pool(head) || at == nullptr) {
        return;
    }
    // The borrowed settings: the copies made, and the frames to the next.
    int32_t &count = g_wmap_particle_velocity_min;
    int32_t &countdown = g_wmap_particle_velocity_range;
    WmapTrailMotion &m = motion<WmapTrailMotion>(head);
    // Projected from the radius and angle before they move, so the first frame gives the centre,
    // as the setup left both at 0. The position goes into the head's motion too, which is how a
    // copy gets its fixed place.
    const int32_t screen = wmap_project_point(wmap_polar_offset(m.radius, rcos(m.angle), kSpiralShift),
                                              wmap_polar_offset(m.radius, rsin(m.angle), kSpiralShift), m.z);
    m.radius = wmap_wrap_add(m.radius, param(phase, kCopiesRadiusStep));
    m.angle = low16(m.angle + param(phase, kCopiesAngleStep));
    countdown = wmap_wrap_sub(countdown, 1);
    *at = screen;
    m.screen_position = screen;
    if (countdown == 0) {
        const int64_t k = int64_t{head} + 1 + count;
        // The count goes up even when no copy fits. That brings the last one out: with the head at
        // 10 and LAST at 12, the third pass makes the count 3 without a copy, and the drawing then
        // covers 11 and 12 instead of holding 12 back.
        count = wmap_wrap_add(count, 1);
        // Past the last record the countdown is not started again, so no copy follows.
        if (k > head && k <= last_copy(phase)) {
            const auto to = static_cast<int32_t>(k);
            countdown = param(phase, kCopiesEvery);
            // Unlike the spiral trail, which lets a copy go on from the head's picture, the copy
            // here gets the sequence anew and starts it from the beginning.
            std::memcpy(g_wmap_actor_motions[to], g_wmap_actor_motions[head], sizeof g_wmap_actor_motions[to]);
            g_wmap_actor_animations[to] = g_wmap_actor_animations[head];
            g_wmap_sprite_actors[to] = g_wmap_sprite_actors[head];
            g_wmap_sprite_actors[to].sequence = low16(param(phase, kCopiesSequence));
            g_wmap_sprite_actors[to].previous_sequence = -1;  // the copy's animation starts over
        }
    }
    draw_copies(phase, kCopiesTexture, kCopiesOt, kCopiesAt + 1);  // the first phase fades none
}

void wmap_fx_phase_spiral_copies_setup(const WmapFxPhase &) {}
void wmap_fx_phase_spiral_copies_draw(const WmapFxPhase &phase) {
    // The head no longer moves and no copy is added. Only the copies made so far are drawn, with
    // the target and step of this line set on them again each frame when it lists them.
    draw_copies(phase, kCopiesLaterTexture, kCopiesLaterOt, kCopiesLaterTarget);
}

// --- bouncing_start, bouncing_fade

namespace {
enum : uint32_t {
    kBounceFirst, kBounceEnd, kBounceOffset, kBounceFrame, kBounceDepth, kBounceBank, kBounceSequences,
    kBounceTarget, kBounceShade, kBounceShadeStep, kBounceXRange, kBounceXMin, kBounceYRange, kBounceYMin,
    kBounceZRange, kBounceZMin, kBounceSpeedShift, kBounceSpeedMin, kBounceLowX, kBounceLowY, kBounceLowZ,
    kBounceHighX, kBounceHighY, kBounceHighZ,
};
constexpr uint32_t kBounceFadeTarget = 5, kBounceFadeStep = 6;
// A shift of 32 or more is undefined for a 32-bit value, so the parameter is held to 0 to 31; 31
// turns any random number into 0.
constexpr int32_t kMaxShift = 31;

// The points of a bouncing range: END + 1 of them (the box last) at byte OFFSET of the load buffer, as many
// of those as the buffer holds; `count` 0 when the offset names no point of it.
WmapMovingPoint *bounce_points(const WmapFxPhase &phase, int32_t &count) {
    const int32_t offset = param(phase, kBounceOffset);
    count = 0;
    // The alignment is tested because the bytes are read as whole points. An offset that fails
    // gives null and a count of 0.
    if (offset < 0 || offset >= static_cast<int32_t>(sizeof g_wmap_load_buffer) ||
        offset % static_cast<int32_t>(alignof(WmapMovingPoint)) != 0) {
        report(phase, "point array offset", offset);
        return nullptr;
    }
    const int64_t room = (static_cast<int64_t>(sizeof g_wmap_load_buffer) - offset) / int64_t{sizeof(WmapMovingPoint)};
    // One more than END, for the box that follows the moving points: END 40 asks for 41. The room
    // behind the offset may cut this, and the setup then finds that END is not below the count and
    // sets nothing up.
    count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{param(phase, kBounceEnd)} + 1, 0, room));
    return reinterpret_cast<WmapMovingPoint *>(g_wmap_load_buffer + offset);
}

int16_t random_speed(int32_t shift, int32_t min) {
    // The random number runs from 0 to 32767, so shift 9 leaves 0 to 63, and a minimum of -32
    // makes it -32 to 31. Speeds in both directions thus need a negative minimum.
    return low16(wmap_wrap_add(kesh_native_rand() >> std::clamp(shift, 0, kMaxShift), min));
}
}  // namespace

void wmap_fx_phase_bouncing_start_setup(const WmapFxPhase &phase) {
    int32_t count = 0;
    WmapMovingPoint *points = bounce_points(phase, count);
    uint8_t *data = bank(phase, kBounceBank);
    const int32_t end = param(phase, kBounceEnd);
    // The box is the point after the range; without room for it nothing is set up.
    if (points == nullptr || data == nullptr || end < 0 || end >= count) {
        return;
    }
    // Points are indexed by the sprite's pool index and not from FIRST, so the array has to cover
    // 0 to END even when the range starts later. The random numbers are drawn position first, then
    // speed, then the sequence; reordering these lines changes the scene.
    each_between(param(phase, kBounceFirst), end, [&](int32_t i) {
        WmapMovingPoint &p = points[i];
        p.position.vx = low16(wmap_wrap_add(wmap_rand_in(param(phase, kBounceXRange)), param(phase, kBounceXMin)));
        p.position.vy = low16(wmap_wrap_add(wmap_rand_in(param(phase, kBounceYRange)), param(phase, kBounceYMin)));
        p.position.vz = low16(wmap_wrap_add(wmap_rand_in(param(phase, kBounceZRange)), param(phase, kBounceZMin)));
        p.velocity.vx = random_speed(param(phase, kBounceSpeedShift), param(phase, kBounceSpeedMin));
        p.velocity.vy = random_speed(param(phase, kBounceSpeedShift), param(phase, kBounceSpeedMin));
        p.velocity.vz = random_speed(param(phase, kBounceSpeedShift), param(phase, kBounceSpeedMin));
        set_up_actor(i, data, wmap_rand_in(param(phase, kBounceSequences)), param(phase, kBounceTarget),
                     param(phase, kBounceShade), param(phase, kBounceShadeStep));
    });
    // The box reuses a point's two vectors: the position holds its low corner and the velocity its
    // high corner. It sits just after the range, at END, so nothing may treat that record as a
    // particle.
    WmapMovingPoint &box = points[end];
    box.position.vx = low16(param(phase, kBounceLowX));
    box.position.vy = low16(param(phase, kBounceLowY));
    box.position.vz = low16(param(phase, kBounceLowZ));
    box.velocity.vx = low16(param(phase, kBounceHighX));
    box.velocity.vy = low16(param(phase, kBounceHighY));
    box.velocity.vz = low16(param(phase, kBounceHighZ));
}
void wmap_fx_phase_bouncing_start_draw(const WmapFxPhase &phase) {
    int32_t count = 0;
    if (WmapMovingPoint *points = bounce_points(phase, count)) {
        wmap_update_bouncing_particles(param(phase, kBounceFirst), param(phase, kBounceEnd), points, count,
                                       param(phase, kBounceFrame), param(phase, kBounceDepth));
    }
}

void wmap_fx_phase_bouncing_fade_setup(const WmapFxPhase &phase) {
    // Only the sprites' fading changes. The draw step is the start's, so points and box are read
    // on as they are in the buffer.
    fade_between(phase, kBounceFirst, kBounceEnd, kBounceFadeTarget, kBounceFadeStep);
}
void wmap_fx_phase_bouncing_fade_draw(const WmapFxPhase &phase) { wmap_fx_phase_bouncing_start_draw(phase); }

// --- model_stack

namespace {
enum : uint32_t {
    kStackFade, kStackOt, kStackTpage, kStackClut, kStackBlend, kStackFadeStep, kStackFadeLimit, kStackFrames,
    kStackCycle, kStackCounter, kStackStartFade, kStackStartRotation, kStackModels,
};
// Each model takes four parameters after the twelve common ones, so a line with two models has 20.
enum : uint32_t { kStackTable, kStackRotation, kStackYOffset, kStackTurn, kStackModelValues };
constexpr int32_t kNoFrameTable = -1;

// The image counter's cycle and the image at position k of it: the frame table's entry, or k itself.
struct ImageCycle {
    const FrameTable *frames;
    int32_t length;
    // Does not check k against the table. Callers keep it below `length`, which image_cycle has
    // cut to the table's entries.
    int32_t image(int32_t k) const { return frames != nullptr ? frames->images[k] : k; }
};
ImageCycle image_cycle(const WmapFxPhase &phase) {
    const int32_t index = param(phase, kStackFrames);
    const FrameTable *frames = nullptr;
    if (index != kNoFrameTable) {
        if (index < 0 || index >= static_cast<int32_t>(std::size(kFrameTables))) {
            report(phase, "frame table", index);
            // A bad table number gives a cycle of one, so the models are shown with image 0 and do
            // not step through images nobody named.
            return {nullptr, 1};
        }
        frames = &kFrameTables[index];
    }
    const int32_t length = std::max(param(phase, kStackCycle), 1);
    // With the table of six frames a cycle of 8 becomes 6 and a cycle of 4 stays 4. Without a
    // table the images are simply 0 to length - 1.
    return {frames, frames != nullptr ? std::min(length, frames->count) : length};
}

template <typename Each>
void each_stacked_model(const WmapFxPhase &phase, Each each) {
    // Visits whole groups of four only, so a group cut short at the end of the line is ignored. A
    // model whose rotation is bad is left out of both the drawing and the turning.
    for (uint32_t i = kStackModels; i + kStackModelValues <= phase.param_count; i += kStackModelValues) {
        if (SVECTOR *r = rotation(phase, i + kStackRotation)) {
            each(i, *r);
        }
    }
}
}  // namespace

void wmap_fx_phase_model_stack_setup(const WmapFxPhase &phase) {
    int32_t *f = fade(phase, kStackFade);
    int32_t *counter = setting(phase, kStackCounter);
    SVECTOR *r = rotation(phase, kStackStartRotation);
    // The models take up the end of the line, so its length cannot tell a first phase from a later
    // one; the keep value as the start fade does it instead. Only the one named rotation is reset,
    // and models listed with others keep theirs.
    if (param(phase, kStackStartFade) == kWmapFxKeep || f == nullptr || counter == nullptr || r == nullptr) {
        return;  // a later phase: the models go on as they stand
    }
    *f = param(phase, kStackStartFade);
    *r = g_wmap_zero_rotation;
    *counter = 0;
}
void wmap_fx_phase_model_stack_draw(const WmapFxPhase &phase) {
    int32_t *f = fade(phase, kStackFade);
    int32_t *counter = setting(phase, kStackCounter);
    if (f == nullptr || counter == nullptr) {
        return;
    }
    const ImageCycle cycle = image_cycle(phase);
    // A counter that other work left outside the cycle starts it over.
    const int32_t k = *counter >= 0 && *counter < cycle.length ? *counter : 0;
    const ModelLook l = look(phase, kStackOt);
    PushMatrix();
    each_stacked_model(phase, [&](uint32_t i, SVECTOR &r) {
        wmap_set_model_transform(&g_wmap_camera_translation, &r);
        if (void *table = model_table(phase, i + kStackTable)) {
            // Each model of the stack gets the same image, look and fade; only the table, the
            // rotation and the y offset are its own.
            wmap_draw_model(table, cycle.image(k), l.ot, l.tpage, l.clut, l.blend, *f, 0,
                            param(phase, i + kStackYOffset), kOwnDepths);
        }
    });
    PopMatrix();
    // Turning waits until the whole stack is drawn. Models that share one rotation are then shown
    // at the same angle, and the rotation afterwards gets the turns of each of them added.
    each_stacked_model(phase, [&](uint32_t i, SVECTOR &r) { r.vz = low16(r.vz + param(phase, i + kStackTurn)); });
    *f = moved(*f, param(phase, kStackFadeStep), param(phase, kStackFadeLimit));
    *counter = k + 1 < cycle.length ? k + 1 : 0;
}

// --- fan

namespace {
enum : uint32_t {
    kFanFirst, kFanCount, kFanSpacing, kFanElement, kFanBank, kFanSequence, kFanSequenceRandom, kFanTarget,
    kFanShade, kFanShadeStep, kFanAngle, kFanAngleSpread, kFanLifetime, kFanRadiusStep, kFanTurn, kFanApex,
    kFanArcPeak, kFanArcDivisor, kFanPeak, kFanInitial, kFanStep, kFanMode, kFanTexture, kFanSystemSequence,
};
// As the element, -1 puts the fan on the particle settings; other values name a record in the
// parameter block.
constexpr int32_t kFanOnSettings = -1;
constexpr int32_t kEvenFrames = 1;  // the bit of the frame count that is clear on frames that copy

// Where a fan's system keeps the values it writes: the particle settings or a configuration in the block.
struct FanSystem {
    // The angle and the counter have no field of their own: they borrow the minimum lifetime and
    // the radius, in the settings as in the block. Code that writes those two while a fan runs
    // changes its copying.
    WmapParticleConfig *config;  // null: the particle settings
    int32_t *first_motion, *texture, *sequence, *spawn_interval, *angle, *counter;
};
bool fan_system(const WmapFxPhase &phase, FanSystem &s) {
    if (param(phase, kFanElement) == kFanOnSettings) {
        s = {nullptr,
             &g_wmap_particle_first_motion,
             &g_wmap_particle_texture_index,
             &g_wmap_particle_sequence,
             &g_wmap_particle_spawn_interval,
             &g_wmap_particle_lifetime_min,
             &g_wmap_particle_radius};
        return true;
    }
    WmapParticleConfig *c = block_record<WmapParticleConfig>(phase, kFanElement);
    if (c == nullptr) {
        return false;
    }
    s = {c, &c->first_motion, &c->texture_index, &c->sequence, &c->spawn_interval, &c->lifetime_min, &c->radius};
    return true;
}

// The leaders: every SPACING records of the fan's range.
template <typename Each>
void each_leader(const WmapFxPhase &phase, Each each) {
    const int32_t first = param(phase, kFanFirst);
    const int32_t spacing = std::max(param(phase, kFanSpacing), 1);
    // The remainder counts from the nominal first record: a first of 32, count 12 and spacing 4
    // gives leaders 32, 36 and 40. The spacing is raised to at least 1, so the remainder never
    // divides by zero.
    each_record(first, param(phase, kFanCount), [&](int32_t i) {
        if ((i - first) % spacing == 0) {
            each(i);
        }
    });
}
}  // namespace

void wmap_fx_phase_fan_setup(const WmapFxPhase &phase) {
    FanSystem s{};
    uint8_t *data = bank(phase, kFanBank);
    if (!fan_system(phase, s) || data == nullptr) {
        return;
    }
    const int32_t first = param(phase, kFanFirst);
    const int32_t count = param(phase, kFanCount);
    // The whole range is freed and given the bank, not just the leaders, so the copy records start
    // out empty. A bad bank or element returns before this, and the range stays as it was.
    free_motions(first, count);
    give_bank(first, count, data);
    *s.angle = param(phase, kFanAngle);
    each_leader(phase, [&](int32_t i) {
        ready_actor(i, sprite_sequence(param(phase, kFanSequence), param(phase, kFanSequenceRandom), 0, i));
        set_shades(i, param(phase, kFanTarget), param(phase, kFanShade), param(phase, kFanShadeStep));
        WmapMotion &m = motion(i);
        m.state = kLive;
        m.radius = 0;
        m.lifetime = low16(param(phase, kFanLifetime));
        m.z = 0;
        // The running angle is kept in the borrowed field. With ANGLE 0 and a spread of 512 the
        // leaders get 0, 512, 1024 and so on, and the field is left one spread past the last.
        m.angle = low16(*s.angle);
        *s.angle = wmap_wrap_add(*s.angle, param(phase, kFanAngleSpread));
    });
    // These three are particle settings even for a fan in the block, so two fans that run at once
    // share the arc of whichever was set up last.
    g_wmap_particle_arc_apex_lifetime = param(phase, kFanApex);
    g_wmap_particle_arc_peak = param(phase, kFanArcPeak);
    g_wmap_particle_arc_divisor = param(phase, kFanArcDivisor);
    *s.first_motion = first;
    *s.texture = param(phase, kFanTexture);
    *s.sequence = param(phase, kFanSystemSequence);
    *s.spawn_interval = kNeverSpawns;
    *s.counter = 0;
}
void wmap_fx_phase_fan_draw(const WmapFxPhase &phase) {
    FanSystem s{};
    const int32_t first = param(phase, kFanFirst);
    if (!fan_system(phase, s) || !in_pool(first)) {
        return;
    }
    // update_system forms pointers from the first record, so the range is cut here as system_range
    // does for the other kinds.
    const int32_t count = std::clamp(param(phase, kFanCount), 0, kPool - first);
    // The system runs before the leaders move, so this frame shows them where the last frame left
    // them, and the copies below take the moved state.
    update_system(first, count, param(phase, kFanPeak), param(phase, kFanInitial), param(phase, kFanStep),
                  param(phase, kFanMode), s.config);
    each_leader(phase, [&](int32_t i) {
        WmapMotion &m = motion(i);
        // The countdown stops at 0 here, so the field does not run through negative values during
        // a long phase.
        if (m.lifetime > 0) {
            --m.lifetime;
        }
        m.radius = wmap_wrap_add(m.radius, param(phase, kFanRadiusStep));
        m.angle = low16(m.angle + param(phase, kFanTurn));
    });
    const int32_t copies = std::max(param(phase, kFanSpacing), 1) - 1;
    // Copies are made on even frame counts only. The second test covers a spacing of 1, where no
    // record lies between the leaders and the remainder below would divide by zero.
    if ((g_wmap_frame_count & kEvenFrames) != 0 || copies == 0) {
        return;
    }
    // The counter is a word of the block or a setting: whatever it holds names one of the copy records.
    const int32_t c = ((*s.counter % copies) + copies) % copies;
    each_leader(phase, [&](int32_t i) {
        // Each leader fills the same place in its own group. With spacing 4 there are three
        // places, taken in turn on even frames, so a copy lives six frames before it is replaced.
        // The end test matters for a last group that is cut short.
        const int64_t to = int64_t{i} + 1 + c;
        if (to >= int64_t{first} + count) {
            return;
        }
        const auto t = static_cast<int32_t>(to);
        // The copy takes the leader's whole state as it is after this frame's move, including its
        // radius, angle and remaining lifetime, and goes on from there. Its target shade of 0
        // makes it fade while the leader keeps its own.
        std::memcpy(g_wmap_actor_motions[t], g_wmap_actor_motions[i], sizeof g_wmap_actor_motions[t]);
        g_wmap_sprite_actors[t] = g_wmap_sprite_actors[i];
        g_wmap_actor_animations[t] = g_wmap_actor_animations[i];
        g_wmap_sprite_actors[t].target_shade = 0;
    });
    *s.counter = (c + 1) % copies;
}

// --- cycling_model

namespace {
enum : uint32_t {
    kCycleTable, kCycleFlags, kCycleRotation, kCycleFade, kCycleOt, kCycleTpage, kCycleClut, kCycleBlend, kCycleX,
    kCycleY, kCycleCounter, kCycleCounterStep, kCycleMask, kCycleTurn, kCycleFadeStep, kCycleFadeLimit,
    kCycleStartFade,
};
constexpr int32_t kNone = -1;
// Sixteen counts to an image: with a counter step of 1 an image stays for 16 frames, and a step of
// 4 changes it every 4. Counter 40 gives 40 / 16 = 2, and with mask 7 a counter of -40 gives -2 &
// 7 = 6.
constexpr int32_t kCycleImageDivisor = 16;

// The model's fade: a shared fade, or a particle setting with kWmapFxSettingFade.
int32_t *cycle_fade(const WmapFxPhase &phase) {
    return (param(phase, kCycleFlags) & kWmapFxSettingFade) != 0 ? setting(phase, kCycleFade) : fade(phase, kCycleFade);
}
// The rotation, or null when the model has none (param -1) or names none.
SVECTOR *cycle_rotation(const WmapFxPhase &phase) {
    return param(phase, kCycleRotation) == kNone ? nullptr : rotation(phase, kCycleRotation);
}
int32_t *cycle_counter(const WmapFxPhase &phase) {
    return param(phase, kCycleCounter) == kNone ? nullptr : setting(phase, kCycleCounter);
}
}  // namespace

void wmap_fx_phase_cycling_model_setup(const WmapFxPhase &phase) {
    if (!has(phase, kCycleStartFade)) {
        return;  // a later phase: the model goes on as it stands
    }
    // Fade, counter and rotation are started one by one, so a model without a counter or a
    // rotation still gets its fade.
    if (int32_t *f = cycle_fade(phase)) {
        *f = param(phase, kCycleStartFade);
    }
    if (int32_t *counter = cycle_counter(phase)) {
        *counter = 0;
    }
    if (SVECTOR *r = cycle_rotation(phase)) {
        *r = g_wmap_zero_rotation;
    }
}

void wmap_fx_phase_cycling_model_draw(const WmapFxPhase &phase) {
    const int32_t flags = param(phase, kCycleFlags);
    int32_t *f = cycle_fade(phase);
    SVECTOR *r = cycle_rotation(phase);
    int32_t *counter = cycle_counter(phase);
    const bool effect_camera = (flags & kWmapFxEffectCamera) != 0;
    // Only the effect camera's transformation needs no rotation. For the other two a missing one
    // would be handed on as null, so the frame is left out, and the fade and counter stand still
    // with it.
    if (f == nullptr || (r == nullptr && !effect_camera)) {
        return;
    }
    const bool save = (flags & kWmapFxSaveMatrix) != 0;
    if (save) {
        PushMatrix();
    }
    // The effect camera is tested first and wins if both camera flags are set.
    if (effect_camera) {
        wmap_set_effect_camera_transform();
    } else if ((flags & kWmapFxMapCamera) != 0) {
        wmap_set_model_transform(&g_wmap_camera_translation, r);
    } else {
        wmap_set_map_rotation(r);
    }
    // The quotient truncates, so a counter running below zero still picks an image under the mask.
    const int32_t image = counter != nullptr ? (*counter / kCycleImageDivisor) & param(phase, kCycleMask) : 0;
    if (void *table = model_table(phase, kCycleTable)) {
        wmap_draw_model(table, image, param(phase, kCycleOt), param(phase, kCycleTpage), param(phase, kCycleClut),
                        param(phase, kCycleBlend), *f, param(phase, kCycleX), param(phase, kCycleY), kOwnDepths);
    }
    if (r != nullptr) {
        // Rotation, counter and fade move after the drawing, and they move even when the model
        // table is missing. The fade is not tested for 0 here, so this model is still handed to
        // the drawing at fade 0.
        r->vz = low16(r->vz + param(phase, kCycleTurn));
    }
    if (counter != nullptr) {
        *counter = wmap_wrap_add(*counter, param(phase, kCycleCounterStep));
    }
    *f = moved(*f, param(phase, kCycleFadeStep), param(phase, kCycleFadeLimit));
    if (save) {
        PopMatrix();
    }
}

// --- box_cloud, box_cloud_fade

namespace {
enum : uint32_t {
    kCloudElement, kCloudRotation, kCloudTurn, kCloudFree, kCloudBank, kCloudCount, kCloudFirst, kCloudXMin,
    kCloudXRange, kCloudYMin, kCloudYRange, kCloudZMin, kCloudZRange, kCloudTarget, kCloudShade, kCloudShadeStep,
    kCloudDepth, kCloudTexture, kCloudSequence,
};
// The cloud's fade line shares only the element, the rotation and the turn with the start line.
// Those are the three that draw_cloud reads.
constexpr uint32_t kCloudFadeFirst = 3, kCloudFadeCount = 4, kCloudFadeTarget = 5, kCloudFadeStep = 6;

SVECTOR *cloud_rotation(const WmapFxPhase &phase) {
    return param(phase, kCloudRotation) == kNone ? nullptr : rotation(phase, kCloudRotation);
}

// One frame of the cloud: through the effect camera composed with its own rotation when it has one (which
// then turns), otherwise through whatever transformation is in force.
void draw_cloud(const WmapFxPhase &phase) {
    auto *config = block_record<WmapBoxParticleConfig>(phase, kCloudElement);
    if (config == nullptr) {
        return;
    }
    SVECTOR *r = cloud_rotation(phase);
    if (r != nullptr) {
        // The matrix is neither saved nor restored, so this transformation stays in force after
        // the cloud. Without a rotation of its own a cloud depends on what was set before it, so
        // the order of the sequences matters.
        wmap_set_effect_model_transform(&g_wmap_camera_translation, r);
    }
    // The update gets nothing but the record, so the range, the box and the looks all have to be
    // in it by now; the setup of the first phase writes them.
    wmap_update_box_particles(config);
    if (r != nullptr) {
        r->vz = low16(r->vz + param(phase, kCloudTurn));
    }
}
}  // namespace

void wmap_fx_phase_box_cloud_setup(const WmapFxPhase &phase) {
    auto *config = block_record<WmapBoxParticleConfig>(phase, kCloudElement);
    // The sequence is the last parameter, so a line that reaches it is a first phase and lists the
    // full set. A shorter line changes nothing, and the cloud in the block goes on as it stands.
    if (!has(phase, kCloudSequence) || config == nullptr) {
        return;
    }
    config->count = param(phase, kCloudCount);
    config->first = param(phase, kCloudFirst);
    config->x_min = low16(param(phase, kCloudXMin));
    config->x_range = param(phase, kCloudXRange);
    config->y_min = low16(param(phase, kCloudYMin));
    config->y_range = param(phase, kCloudYRange);
    config->z_min = low16(param(phase, kCloudZMin));
    config->z_range = param(phase, kCloudZRange);
    config->target_shade = low16(param(phase, kCloudTarget));
    config->shade = low16(param(phase, kCloudShade));
    config->shade_step = low16(param(phase, kCloudShadeStep));
    config->depth = param(phase, kCloudDepth);
    config->texture_index = param(phase, kCloudTexture);
    config->sequence = low16(param(phase, kCloudSequence));
    // With 0 here the motions keep their state, so particles that are already out are taken over
    // by the new configuration instead of vanishing.
    if (param(phase, kCloudFree) != 0) {
        free_motions(param(phase, kCloudFirst), param(phase, kCloudCount));
    }
    if (uint8_t *data = bank(phase, kCloudBank)) {
        give_bank(param(phase, kCloudFirst), param(phase, kCloudCount), data);
    }
    if (SVECTOR *r = cloud_rotation(phase)) {
        *r = g_wmap_zero_rotation;
    }
}
void wmap_fx_phase_box_cloud_draw(const WmapFxPhase &phase) { draw_cloud(phase); }

void wmap_fx_phase_box_cloud_fade_setup(const WmapFxPhase &phase) {
    fade_actors(param(phase, kCloudFadeFirst), param(phase, kCloudFadeCount), param(phase, kCloudFadeTarget),
                param(phase, kCloudFadeStep));
}
void wmap_fx_phase_box_cloud_fade_draw(const WmapFxPhase &phase) { draw_cloud(phase); }

// --- shake, shake_stop

namespace {

enum : uint32_t { kShakeAmplitude, kShakeStart, kShakeStep, kShakeLimit };
constexpr int32_t kShakeScale = 16;   // the amplitude is in sixteenths of the largest offset
constexpr int32_t kShakeRandShift = 15;  // kesh_native_rand's range, 0 to 32767

void clear_shake() {
    // Clears just the four values that the shaking writes. The z offsets are not touched.
    g_wmap_effect_camera_rotation_offset.vx = 0;
    g_wmap_effect_camera_rotation_offset.vy = 0;
    g_wmap_effect_camera_translation_offset.vx = 0;
    g_wmap_effect_camera_translation_offset.vy = 0;
}

// A fresh random offset between 0 and amplitude / 16.
int32_t shake_offset(int32_t amplitude) {
    // With amplitude 160 the largest random number gives 32767 * 160 / 16 = 327670, shifted down
    // to 9, so the offset runs from 0 to 9. It does not go negative for a positive amplitude: the
    // camera is pushed to one side of its place and back. The product is taken in 64 bits.
    return static_cast<int32_t>((int64_t{kesh_native_rand()} * amplitude / kShakeScale) >> kShakeRandShift);
}

}  // namespace

void wmap_fx_phase_shake_setup(const WmapFxPhase &phase) {
    int32_t *a = setting(phase, kShakeAmplitude);
    // The keep value lets a phase carry on with the amplitude of the one before it, such as a
    // fading phase after a rising one.
    if (a != nullptr && param(phase, kShakeStart) != kWmapFxKeep) {
        *a = param(phase, kShakeStart);
    }
}
void wmap_fx_phase_shake_draw(const WmapFxPhase &phase) {
    int32_t *a = setting(phase, kShakeAmplitude);
    if (a == nullptr) {
        return;
    }
    // Drawn in this order, one random number each; z is the camera's own.
    g_wmap_effect_camera_rotation_offset.vx = low16(shake_offset(*a));
    g_wmap_effect_camera_rotation_offset.vy = low16(shake_offset(*a));
    g_wmap_effect_camera_translation_offset.vx = shake_offset(*a);
    g_wmap_effect_camera_translation_offset.vy = shake_offset(*a);
    const int32_t step = param(phase, kShakeStep);
    if (step >= 0) {
        // The limit is tested before the step and the result is not cut, so the amplitude may end
        // above it: from 90, a step of 20 with limit 100 gives 110 and then stays.
        if (*a < param(phase, kShakeLimit)) {
            *a = wmap_wrap_add(*a, step);
        }
        return;
    }
    *a = wmap_wrap_add(*a, step);
    // A falling shake ends itself when the amplitude goes below 0: from 20 with step -8 it holds
    // 12, 4 and -4, so the third frame is the last. The offsets drawn above are from before the
    // step and are cleared here, or the camera would stay pushed aside. The phase length has to be
    // long enough to reach this.
    if (*a < 0) {
        clear_shake();
        wmap_fx_end_phase();
    }
}

// For a shake that does not end by itself, as with a step of 0 or more: without this phase the
// last random offsets would remain in the camera. The amplitude setting is left as it is.
void wmap_fx_phase_shake_stop_setup(const WmapFxPhase &) { clear_shake(); }
void wmap_fx_phase_shake_stop_draw(const WmapFxPhase &) {}
