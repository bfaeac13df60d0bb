#pragma once
// Land effect 23's own drawing: sprites that start at the focus screen position and then move up or down
// the screen while they play. Its phases name them; the rest of the effect is data (wmap_land_effect_23.fx)
// played by the effects' engine.

struct WmapFxPhase;

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_effect_23_moving_sprite       ACTOR BANK SEQUENCE TARGET SHADE STEP TEXTURE OT AT HEIGHT START
//                                      HEIGHT_STEP LIMIT
//     sets sprite ACTOR up with the bank, the height counter (particle setting HEIGHT) at START and screen
//     position AT (1-3) at the focus screen position. Each frame the sprite is drawn at AT, then AT's y
//     becomes the height / 16 and the height moves by HEIGHT_STEP towards LIMIT, stopping once it reaches or
//     passes it.
//   land_effect_23_moving_sprite_fade  (the same parameters)
//     a later phase of the same sprite: its target shade and shade step become TARGET and STEP, and it goes
//     on moving.
void wmap_fx_phase_land_effect_23_moving_sprite_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_23_moving_sprite_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_23_moving_sprite_fade_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_effect_23_moving_sprite_fade_draw(const WmapFxPhase &phase);
