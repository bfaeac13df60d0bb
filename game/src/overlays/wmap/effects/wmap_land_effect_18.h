#pragma once
// Land effect 18's own drawing: the models it composes with the map camera (a spinning one, one flickering
// between depths, one rushing at the camera again and again and one that glows and fades), the pair of
// turning animated models, its burst of sparks, the sprite that projects the focused cell afresh and the
// camera spin. Its phases name them; the rest of the effect is data (wmap_land_effect_18.fx) played by the
// effects' engine.

struct WmapFxPhase;

// One frame of the member's spark burst (land effect 15's, with 30 sparks from actor 6).
void wmap_land_effect_18_update_sparks();

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_18_spin         TURN FADE_STEP [START]: pack 2's model through the map camera, turning by TURN
//                               after each drawing; with FADE_STEP 0 at its stored colours, otherwise only while
//                               the wave phase is not 0, at it, lowering it by FADE_STEP. START sets the wave
//                               phase to 128 and the rotation to zero first.
//   land_effect_18_pair         STAGE (1-4): pack 1's models e and f through the map camera, showing the image
//                               g_wmap_effect_model_frame at fade f: fading in, stepping to image 7 while dimming,
//                               holding, fading out. Stage 1's setup starts them dark at image 0.
//   land_effect_18_flicker      STAGE (1-3): the model 16,384 bytes past pack 2, at the depths of the stage
//                               table, then flickering between two depths, at last fading by 1 a frame
//   land_effect_18_rush         FADE_A_STEP [START]: the model 20,480 bytes past pack 2, rushing at the camera
//                               and coming back to its depth with flash fade b renewed from flash fade a, which
//                               falls by FADE_A_STEP a frame
//   land_effect_18_glow         STEP LIMIT [START]: the model 24,576 bytes past pack 2 at fade e, which moves by
//                               STEP towards LIMIT after each frame
//   land_effect_18_refocus      (as focus_sprite): the focused cell projected afresh into the focus screen
//                               position, then focus_sprite
//   land_effect_18_camera_spin  DECAY [START_SPEED]: the effect camera's z angle turned by the spin speed each
//                               frame, the speed first lowered by DECAY, not below 0
//   land_effect_18_camera_still (none): an end's work, the effect camera's z angle put back to 0
//   land_effect_18_sparks       SHADE BANK, land_effect_18_sparks_fade: the burst, as land effect 15's kinds
void wmap_fx_phase_land_effect_18_spin_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_spin_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_pair_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_pair_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_flicker_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_flicker_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_rush_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_rush_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_glow_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_glow_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_refocus_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_refocus_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_camera_spin_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_camera_spin_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_camera_still_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_camera_still_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_sparks_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_sparks_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_sparks_fade_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_18_sparks_fade_draw(const WmapFxPhase &phase);
