// Land effect 18's own drawing and the phase kinds that call it. Sums wrap as 32-bit words and a 16-bit
// field keeps the low half, as on the console. The models that lie past pack 2 are drawn only where the
// memory the pack points into reaches them.
#include "game/src/overlays/wmap/effects/wmap_land_effect_18.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_15.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"

#include <algorithm>
#include <iterator>

// Plays the effect's models, its camera turn and a spark burst as separate phase kinds, each with
// a setup and a draw function. Positions, rotations and fades live in globals, so a later phase of
// the same kind goes on from where the earlier one stopped; the setups reset them only for stage 1
// or when an extra start parameter is present. Most draws go through draw_through_camera, which
// accepts a null model, so motion and fades advance even when nothing is shown. The sparks are
// land effect 15's routines run with this file's numbers.
extern int32_t g_wmap_land_effect_18_depth_stage, g_wmap_land_effect_18_flash_2_fade;
extern int32_t g_wmap_land_effect_18_camera_spin_speed;

namespace {

// Thirty sparks on motions 0 to 29 and actors 6 to 35, each living 75 to 135 frames.
constexpr WmapSparkBurst kBurst = {30, 6, 9, 31, 75};
constexpr int32_t kStoredColours = -1;
constexpr int32_t kOwnLook = -1;  // a texture page or CLUT the model's faces keep
constexpr int32_t kBlend = 1;
constexpr int32_t kOt = 4;

// Sequence 1: pack 2's first model.
constexpr int32_t kSpinOt = 36;
constexpr int32_t kSpinTpage = 183;
constexpr int32_t kSpinClut = 31296;
constexpr int32_t kSpinStart = 128;

// Sequence 2: pack 1's images, drawn by models e and f.
constexpr int32_t kPairTpage = 183;
constexpr int32_t kPairClut = 31360;
constexpr int32_t kPairBlend = 0;
constexpr int16_t kPairTurnE = 32;
constexpr int16_t kPairTurnF = 16;
constexpr int32_t kPairLastImage = 7;
constexpr int32_t kPairFull = 128;
constexpr int32_t kPairGain = 2;
constexpr int32_t kPairDim = 4;     // lost a frame while the image steps on,
constexpr int32_t kPairDimFrom = 5;  // from this fade up

// The models that lie past pack 2.
constexpr int32_t kFlickerModel = 16384;
constexpr int32_t kRushModel = 20480;
constexpr int32_t kGlowModel = 24576;

// Sequence 3's depths: the stage table, then two depths by the frame's parity.
constexpr uint16_t kStageDepths[] = {8000, 18000, 10000};
constexpr int32_t kEvenDepth = 18000;
constexpr int32_t kOddDepth = 28000;
constexpr int32_t kFlickerFade = 128;

// Sequence 4: the rush.
constexpr int32_t kRushApproach = 2400;
constexpr int32_t kRushArrived = 999;
constexpr int32_t kRushFade = 9;
constexpr int32_t kRushFull = 128;

int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// libgte counts 4096 units to a full turn, so the 16-bit wrap at 65536 falls on exactly 16 turns
// and causes no jump.
void turn(SVECTOR &r, int16_t by) { r.vz = low16(r.vz + by); }

// The model `offset` bytes past pack 2, or null where its memory ends before it.
void *past_pack_2(int32_t offset) {
    uint8_t *pack = static_cast<uint8_t *>(wmap_fx_model_table(2));
    // The model at 16384 needs at least 16385 bytes held from the pack's start; otherwise the
    // caller gets null and draws nothing.
    return pack != nullptr && wmap_bytes_held(pack) > static_cast<size_t>(offset) ? pack + offset : nullptr;
}

// The model, where its fade shows it.
void *lit(int32_t fade, void *model) { return fade != 0 ? model : nullptr; }

// A model drawn through the map camera at `translation`, turned by `rotation`; a null table draws nothing.
void draw_through_camera(VECTOR &translation, SVECTOR &rotation, void *table, int32_t image, int32_t ot,
                         int32_t tpage, int32_t clut, int32_t blend, int32_t color_scale) {
    // The push and pop give the matrix in force back to whatever is drawn next, with or without a
    // model.
    PushMatrix();
    wmap_set_camera_model_transform(&translation, &rotation);
    if (table != nullptr) {
        wmap_draw_model_default(table, image, ot, tpage, clut, blend, color_scale);
    }
    PopMatrix();
}

// Draws the same image twice at the camera's translation, at one shared fade; only the rotations
// differ.
void draw_pair() {
    void *pack = wmap_fx_model_table(1);
    PushMatrix();
    for (auto [rotation, by] : {std::pair{&g_wmap_effect_model_e_rotation, kPairTurnE},
                                std::pair{&g_wmap_effect_model_f_rotation, kPairTurnF}}) {
        wmap_set_model_transform(&g_wmap_camera_translation, rotation);
        if (pack != nullptr) {
            wmap_draw_model_default(pack, g_wmap_effect_model_frame, kOt, kPairTpage, kPairClut, kPairBlend,
                                    g_wmap_effect_fade_f);
        }
        // Turning after the drawing shows the reset rotation first, and it goes on without a pack.
        // At 32 a frame model e comes round in 128 frames, model f at 16 in 256.
        turn(*rotation, by);
    }
    PopMatrix();
}

// Parameter positions, one enum for each phase kind that needs them. The start flags count by
// being present: the setups compare param_count with their position and never read their value.
enum : uint32_t { kSpinTurn, kSpinFadeStep, kSpinStartFlag };
enum : uint32_t { kStage };
enum : uint32_t { kRushFadeAStep, kRushStartFlag };
enum : uint32_t { kGlowStep, kGlowLimit, kGlowStartFlag };
enum : uint32_t { kSpinDecay, kSpinStartSpeed };

}  // namespace

