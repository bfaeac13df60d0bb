#pragma once
// Land effect 13's own drawing: sprites on and around the focused cell that each brighten and dim by a
// level of their own, the burst of particles spreading from the cell, and the model that rushes towards the
// viewer and fades. Its phases name them; the rest of the effect is data (wmap_land_effect_13.fx) played by
// the effects' engine.

struct WmapFxPhase;

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_13_ramp       ACTOR LEVEL DX DY TEXTURE OT STEP LIMIT AFTER [BANK SEQUENCE]: sprite ACTOR drawn
//                             on the focused cell moved by DX, DY, its shade and target shade the level (taken
//                             after the drawing, for the next frame, when AFTER is 1, else before it); the level
//                             then moves by STEP towards LIMIT, never past it. LEVEL is a fade of the shared
//                             table (0-11) or 12, the member's own g_wmap_land_effect_13_sequence_9_shade. With
//                             BANK and SEQUENCE the setup first sets the actor up dark (its shade step kept) and
//                             the level to 0.
//   land_effect_13_particles  INTENSITY FIRST COUNT BANK: the burst's live-particle cap, its first actor and
//                             slot, the number of particles and the animation bank (0-5) their slots play
//   land_effect_13_rush       (none): the load buffer's model set up 50000 in front of the camera and drawn at
//                             its stored colours while it rushes past the viewer, its fade climbing
//   land_effect_13_rush_fade  (none): the model, still now, drawn at its fade until that has gone
void wmap_fx_phase_land_effect_13_ramp_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_ramp_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_particles_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_particles_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_rush_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_rush_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_rush_fade_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_13_rush_fade_draw(const WmapFxPhase &phase);
