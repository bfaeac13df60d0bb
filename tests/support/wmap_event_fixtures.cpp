/*
 * Prepares the map's travel and event sequences for tests by loading a fixture image and then
 * filling nine step tables with the functions that make them up. The tables are plain global
 * arrays that hold function pointers, and the helper copies a listed sequence over each of them.
 * Loading comes before binding, because the load sets the unit's globals and would undo the bound
 * entries. A test that loads the unit in some other way has to call the binding function itself
 * afterwards.
 */
#include "tests/support/wmap_event_fixtures.h"

#include "game/src/overlays/wmap/map/wmap_map_events.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"

#include <algorithm>
#include <array>

// These bounds give the number of entries that bind copies, so each must agree with the table's
// definition and with the number of functions listed for it below.
extern WmapSequenceStep g_wmap_special_travel_steps[20];
extern WmapSequenceStep g_wmap_special_return_steps[14];
extern WmapSequenceStep g_wmap_arrival_event_steps[16];
extern WmapSequenceStep g_wmap_land_event_15_steps[16];
extern WmapSequenceStep g_wmap_land_event_16_steps[16];
extern WmapSequenceStep g_wmap_land_event_21_steps[16];
extern WmapSequenceStep g_wmap_land_event_12_steps[4];
extern WmapSequenceStep g_wmap_land_event_13_steps[4];
extern WmapSequenceStep g_wmap_land_event_24_steps[10];