void wmap_land_effect_18_update_sparks() { wmap_spark_burst_update(kBurst); }

void wmap_fx_phase_land_effect_18_spin_setup(const WmapFxPhase &phase) {
    if (phase.param_count > kSpinStartFlag) {
        // The wave phase global serves as this model's fade.
        g_wmap_effect_wave_phase = kSpinStart;
        g_wmap_effect_model_a_rotation = g_wmap_zero_rotation;
    }
}

void wmap_fx_phase_land_effect_18_spin_draw(const WmapFxPhase &phase) {
    const int32_t step = wmap_fx_param(phase, kSpinFadeStep);
    // Once a fading model has reached 0 the phase stops altogether, turning included. With a fade
    // step of 0 it never stops here.
    if (step != 0 && g_wmap_effect_wave_phase == 0) {
        return;
    }
    draw_through_camera(g_wmap_camera_translation, g_wmap_effect_model_a_rotation, wmap_fx_model_table(2), 0, kSpinOt,
                        kSpinTpage, kSpinClut, kBlend, step != 0 ? g_wmap_effect_wave_phase : kStoredColours);
    // The fade drops after it is drawn, so a step of 4 shows 128, 124 and so on down to 4, which
    // makes 32 visible frames.
    if (step != 0) {
        g_wmap_effect_wave_phase = std::max(wmap_wrap_sub(g_wmap_effect_wave_phase, step), 0);
    }
    turn(g_wmap_effect_model_a_rotation, low16(wmap_fx_param(phase, kSpinTurn)));
}

void wmap_fx_phase_land_effect_18_pair_setup(const WmapFxPhase &phase) {
    // Later stages keep the fade, image and rotations, so that the pair runs on without a break.
    if (wmap_fx_param(phase, kStage) == 1) {
        g_wmap_effect_fade_f = 0;
        g_wmap_effect_model_frame = 0;
        g_wmap_effect_model_e_rotation = g_wmap_effect_model_f_rotation = SVECTOR{};
    }
}

// The stage picks how fade and image change around the drawing; a stage without a case of its own
// holds both while the pair keeps turning.
void wmap_fx_phase_land_effect_18_pair_draw(const WmapFxPhase &phase) {
    switch (wmap_fx_param(phase, kStage)) {
    case 1:
        draw_pair();
        // Drawn first at 0, the fade reaches 128 after 64 frames and stays there.
        g_wmap_effect_fade_f = std::min(wmap_wrap_add(g_wmap_effect_fade_f, kPairGain), kPairFull);
        return;
    case 2:
        // The image steps before the drawing, so the first frame already shows image 1 and the
        // seventh image 7, which then holds.
        g_wmap_effect_model_frame = std::min(wmap_wrap_add(g_wmap_effect_model_frame, 1), kPairLastImage);
        // The threshold of 5 keeps the fade above 0: from 128 it falls to 4 in 31 frames and rests
        // there, leaving the remainder to stage 4.
        if (g_wmap_effect_fade_f >= kPairDimFrom) {
            g_wmap_effect_fade_f -= kPairDim;
        }
        draw_pair();
        return;
    case 4:
        draw_pair();
        // From a fade of 4 this draws 4, then 2, then 0.
        g_wmap_effect_fade_f = std::max(wmap_wrap_sub(g_wmap_effect_fade_f, kPairGain), 0);
        return;
    default:
        draw_pair();
        return;
    }
}

