#pragma once
// Land effect 31's own drawing: the sprite on the focused cell that is drawn in its own variant at its own
// scale and grows while it fades. Its phases name it; the rest of the effect is data (wmap_land_effect_31.fx)
// played by the effects' engine.

struct WmapFxPhase;

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_31_sprite       ACTOR TEXTURE OT VARIANT BANK SEQUENCE TARGET SHADE STEP SCALE: the actor set up
//                               with the bank at scale SCALE, then each frame its animation stepped and its
//                               sprite drawn on the focused cell in VARIANT
//   land_effect_31_sprite_grow  ACTOR TEXTURE OT VARIANT TARGET STEP: a later phase: a new target shade and
//                               step, drawn the same; after each drawing the scale is g_wmap_particle_texture_index
//                               / 16, and that counter, from 0, grows by 16 up to 240
void wmap_fx_phase_land_effect_31_sprite_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_31_sprite_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_31_sprite_grow_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_31_sprite_grow_draw(const WmapFxPhase &phase);
