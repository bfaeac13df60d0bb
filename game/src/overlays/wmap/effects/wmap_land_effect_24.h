#pragma once
// Land effect 24's own drawing: the sprite on the focused cell that leaves a trail of fading copies of
// itself, and the sprite that starts on the cell and rises. Its phases name them; the rest of the effect is
// data (wmap_land_effect_24.fx) played by the effects' engine.

#include <cstdint>

struct WmapFxPhase;

// The trail: actors and slots 174 to 188 hold up to 15 copies of the trailing sprite (actor 7).
inline constexpr int32_t kWmapLandEffect24TrailFirst = 174;
inline constexpr int32_t kWmapLandEffect24TrailCount = 15;
inline constexpr int32_t kWmapLandEffect24TrailSprite = 7;

// One frame of the trail: every copy in use is drawn on the focused cell and darkens by a further 5, and is
// freed once its shade is 0 or below; then, on even frames, the first free record becomes a whole copy of
// the trailing sprite (actor and slot) that fades to 0. With no free record nothing is copied.
void wmap_land_effect_24_update_focus_sprites();

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_24_trail  BANK SEQUENCE TARGET SHADE STEP TEXTURE OT FRAMES: the trailing sprite set up with
//                         the bank and the trail's records freed; each frame the sprite is drawn on the
//                         focused cell, then the trail is drawn and fed for the first FRAMES frames only
//                         (g_wmap_particle_texture_index counts them down).
//   land_effect_24_rise   ACTOR TEXTURE OT FLOOR FALL [TARGET STEP] or [BANK SEQUENCE TARGET SHADE STEP
//                         HEIGHT]: a sprite drawn at g_wmap_effect_sprite_position_a, whose y is then
//                         g_wmap_particle_spawn_interval / 16; that height falls by FALL while above FLOOR.
//                         With the six start values the setup sets the actor up, the height to HEIGHT and the
//                         position to the focused cell's; with two, it gives the actor a new target shade and
//                         step.
void wmap_fx_phase_land_effect_24_trail_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_24_trail_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_24_rise_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_24_rise_draw(const WmapFxPhase &phase);
