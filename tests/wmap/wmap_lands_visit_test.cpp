// Placed lands on a whole visit over the synthetic disc: near lands animate from the land image pack and
// the whole map shows them as markers, the cursor's label cross-fades, a day passing on a walk cross-fades
// the status panel, each frame hands its labels, panel parts and spirit sprites to the remaster's hooks,
// and holding L1 on a full window starts the mini-game, which circle leaves.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

extern int32_t g_wmap_view_mode, g_wmap_game_start_delay, g_wmap_map_button_mask, g_wmap_travel_day;
extern int32_t g_wmap_label_selection, g_wmap_cursor_limits[4], g_wmap_status_panel_mode, g_wmap_event_active;

namespace {

// The map's pad bits as the resident program's sample holds them (its two bytes swapped).
uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

constexpr uint16_t kRight = 0x2000, kConfirm = 0x0020, kL1 = 0x0004, kCircle = 0x0040;

// A visit over the synthetic disc with the display's tables, its lands placed by `save`.
void start_visit() {
    wmap_test::reset();
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    f.resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes(kesh::test::WmapLayoutFile().numbered_entries());
    kesh::test::wmap_install_display_tables();
    kesh::test::wmap_install_label_tables();
    g_wmap_cursor_limits[0] = 2;  // the close view's cursor runs over the 3 x 3 window
    // The image's start values, which an earlier visit may have changed.
    g_wmap_view_mode = g_wmap_status_panel_mode = g_wmap_event_active = 0;
    g_wmap_carousel_mode = WMAP_CAROUSEL_SHOWN;
    f.record_hooks = true;
}

// What the frame just drawn shows of the lands: each land's animation quads (known by their u, 4 x land)
// and the markers' pictures (u 32 x land).
struct Shown {
    std::set<int> animated;
    std::map<int, int> markers;  // land to entry
};

Shown shown_lands() {
    Shown s;
    for (const kesh::test::WmapLinkedPrim &l : kesh::test::wmap_linked_prims(*g_wmap_current_frame)) {
        if (l.prim->code == 0x2E && reinterpret_cast<const POLY_FT4 *>(l.prim)->clut >= 0x7800) {
            s.animated.insert(reinterpret_cast<const POLY_FT4 *>(l.prim)->u0 / 4);
        } else if (l.prim->code == 0x66 && reinterpret_cast<const SPRT *>(l.prim)->w == 32) {
            s.markers[reinterpret_cast<const SPRT *>(l.prim)->u0 / 32] = l.entry;
        }
    }
    return s;
}

// The frame's hooks by kind: "status 1" for the day icon, "spirit 3/0" for spirit 3's icon, "label 5".
std::multiset<std::string> hooked() {
    std::multiset<std::string> out;
    for (const auto &h : wmap_test::fakes().hooked) {
        if (h.hook == "status") {
            out.insert("status " + std::to_string(h.a));
        } else if (h.hook == "spirit") {
            out.insert("spirit " + std::to_string(h.a) + "/" + std::to_string(h.b));
        } else if (h.hook == "label") {
            out.insert("label " + std::to_string(h.a));
        }
    }
    return out;
}

}  // namespace

TEST(WmapLandsVisit, NearLandsAnimateTheWholeMapShowsMarkersAndEachFrameHooksItsSprites) {
    start_visit();
    // The party starts on land 0 at (1, 1); the view's window covers columns and rows 0 to 2.
    kesh::test::WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1).place(6, 3, 1).place(7, 0, 3);
    auto &f = wmap_test::fakes();
    Shown close, whole;
    std::multiset<std::string> hooks_at_30;
    f.on_frame = [&](int frame) {
        if (frame == 30) {
            close = shown_lands();
            hooks_at_30 = hooked();
            g_wmap_view_mode = 1;  // the whole map, as its zoom leaves it
        } else if (frame == 40) {
            whole = shown_lands();
            g_wmap_exit_frame = 1;
        }
        f.hooked.clear();
    };
    EXPECT_EQ(0, run_world_map());
    EXPECT_EQ((std::set<int>{0, 4}), close.animated);
    EXPECT_TRUE(close.markers.empty());
    // Each land a marker at entry 174 - its row.
    EXPECT_EQ((std::map<int, int>{{0, 173}, {4, 173}, {6, 173}, {7, 171}}), whole.markers);
    EXPECT_TRUE(whole.animated.empty());
    // The cursor rests on land 0: its label, the panel's three parts and, at full brightness, the eight
    // spirit icons and eight level sprites, each once.
    std::multiset<std::string> expected = {"label 0", "status 0", "status 1", "status 2"};
    for (int i = 0; i < 8; ++i) {
        expected.insert("spirit " + std::to_string(i) + "/0");
        expected.insert("spirit " + std::to_string(i) + "/1");
    }
    EXPECT_EQ(expected, hooks_at_30);
}