void wmap_fx_phase_land_effect_18_flicker_setup(const WmapFxPhase &phase) {
    if (wmap_fx_param(phase, kStage) == 1) {
        g_wmap_effect_model_c_rotation = g_wmap_zero_rotation;
        // Copies the camera's translation, of which the draw then replaces only the depth.
        g_wmap_effect_model_c_position = g_wmap_camera_translation;
        g_wmap_land_effect_18_depth_stage = 0;
        g_wmap_land_effect_18_flash_2_fade = kFlickerFade;
    }
}

void wmap_fx_phase_land_effect_18_flicker_draw(const WmapFxPhase &phase) {
    const int32_t stage = wmap_fx_param(phase, kStage);
    int32_t &depth_stage = g_wmap_land_effect_18_depth_stage;
    VECTOR &at = g_wmap_effect_model_c_position;
    // Stage 1 takes its depth from the table by its own counter; the other stages alternate with
    // the global frame count, so their first depth depends on the frame they begin on.
    if (stage == 1) {
        // The stage keeps counting past the table; the depth stays at its last entry.
        if (depth_stage >= 0 && depth_stage < static_cast<int32_t>(std::size(kStageDepths))) {
            at.vz = kStageDepths[depth_stage];
        }
        depth_stage = wmap_wrap_add(depth_stage, 1);
    } else {
        at.vz = (g_wmap_frame_count & 1) == 0 ? kEvenDepth : kOddDepth;
    }
    const bool fading = stage == 3;
    // Only stage 3 draws at the fade; the earlier stages leave it at the value set by stage 1's
    // setup.
    draw_through_camera(at, g_wmap_effect_model_c_rotation, past_pack_2(kFlickerModel), 0, kOt, kOwnLook, kOwnLook,
                        kBlend, fading ? g_wmap_land_effect_18_flash_2_fade : kStoredColours);
    if (fading) {
        g_wmap_land_effect_18_flash_2_fade = wmap_wrap_sub(g_wmap_land_effect_18_flash_2_fade, 1);
    }
}

// Sets the fade that each new approach starts from; the draw copies it to the visible fade when
// the model arrives.
void wmap_fx_phase_land_effect_18_rush_setup(const WmapFxPhase &phase) {
    if (phase.param_count > kRushStartFlag) {
        g_wmap_effect_model_b_rotation = g_wmap_zero_rotation;
        g_wmap_effect_model_b_position = g_wmap_camera_translation;
        g_wmap_effect_flash_fade_a = kRushFull;
    }
}

void wmap_fx_phase_land_effect_18_rush_draw(const WmapFxPhase &phase) {
    VECTOR &at = g_wmap_effect_model_b_position;
    at.vz = wmap_wrap_sub(at.vz, kRushApproach);
    // Arrival restarts the approach at once. From a camera depth of 10000 the model is drawn at
    // 7600, 5200 and 2800; the next step gives 400, so it is drawn at 10000 again.
    if (at.vz <= kRushArrived) {
        at.vz = g_wmap_camera_translation.vz;
        // The visible fade restarts from fade a, which itself shrinks by the phase's step, so each
        // approach can begin dimmer than the last. Once fade a is 0 the model stays hidden.
        g_wmap_effect_flash_fade_b = g_wmap_effect_flash_fade_a;
    }
    draw_through_camera(at, g_wmap_effect_model_b_rotation, lit(g_wmap_effect_flash_fade_b, past_pack_2(kRushModel)), 0,
                        kOt, kOwnLook, kOwnLook, kBlend, g_wmap_effect_flash_fade_b);
    // Within one approach 128 lasts 15 frames, the last drawn at 2; after that the model is hidden
    // until it next arrives.
    g_wmap_effect_flash_fade_b = std::max(wmap_wrap_sub(g_wmap_effect_flash_fade_b, kRushFade), 0);
    g_wmap_effect_flash_fade_a =
        std::max(wmap_wrap_sub(g_wmap_effect_flash_fade_a, wmap_fx_param(phase, kRushFadeAStep)), 0);
}

