#pragma once
// The own drawing of the scene of map event 27: sprites that wait at a point some way
// from a common centre and then move straight in to it, alone (the seven orbiters) or spawned by the two
// emitters. Its phases name them; the rest of the scene is data (wmap_map_event_27.fx) played by the
// effects' engine.

#include <cstdint>

struct WmapFxPhase;

// An emitter's record, ten words in the effect parameter block (emitter a at word 0, b at word 10).
struct WmapEffectEmitter {
    int32_t first;  // the particle records first .. end - 1
    int32_t end;
    int32_t shade_step;  // given to each new particle's sprite actor
    int32_t target_shade;
    int32_t shade;
    int32_t radius;  // where a new particle starts from the centre
    int32_t speed_min;  // its inward speed: speed_min + rand(speed_range)
    int32_t speed_range;
    int32_t delay;     // frames a new particle waits before it moves
    int32_t spawning;  // non-zero: one new particle a frame while a record is free
};
static_assert(sizeof(WmapEffectEmitter) == 40);

// The member's phase kinds. Parameters, in the order the data file lists them:
//   inward_orbiter        INDEX BANK SEQUENCE TARGET SHADE SHADE_STEP ANGLE VELOCITY RADIUS LIFETIME
//                                    TEXTURE
//     sprite actor INDEX set up with the bank, and its motion at ANGLE and RADIUS, waiting LIFETIME frames and
//     then moving in by VELOCITY a frame; every frame of the phase it moves inward and is drawn, whatever its
//     motion's state.
//   inward_emitter_start  ELEMENT BANK FIRST END SHADE_STEP TARGET SHADE RADIUS SPEED_MIN SPEED_RANGE
//                                    DELAY SPAWNING
//     the records FIRST .. END - 1 get the bank and are freed, the emitter's record (the values from FIRST
//     on, in its field order) is written at word ELEMENT of the parameter block. Every frame the emitter
//     runs: its live particles move inward and are drawn, then one new one starts in its lowest free record
//     while it spawns.
//   inward_emitter_stop   ELEMENT
//     the emitter at word ELEMENT spawns no more and runs on; the particles in flight go on.
void wmap_fx_phase_inward_orbiter_setup(const WmapFxPhase &phase);
void wmap_fx_phase_inward_orbiter_draw(const WmapFxPhase &phase);
void wmap_fx_phase_inward_emitter_start_setup(const WmapFxPhase &phase);
void wmap_fx_phase_inward_emitter_start_draw(const WmapFxPhase &phase);
void wmap_fx_phase_inward_emitter_stop_setup(const WmapFxPhase &phase);
void wmap_fx_phase_inward_emitter_stop_draw(const WmapFxPhase &phase);
