#pragma once
// Land effect 25's own drawing: particle systems that place their particles on a ring themselves and later
// move them by another rule. Its phases name them; the rest of the effect is data (wmap_land_effect_25.fx)
// played by the effects' engine.

struct WmapFxPhase;

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_25_ring          (as block_particles_start) SEQUENCE Z_BASE Z_SPAN RING_RADIUS: the system
//                                started as block_particles_start starts it, then each of its particles, in
//                                order, set up live with the bank on the ring: actor dark (shade 1, target
//                                255, shade step 0) playing SEQUENCE, motion at a random angle (AND 4095),
//                                RING_RADIUS, a velocity of 0, -1 or -2 and z Z_BASE + rand(Z_SPAN), the three
//                                random values drawn in that order; drawn as block_particles
//   land_effect_25_ring_release  ACTORS COUNT PEAK INITIAL STEP MODE ELEMENT SHADE_STEP: a later phase, every
//                                actor of the system given SHADE_STEP, drawn as block_particles
void wmap_fx_phase_land_effect_25_ring_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_25_ring_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_25_ring_release_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_25_ring_release_draw(const WmapFxPhase &phase);