namespace kesh::test {

namespace {

// N comes from the table alone, since a braced list takes no part in the deduction. A list that is
// too long does not compile, but one that is too short does, and it leaves null pointers in the
// table's last entries.
template <size_t N>
void bind(WmapSequenceStep (&table)[N], const std::array<WmapSequenceStep, N> &steps) {
    std::copy(steps.begin(), steps.end(), table);
}

}  // namespace

// Overwrites all nine tables completely, so calling it again is harmless. In each list a
// function's position equals the number in its name, with the reset at 0, steps at odd positions
// and waits at even ones. A function inserted or dropped in the middle would shift all those after
// it.
void wmap_bind_event_steps_in_place() {
    bind(g_wmap_special_travel_steps, {
        wmap_special_travel_reset, wmap_special_travel_step_01, wmap_special_travel_wait_02,
        wmap_special_travel_step_03, wmap_special_travel_wait_04, wmap_special_travel_step_05,
        wmap_special_travel_wait_06, wmap_special_travel_step_07, wmap_special_travel_wait_08,
        wmap_special_travel_step_09, wmap_special_travel_wait_10, wmap_special_travel_step_11,
        wmap_special_travel_wait_12, wmap_special_travel_step_13, wmap_special_travel_wait_14,
        wmap_special_travel_step_15, wmap_special_travel_wait_16, wmap_special_travel_step_17,
        wmap_special_travel_wait_18, wmap_special_travel_step_19,
    });
    // Fourteen entries, so the last step sits at index 13; the return sequence is six entries
    // shorter than the travel sequence above.
    bind(g_wmap_special_return_steps, {
        wmap_special_return_reset, wmap_special_return_step_01, wmap_special_return_wait_02,
        wmap_special_return_step_03, wmap_special_return_wait_04, wmap_special_return_step_05,
        wmap_special_return_wait_06, wmap_special_return_step_07, wmap_special_return_wait_08,
        wmap_special_return_step_09, wmap_special_return_wait_10, wmap_special_return_step_11,
        wmap_special_return_wait_12, wmap_special_return_step_13,
    });
    // The arrival event and land events 15, 16 and 21 have the same shape: 16 entries ending in
    // step 15. Their lists differ only in the function prefix, so an entry copied from one to
    // another would still compile.
    bind(g_wmap_arrival_event_steps, {
        wmap_arrival_event_reset, wmap_arrival_event_step_01, wmap_arrival_event_wait_02,
        wmap_arrival_event_step_03, wmap_arrival_event_wait_04, wmap_arrival_event_step_05,
        wmap_arrival_event_wait_06, wmap_arrival_event_step_07, wmap_arrival_event_wait_08,
        wmap_arrival_event_step_09, wmap_arrival_event_wait_10, wmap_arrival_event_step_11,
        wmap_arrival_event_wait_12, wmap_arrival_event_step_13, wmap_arrival_event_wait_14,
        wmap_arrival_event_step_15,
    });
    bind(g_wmap_land_event_15_steps, {
        wmap_land_event_15_reset, wmap_land_event_15_step_01, wmap_land_event_15_wait_02,
        wmap_land_event_15_step_03, wmap_land_event_15_wait_04, wmap_land_event_15_step_05,
        wmap_land_event_15_wait_06, wmap_land_event_15_step_07, wmap_land_event_15_wait_08,
        wmap_land_event_15_step_09, wmap_land_event_15_wait_10, wmap_land_event_15_step_11,
        wmap_land_event_15_wait_12, wmap_land_event_15_step_13, wmap_land_event_15_wait_14,
        wmap_land_event_15_step_15,
    });
    bind(g_wmap_land_event_16_steps, {
        wmap_land_event_16_reset, wmap_land_event_16_step_01, wmap_land_event_16_wait_02,
        wmap_land_event_16_step_03, wmap_land_event_16_wait_04, wmap_land_event_16_step_05,
        wmap_land_event_16_wait_06, wmap_land_event_16_step_07, wmap_land_event_16_wait_08,
        wmap_land_event_16_step_09, wmap_land_event_16_wait_10, wmap_land_event_16_step_11,
        wmap_land_event_16_wait_12, wmap_land_event_16_step_13, wmap_land_event_16_wait_14,
        wmap_land_event_16_step_15,
    });
    bind(g_wmap_land_event_21_steps, {
        wmap_land_event_21_reset, wmap_land_event_21_step_01, wmap_land_event_21_wait_02,
        wmap_land_event_21_step_03, wmap_land_event_21_wait_04, wmap_land_event_21_step_05,
        wmap_land_event_21_wait_06, wmap_land_event_21_step_07, wmap_land_event_21_wait_08,
        wmap_land_event_21_step_09, wmap_land_event_21_wait_10, wmap_land_event_21_step_11,
        wmap_land_event_21_wait_12, wmap_land_event_21_step_13, wmap_land_event_21_wait_14,
        wmap_land_event_21_step_15,
    });
    // Events 12 and 13 are the shortest, with a reset, one step, one wait and a closing step.
    bind(g_wmap_land_event_12_steps, {
        wmap_land_event_12_reset, wmap_land_event_12_step_01, wmap_land_event_12_wait_02,
        wmap_land_event_12_step_03,
    });
    bind(g_wmap_land_event_13_steps, {
        wmap_land_event_13_reset, wmap_land_event_13_step_01, wmap_land_event_13_wait_02,
        wmap_land_event_13_step_03,
    });
    bind(g_wmap_land_event_24_steps, {
        wmap_land_event_24_reset, wmap_land_event_24_step_01, wmap_land_event_24_wait_02,
        wmap_land_event_24_step_03, wmap_land_event_24_wait_04, wmap_land_event_24_step_05,
        wmap_land_event_24_wait_06, wmap_land_event_24_step_07, wmap_land_event_24_wait_08,
        wmap_land_event_24_step_09,
    });
}

// Loads the unit with the given ten route headings and leaves the step tables ready to run. Any
// other global a test wants to set must be set after this call, since the load would replace it.
void wmap_load_event_image(const std::array<int16_t, 10> &headings) {
    static WmapImage image;
    // The headings go into the image before it is loaded, so they arrive in the global together
    // with the rest of the unit.
    image.global("g_wmap_route_headings", wmap_route_heading_bytes(headings));
    image.load();
    // Must follow the load, which would otherwise replace the function pointers copied here.
    wmap_bind_event_steps_in_place();
}

}  // namespace kesh::test
