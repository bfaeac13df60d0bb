#pragma once
// Land effect 01's own drawing: the spray of sparks from the focused cell, the ring of sprites that flies
// outwards while it turns, and the sprite that follows the focused cell. Its phases name them; the rest of
// the effect is data (wmap_land_effect_01.fx) played by the effects' engine.

#include <cstdint>

struct WmapSpriteActor;
struct WmapAnimationSlot;
struct WmapFxPhase;

// One frame of the spark spray: spark k is actor and slot k of the given ranges and motion k of the pool.
// Every live spark flies out, rises, is drawn and ages; then at most one spark is born, in the lowest free
// record, unless more are alive than g_wmap_particle_intensity allows. A spark lives 24 or 25 frames.
void wmap_land_effect_01_update_particles(WmapSpriteActor *actors, WmapAnimationSlot *slots, int32_t count);
// One frame of the ring: its 20 sprites (actors 6-25 over the motions g_wmap_land_effect_01_ring_motions
// points at) drawn around g_wmap_effect_model_c_position, turning; each radius grows up to 900000.
void wmap_land_effect_01_draw_ring();

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_01_sparks      INTENSITY FIRST COUNT BANK: the spark limit, the first actor and slot, the
//                              number of sparks and the animation bank (0-5) their slots play
//   land_effect_01_follow      ACTOR BANK SEQUENCE TARGET_SHADE SHADE TEXTURE OT_INDEX: a sprite set up on
//                              the phase's first frame (its shade step kept) and drawn on the focused cell's
//                              point, projected afresh each frame
//   land_effect_01_ring        (none): sets the ring up, then draws it
//   land_effect_01_ring_fade   STEP: each frame the ring's shade drops by STEP, not below 0, then it is drawn
void wmap_fx_phase_land_effect_01_sparks_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_sparks_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_follow_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_follow_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_ring_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_ring_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_ring_fade_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_01_ring_fade_draw(const WmapFxPhase &phase);
