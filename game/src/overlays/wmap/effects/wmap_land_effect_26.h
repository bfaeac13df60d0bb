#pragma once
// Land effect 26's own drawing: the two models that come in from a depth and fade, and the sprites that
// fall and sway across the whole screen. Its phases name them; the rest of the effect is data
// (wmap_land_effect_26.fx) played by the effects' engine.

#include <cstddef>
#include <cstdint>

struct WmapFxPhase;

// A swaying sprite's view of a motion record: a horizontal base and a fall, swayed by the cosine wave.
struct WmapSwayParticle {
    int16_t state;  // 1 while in use
    int16_t base_x;  // 1/16 pixel
    int32_t fall_speed;  // 1/16 pixel a frame
    int32_t unused_08;
    int16_t sway_amplitude;
    int16_t y;  // 1/16 pixel, 0 to 3840
    int16_t sway_step;
    int16_t sway_phase;  // 12 bits used
};
static_assert(sizeof(WmapSwayParticle) == 20 && offsetof(WmapSwayParticle, sway_amplitude) == 12 &&
              offsetof(WmapSwayParticle, sway_phase) == 18);

// One frame of the swaying sprites `start` .. `end` - 1 (motion, actor and slot i alike): each falls,
// starting again at the top below screen line 240, sways and is drawn at the shade g_wmap_effect_fade_d with
// texture entry `depth`. Nothing happens when `start` is not below `end`.
void wmap_land_effect_26_update_sway_particles(int32_t start, int32_t end, int32_t depth);

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_26_approach  TABLE POSITION ROTATION FADE START_Z DESCENT FLOOR FADE_STEP FLAGS: a model whose
//                            setup puts it at (0, 0, START_Z), its rotation at zero and its fade at 128; each
//                            frame its z falls by DESCENT, not below FLOOR, and while the fade is not 0 it is
//                            drawn through the model transform, offset (5, -20); the fade then falls by
//                            FADE_STEP, not below 0. FLAGS: 1, drawn at half the fade on even frames; 2, the
//                            fade falls on every frame, drawn or not.
//   land_effect_26_sway      FIRST END TEXTURE FADE_STEP FADE_LIMIT [BANK]: the swaying sprites, then fade d
//                            moved by FADE_STEP towards FADE_LIMIT; with BANK the setup first scatters them
//                            at random with fade d at 1
void wmap_fx_phase_land_effect_26_approach_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_26_approach_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_26_sway_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_26_sway_draw(const WmapFxPhase &phase);
