#pragma once
// The land tour's own drawing, the scene of map events 4 to 8: a model that comes down onto the map and
// spins while the view tours four lands of the event's land list, and the sprite that slides in over the
// screen. Its phases name them; the rest of the scene is data (wmap_land_tour.fx) played by the
// effects' engine from a world-map callback.

#include <cstdint>

struct WmapFxPhase;
struct SVECTOR;
struct VECTOR;

// The rotation matrix of `rotation`, with `translation` as its translation, loaded as the current rotation
// and translation.
void wmap_special_effect_34_set_model_transform(VECTOR *translation, SVECTOR *rotation);

// The member's phase kinds. Parameters, in the order the data file lists them:
//   land_tour_descent  (none): model A from 5,000 in front of the camera, 2,000 nearer a frame down to
//                              48,000, its fade climbing by 2 to 64 and then drawn at its stored colours
//   land_tour_spin     SPIN_STEP SPIN_LIMIT DROP: model A turning by its spin speed (a particle setting
//                              borrowed for it), which moves by SPIN_STEP up to SPIN_LIMIT, and sinking by DROP
//                              (its offset, drawn shifted right by 4) a frame
//   land_tour_visit     OFFSET: the view scrolls to centre the cell of land entry (event - 4 + OFFSET)
//                              mod 5, and the phase ends once the scroll has; a land not on the grid ends it at
//                              once, without a scroll
//   land_tour_slide    (none): sprite actor 5 set up on bank 1, sliding from (222, 22) to (182, 135)
//                              in five frames, drawn at screen position a
//   land_tour_clear    SETTING: (an end's work) the particle setting := 0, telling the timeline the
//                              sequence is done
void wmap_fx_phase_land_tour_descent_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_descent_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_spin_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_spin_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_visit_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_visit_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_slide_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_slide_draw(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_clear_setup(const WmapFxPhase &phase);
void wmap_fx_phase_land_tour_clear_draw(const WmapFxPhase &phase);
