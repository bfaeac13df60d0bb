#pragma once
// The vehicle that flies the party to land 24's cell and back home: its turn, its drawing, one flight from
// its cell to a target, and the two step machines of the journey there and the journey back. The vehicle
// stays at the centre of the screen: a flight turns it toward its heading, then scrolls the map under it.

#include <cstdint>

struct WmapSpriteActor;

// The heading index of a move by (dx, dy): (sign dx + 1) + 3 (sign dy + 1); 1 up, 7 down, 3 left, 5 right,
// 0, 2, 6 and 8 the diagonals, 4 no move.
int32_t wmap_vehicle_heading_index(int32_t dx, int32_t dy);

// Turns the vehicle 32 units on when `advance` is set and keeps its sequence, the half of the turn its image
// shows and its default ordering-table index in step with its angle; the vehicle's sprite actor.
WmapSpriteActor *wmap_turn_vehicle(int32_t advance);
// Callback: projects, animates and draws the vehicle (with the wing sound on frames 0, 12 and 22); ends
// once the vehicle's motion is stopped.
int32_t wmap_draw_vehicle(int32_t initialize);

// One flight from the vehicle's cell to its target, as callbacks: the start decides the legs and installs
// them; a first leg flies straight until the rest is a diagonal; the last leg turns to its heading, scrolls
// the view by the whole way and puts the vehicle on the target.
int32_t wmap_start_vehicle_flight(int32_t initialize);
int32_t wmap_fly_vehicle_first_leg(int32_t initialize);
int32_t wmap_fly_vehicle(int32_t initialize);
// Sequence: turns the vehicle to face the screen's corner (angle 992), then clears the vehicle's phase.
int32_t wmap_finish_vehicle_turn(int32_t reset);

// The journey to land 24's cell: the vehicle climbs over land 2, flies to the party, takes it on board,
// flies to land 24's cell, lands and leaves; then the map enters land 24. A sequence run function.
int32_t wmap_run_special_travel(int32_t reset);
void wmap_special_travel_reset();
void wmap_special_travel_step_01();
void wmap_special_travel_wait_02();
void wmap_special_travel_step_03();
void wmap_special_travel_wait_04();
void wmap_special_travel_step_05();
void wmap_special_travel_wait_06();
void wmap_special_travel_step_07();
void wmap_special_travel_wait_08();
void wmap_special_travel_step_09();
void wmap_special_travel_wait_10();
void wmap_special_travel_step_11();
void wmap_special_travel_wait_12();
void wmap_special_travel_step_13();
void wmap_special_travel_wait_14();
void wmap_special_travel_step_15();
void wmap_special_travel_wait_16();
void wmap_special_travel_step_17();
void wmap_special_travel_wait_18();
void wmap_special_travel_step_19();

// The journey back from land 24's cell to land 0's, for a visit that begins on land 24's cell.
int32_t wmap_run_special_return(int32_t reset);
void wmap_special_return_reset();
void wmap_special_return_step_01();
void wmap_special_return_wait_02();
void wmap_special_return_step_03();
void wmap_special_return_wait_04();
void wmap_special_return_step_05();
void wmap_special_return_wait_06();
void wmap_special_return_step_07();
void wmap_special_return_wait_08();
void wmap_special_return_step_09();
void wmap_special_return_wait_10();
void wmap_special_return_step_11();
void wmap_special_return_wait_12();
void wmap_special_return_step_13();
