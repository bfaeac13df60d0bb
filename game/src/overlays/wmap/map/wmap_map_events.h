#pragma once
// The map events of the saved game: taken at entry, started once the map has settled, one at a time. Here
// are the visitors that arrive at a land, the walkers that cross the map, the lands that change into others
// and the vehicle's departure; the larger scenes they start are land effects.

#include <cstdint>

// The events' state (the unit's bindings hold it): the cursor over the 64 bits, the flags of the events taken
// and not yet started, the arrivals waiting and the sides their visitors come from.
extern int32_t g_wmap_event_cursor;
extern int32_t g_wmap_land_event_27_pending, g_wmap_special_travel_pending, g_wmap_land_event_24_pending;
extern int32_t g_wmap_special_return_pending, g_wmap_land_event_10_active, g_wmap_land_event_09_pending;
extern int32_t g_wmap_land_event_11_pending, g_wmap_land_event_16_pending, g_wmap_land_event_21_pending;
extern int32_t g_wmap_land_event_15_pending, g_wmap_land_event_13_pending, g_wmap_land_event_12_pending;
extern uint8_t g_wmap_pending_arrival_events[8];
extern uint8_t g_wmap_arrival_event_sides[4];
extern int32_t g_wmap_arrival_event_all_sides;

// The next of the saved game's 64 event bits after the last one handed out in this visit, or -1 when none is
// left. Most events are cleared as they are taken; those that redirect the land entry stay until it.
int32_t wmap_next_land_event();
// Starts the first pending event, unless a sequence runs; called every frame while events are pending.
void wmap_start_pending_event();

// The visitors' side of the land: the first neighbour on the grid that shows a land (right, down, left, up),
// else one at random; the vehicle cell becomes the land's cell when it is on the grid.
void wmap_arrival_event_pick_sides(int32_t land_id);
// The visitors of the sides chosen, and (while all four come) the trail copies they leave.
void wmap_arrival_event_draw_sprites();
void wmap_arrival_event_draw_trails();

// The events' step machines (sequence run functions) and their steps as the overlay image binds them.
int32_t wmap_arrival_event_run(int32_t reset);
void wmap_arrival_event_reset();
void wmap_arrival_event_step_01();
void wmap_arrival_event_wait_02();
void wmap_arrival_event_step_03();
void wmap_arrival_event_wait_04();
void wmap_arrival_event_step_05();
void wmap_arrival_event_wait_06();
void wmap_arrival_event_step_07();
void wmap_arrival_event_wait_08();
void wmap_arrival_event_step_09();
void wmap_arrival_event_wait_10();
void wmap_arrival_event_step_11();
void wmap_arrival_event_wait_12();
void wmap_arrival_event_step_13();
void wmap_arrival_event_wait_14();
void wmap_arrival_event_step_15();

// The walkers of events 15, 16 and 21.
int32_t wmap_land_event_15_run(int32_t reset);
void wmap_land_event_15_reset();
void wmap_land_event_15_step_01();
void wmap_land_event_15_wait_02();
void wmap_land_event_15_step_03();
void wmap_land_event_15_wait_04();
void wmap_land_event_15_step_05();
void wmap_land_event_15_wait_06();
void wmap_land_event_15_step_07();
void wmap_land_event_15_wait_08();
void wmap_land_event_15_step_09();
void wmap_land_event_15_wait_10();
void wmap_land_event_15_step_11();
void wmap_land_event_15_wait_12();
void wmap_land_event_15_step_13();
void wmap_land_event_15_wait_14();
void wmap_land_event_15_step_15();

int32_t wmap_land_event_16_run(int32_t reset);
void wmap_land_event_16_reset();
void wmap_land_event_16_step_01();
void wmap_land_event_16_wait_02();
void wmap_land_event_16_step_03();
void wmap_land_event_16_wait_04();
void wmap_land_event_16_step_05();
void wmap_land_event_16_wait_06();
void wmap_land_event_16_step_07();
void wmap_land_event_16_wait_08();
void wmap_land_event_16_step_09();
void wmap_land_event_16_wait_10();
void wmap_land_event_16_step_11();
void wmap_land_event_16_wait_12();
void wmap_land_event_16_step_13();
void wmap_land_event_16_wait_14();
void wmap_land_event_16_step_15();

int32_t wmap_land_event_21_run(int32_t reset);
void wmap_land_event_21_reset();
void wmap_land_event_21_step_01();
void wmap_land_event_21_wait_02();
void wmap_land_event_21_step_03();
void wmap_land_event_21_wait_04();
void wmap_land_event_21_step_05();
void wmap_land_event_21_wait_06();
void wmap_land_event_21_step_07();
void wmap_land_event_21_wait_08();
void wmap_land_event_21_step_09();
void wmap_land_event_21_wait_10();
void wmap_land_event_21_step_11();
void wmap_land_event_21_wait_12();
void wmap_land_event_21_step_13();
void wmap_land_event_21_wait_14();
void wmap_land_event_21_step_15();

// The land changes of events 12 and 13.
int32_t wmap_land_event_12_run(int32_t reset);
void wmap_land_event_12_reset();
void wmap_land_event_12_step_01();
void wmap_land_event_12_wait_02();
void wmap_land_event_12_step_03();

int32_t wmap_land_event_13_run(int32_t reset);
void wmap_land_event_13_reset();
void wmap_land_event_13_step_01();
void wmap_land_event_13_wait_02();
void wmap_land_event_13_step_03();

// The vehicle's departure of event 24.
int32_t wmap_land_event_24_run(int32_t reset);
void wmap_land_event_24_reset();
void wmap_land_event_24_step_01();
void wmap_land_event_24_wait_02();
void wmap_land_event_24_step_03();
void wmap_land_event_24_wait_04();
void wmap_land_event_24_step_05();
void wmap_land_event_24_wait_06();
void wmap_land_event_24_step_07();
void wmap_land_event_24_wait_08();
void wmap_land_event_24_step_09();
