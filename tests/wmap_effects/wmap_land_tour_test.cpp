// The land tour of map events 4 to 8 on the harness: the lands it visits for each event, lands off the grid
// passed over, the finish writing no cell, and the map handed back (not left) with input unlocked.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_effect_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

extern int32_t g_wmap_special_land_event, g_wmap_special_effect_34_lands[5], g_wmap_input_locked;
extern int32_t g_wmap_event_active, g_wmap_effect_fade_a;
extern uint32_t g_wmap_special_effect_34_timeline_step;

namespace {

constexpr int32_t kCell = 48;
constexpr int32_t kStartX = 4, kStartY = 5;  // the view starts centred on this cell, which holds no land

// The top level as its callback plays it, here from a sequence slot of the harness.
int32_t run_top_level(int32_t reset) { return wmap_fx_run(wmap_special_effect_34_member(), 0, reset); }

struct Tour {
    std::vector<int32_t> visited;  // the land of the centred cell at the end of each scroll (-1: none)
    bool input_locked = true;
    int32_t event_active = -1;
    bool cells_unchanged = false;
    bool ended = false;
    std::vector<int32_t> fades;  // model A's fade after each frame that moved it
};

Tour play(int32_t event, std::array<int32_t, 5> lands) {
    static Tour s_tour;
    static int32_t s_event = 0;
    static std::array<int32_t, 5> s_lands;
    static std::vector<int32_t> s_cells;
    static bool s_scrolling = false, s_finished = false;
    s_tour = {};
    s_finished = false;
    s_event = event;
    s_lands = lands;
    s_scrolling = false;
    kesh::test::WmapEffectPlay p;
    p.max_frames = 4000;
    p.before_start = [] {
        s_cells.clear();
        for (int x = 0; x < kWmapGridSize; ++x) {
            for (int y = 0; y < kWmapGridSize; ++y) {
                g_wmap_cells[x][y].land_id = -1;
            }
        }
        // Land 20 + i on cell (1 + i, 1), for the lands the list names there.
        for (int32_t i = 0; i < 5; ++i) {
            g_wmap_cells[1 + i][1].land_id = 20 + i;
        }
        for (int x = 0; x < kWmapGridSize; ++x) {
            for (int y = 0; y < kWmapGridSize; ++y) {
                s_cells.push_back(g_wmap_cells[x][y].land_id);
            }
        }
        std::copy(s_lands.begin(), s_lands.end(), g_wmap_special_effect_34_lands);
        g_wmap_special_land_event = s_event;
        g_wmap_input_locked = 1;  // as the entry drain leaves it
        g_wmap_view.x = kCell * kStartX - kCell;
        g_wmap_view.y = kCell * kStartY - kCell;
        g_wmap_view_scroll_mode = 0;
        g_wmap_exit_frame = 0;
    };
    p.after_frame = [](int) {
        if (s_scrolling && g_wmap_view_scroll_mode != 2) {
            const int32_t x = (g_wmap_view.x + kCell) / kCell, y = (g_wmap_view.y + kCell) / kCell;
            s_tour.visited.push_back(x == kStartX && y == kStartY ? -1
                                     : x >= 0 && x < kWmapGridSize && y >= 0 && y < kWmapGridSize
                                         ? g_wmap_cells[x][y].land_id
                                         : -2);
        }
        s_scrolling = g_wmap_view_scroll_mode == 2;
        if (g_wmap_special_effect_34_timeline_step >= 2 &&
            (s_tour.fades.empty() || s_tour.fades.back() != g_wmap_effect_fade_a)) {
            s_tour.fades.push_back(g_wmap_effect_fade_a);
        }
        // The finish writes no cell (the map's own refresh, when the scene hands it back, comes after).
        if (g_wmap_special_effect_34_timeline_step == 14 && !s_finished) {
            s_finished = true;
            std::vector<int32_t> cells;
            for (int x = 0; x < kWmapGridSize; ++x) {
                for (int y = 0; y < kWmapGridSize; ++y) {
                    cells.push_back(g_wmap_cells[x][y].land_id);
                }
            }
            s_tour.cells_unchanged = cells == s_cells;
        }
    };
    kesh::test::WmapEffectMember m{"wmap_special_effect_34", 34, run_top_level, wmap_special_effect_34_run_timeline,
                                   &g_wmap_special_effect_34_timeline_step, 14};
    const kesh::test::WmapEffectTrace trace = kesh::test::wmap_play_effect(m, p);
    s_tour.ended = !trace.frames.empty() && !trace.frames.back().top_level;
    s_tour.input_locked = g_wmap_input_locked != 0;
    s_tour.event_active = g_wmap_event_active;
    EXPECT_EQ(0, g_wmap_exit_frame) << "the scene hands the map back rather than leaving it";
    return s_tour;
}

}  // namespace

// Each event tours the four other entries of the list from its own plus one, then centres its own land,
// then scrolls back to where the view stood. A land off the grid (40) or outside 0..63 (70, -5) is passed
// over in the tour without a scroll.
TEST(WmapLandTour, TheTourVisitsTheListedLandsOnTheGridAndHandsTheMapBack) {
    struct Case {
        int32_t event;
        std::array<int32_t, 5> lands;
        std::vector<int32_t> visited;
    };
    const Case cases[] = {
        {4, {20, 21, 22, 23, 24}, {21, 22, 23, 24, 20, -1}},
        {8, {20, 21, 22, 23, 24}, {20, 21, 22, 23, 24, -1}},
        {6, {20, 21, 22, 23, 24}, {23, 24, 20, 21, 22, -1}},
        {4, {20, 21, 70, 40, -5}, {21, 20, -1}},
    };
    for (const Case &c : cases) {
        const Tour t = play(c.event, c.lands);
        EXPECT_EQ(c.visited, t.visited) << "event " << c.event;
        EXPECT_TRUE(t.ended) << "event " << c.event;
        EXPECT_FALSE(t.input_locked) << "event " << c.event;
        EXPECT_EQ(0, t.event_active) << "event " << c.event;
        EXPECT_TRUE(t.cells_unchanged) << "event " << c.event;
    }
}

// Model A's fade climbs by 2 a frame while it stays below 65, so it is drawn at 64 on its 33rd frame and at
// its stored colours (0x10080) from the 34th on.
TEST(WmapLandTour, TheModelFadesInBy2ToItsStoredColours) {
    const Tour t = play(4, {20, 21, 22, 23, 24});
    std::vector<int32_t> expected;
    for (int32_t f = 2; f <= 64; f += 2) {
        expected.push_back(f);
    }
    expected.push_back(0x10080);
    const size_t from = t.fades.empty() || t.fades.front() != 0 ? 0 : 1;  // the setup's 0, when seen
    ASSERT_GE(t.fades.size(), from + expected.size());
    EXPECT_EQ(expected, std::vector<int32_t>(t.fades.begin() + static_cast<long>(from),
                                             t.fades.begin() + static_cast<long>(from + expected.size())));
}