void wmap_fx_phase_land_effect_18_glow_setup(const WmapFxPhase &phase) {
    if (phase.param_count > kGlowStartFlag) {
        g_wmap_effect_model_d_rotation = g_wmap_zero_rotation;
        g_wmap_effect_model_d_position = g_wmap_camera_translation;
        // Keeps the camera's x and y but puts the model at depth 0.
        g_wmap_effect_model_d_position.vz = 0;
        g_wmap_effect_fade_e = 0;
    }
}

void wmap_fx_phase_land_effect_18_glow_draw(const WmapFxPhase &phase) {
    // A fade of 0 draws nothing, so the first frame after a start is empty and the model appears
    // once the fade has moved.
    draw_through_camera(g_wmap_effect_model_d_position, g_wmap_effect_model_d_rotation,
                        lit(g_wmap_effect_fade_e, past_pack_2(kGlowModel)), 0, kOt, kOwnLook, kOwnLook, kBlend,
                        g_wmap_effect_fade_e);
    g_wmap_effect_fade_e = wmap_fx_moved(g_wmap_effect_fade_e, wmap_fx_param(phase, kGlowStep), wmap_fx_param(phase, kGlowLimit));
}

void wmap_fx_phase_land_effect_18_refocus_setup(const WmapFxPhase &phase) {
    // The focused cell through the transformation in force, as the land focus projects it.
    wmap_project_focus_cell();
    // Reads the screen position the projection left in the GTE, so it has to follow directly,
    // before another projection overwrites the register.
    Psrt_GteStsxy(&g_wmap_focus_screen_position);
    // Runs last, so the shared setup finds the new focus position in place.
    wmap_fx_phase_focus_sprite_setup(phase);
}
void wmap_fx_phase_land_effect_18_refocus_draw(const WmapFxPhase &phase) { wmap_fx_phase_focus_sprite_draw(phase); }

void wmap_fx_phase_land_effect_18_camera_spin_setup(const WmapFxPhase &phase) {
    // Without a start speed the camera goes on at the speed the previous phase left.
    if (phase.param_count > kSpinStartSpeed) {
        g_wmap_land_effect_18_camera_spin_speed = wmap_fx_param(phase, kSpinStartSpeed);
    }
}

void wmap_fx_phase_land_effect_18_camera_spin_draw(const WmapFxPhase &phase) {
    int32_t &speed = g_wmap_land_effect_18_camera_spin_speed;
    if (const int32_t decay = wmap_fx_param(phase, kSpinDecay); decay != 0) {
        // The decay applies before the turn, and the floor keeps the spin from reversing: speed 40
        // with decay 8 adds 32, 24, 16, 8 and then nothing.
        speed = std::max(wmap_wrap_sub(speed, decay), 0);
    }
    g_wmap_effect_camera_rotation_offset.vz = low16(g_wmap_effect_camera_rotation_offset.vz + speed);
}

void wmap_fx_phase_land_effect_18_camera_still_setup(const WmapFxPhase &) {
    // Drops the turn built up by the spin in one step; the spin speed itself is left as it is.
    g_wmap_effect_camera_rotation_offset.vz = 0;
}
void wmap_fx_phase_land_effect_18_camera_still_draw(const WmapFxPhase &) {}

// Clears the shared cap and motion states, so it has to come before the two draws below.
void wmap_fx_phase_land_effect_18_sparks_setup(const WmapFxPhase &phase) { wmap_spark_burst_start(kBurst, phase); }
void wmap_fx_phase_land_effect_18_sparks_draw(const WmapFxPhase &) { wmap_spark_burst_rise(kBurst); }
void wmap_fx_phase_land_effect_18_sparks_fade_setup(const WmapFxPhase &) {}
// Takes over the cap, shade and live sparks of the first phase, which is why its setup is empty.
void wmap_fx_phase_land_effect_18_sparks_fade_draw(const WmapFxPhase &) { wmap_spark_burst_fade(kBurst); }