TEST(WmapLandsVisit, MovingTheCursorOntoALandFadesItsLabelInWhileTheOldOneFadesOut) {
    start_visit();
    kesh::test::WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1);
    auto &f = wmap_test::fakes();
    std::vector<std::pair<int, int>> levels;  // label 4's and label 0's brightness as hooked, by frame
    f.on_frame = [&](int frame) {
        f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
        f.pads[0].repeat_buttons = frame == 45 ? sample_order(kRight) : 0;
        if (frame > 46 && frame <= 52) {
            std::pair<int, int> seen = {-1, -1};
            for (const auto &h : f.hooked) {
                if (h.hook == "label") {
                    (h.a == 4 ? seen.first : seen.second) = static_cast<int>(h.color_word >> 8 & 0xFF);
                }
            }
            levels.push_back(seen);
        }
        if (frame == 52) {
            g_wmap_exit_frame = 1;
        }
        f.hooked.clear();
    };
    EXPECT_EQ(0, run_world_map());
    EXPECT_EQ(4, g_wmap_label_selection);
    ASSERT_EQ(6u, levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(8 * int(k + 1), levels[k].first) << k;
        EXPECT_EQ(128 - 8 * int(k), levels[k].second) << k;
    }
}

TEST(WmapLandsVisit, ADayPassingOnAWalkCrossFadesTheStatusPanel) {
    start_visit();
    kesh::test::WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1).day(3);
    auto &f = wmap_test::fakes();
    std::vector<int> icons_per_frame;
    int day_changed_at = 0;
    int32_t day = -1;
    f.on_frame = [&](int frame) {
        f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
        f.pads[0].repeat_buttons = 0;
        if (frame == 50) {
            g_wmap_cursor_column = 2;  // land 4, one cell right of the party
            g_wmap_cursor_row = 1;
            f.pads[0].repeat_buttons = sample_order(kConfirm);
        }
        if (frame == 50) {
            day = g_wmap_travel_day;
        } else if (frame > 50 && day_changed_at == 0 && g_wmap_travel_day != day) {
            day_changed_at = frame;
        }
        if (day_changed_at != 0) {
            int icons = 0;
            for (const auto &h : f.hooked) {
                icons += h.hook == "status" && h.a == 1 ? 1 : 0;
            }
            icons_per_frame.push_back(icons);
        }
        if (frame == 150) {
            g_wmap_exit_frame = 1;
        }
        f.hooked.clear();
    };
    EXPECT_EQ(0, run_world_map());
    ASSERT_NE(0, day_changed_at) << "the walk never passed a day";
    EXPECT_EQ(4, day);
    EXPECT_EQ(5, g_wmap_travel_day);
    // The frame that saw the new day draws the panel on the next one: from then on two icons for 16 frames
    // (the new rising, the old falling), then the new one alone.
    ASSERT_GE(icons_per_frame.size(), 20u);
    EXPECT_EQ(1, icons_per_frame[0]);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(2, icons_per_frame[size_t(k)]) << k;
    }
    EXPECT_EQ(1, icons_per_frame[17]);
}

TEST(WmapLandsVisit, HoldingL1OnAFullWindowStartsTheMiniGameAndCircleGivesTheMapBack) {
    start_visit();
    kesh::test::WmapSaveBuilder save;
    for (int k = 0; k < 9; ++k) {
        save.place(k == 4 ? 0 : 10 + k, k % 3, k / 3);  // land 0, the party's, in the centre
    }
    auto &f = wmap_test::fakes();
    int started_at = 0, ended_at = 0;
    int32_t mask_in_game = 0;
    f.on_frame = [&](int frame) {
        f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
        f.pads[0].held_buttons = frame >= 44 && frame < 104 ? sample_order(kL1) : 0;
        f.pads[0].repeat_buttons = frame == 120 ? sample_order(kCircle) : 0;
        if (started_at == 0 && g_wmap_game_start_delay == 0) {
            started_at = frame;
            mask_in_game = g_wmap_map_button_mask;
        }
        if (started_at != 0 && ended_at == 0 && g_wmap_game_start_delay != 0) {
            ended_at = frame;
        }
        if (frame == 130) {
            g_wmap_exit_frame = 1;
        }
    };
    EXPECT_EQ(0, run_world_map());
    EXPECT_EQ(45 + 59, started_at);  // read from frame 45 on, 60 frames held
    EXPECT_EQ(0xF0E0, mask_in_game);
    EXPECT_EQ(121, ended_at);
    EXPECT_EQ(-1, g_wmap_map_button_mask);
    EXPECT_NE(f.disc.end(), std::find(f.disc.begin(), f.disc.end(), "read 4436"));
}
