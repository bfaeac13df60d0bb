// The map events and the vehicle on whole visits over the synthetic disc: the journey to land 24's cell
// that confirming it starts, the journey home from it, the vehicle's departure of event 24, the land changes
// of events 12 and 13, the walkers of events 15, 16 and 21, the visitors of events 17 to 20 and 25, and the
// scenes of events 4 to 11 and 27.
#include "game/src/main/controllers.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_events.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "generated/effects/wmap_effect_loaders.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_event_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/tim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

extern int32_t g_wmap_cursor_limits[4], g_wmap_event_active, g_wmap_land_label_updates_enabled;
extern int32_t g_wmap_vehicle_flying, g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y;
extern int32_t g_wmap_focus_cell_x, g_wmap_focus_cell_y, g_wmap_arrival_event_all_sides;
extern int32_t g_wmap_scripted_travel_active, g_wmap_view_mode;
extern uint32_t g_wmap_land_event_24_step, g_wmap_arrival_event_step, g_wmap_effect35_timeline_step;
extern uint8_t g_wmap_arrival_event_sides[4];
extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t *g_wmap_sfx_buffers[63];

using kesh::test::WmapSaveBuilder;

extern int32_t g_wmap_special_effect_34_lands[5], g_wmap_input_locked;

namespace {

constexpr int kLongestVisit = 3000;  // frames; every visit here ends well before

WmapMotion &motion(int32_t index) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[index]); }

bool running(WmapSequenceCallback run) {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] != 0 && g_wmap_sequences[slot] == run) {
            return true;
        }
    }
    return false;
}

// The sound numbers the map played, known by their effect data: entry k of the sound table is sound k + 1.
uint8_t s_sound_data[63];

std::vector<int> sounds_played() {
    std::vector<int> out;
    for (const void *d : wmap_test::fakes().effect_data) {
        const auto *p = static_cast<const uint8_t *>(d);
        if (p >= s_sound_data && p < s_sound_data + std::size(s_sound_data)) {
            out.push_back(static_cast<int>(p - s_sound_data) + 1);
        }
    }
    return out;
}

// A visit over the synthetic disc with the events' tables in the image; the save is the test's to build.
void start_visit() {
    wmap_test::reset();
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    f.resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes(kesh::test::WmapLayoutFile().numbered_entries());
    kesh::test::wmap_load_event_image();
    // The effects the events start, with their files on the disc and their tables as the image binds them.
    for (const int32_t effect : {22, 23, 33}) {
        for (auto &[resource, bytes] : kesh::test::wmap_effect_playable_files(*kWmapEffectResourceSets[effect])) {
            f.resources[resource] = std::move(bytes);
        }
    }
    wmap_bind_effect_loaders_in_place();
    wmap_fx_bind_tables_in_place();
    g_wmap_cursor_limits[0] = 2;
    for (size_t k = 0; k < std::size(g_wmap_sfx_buffers); ++k) {
        g_wmap_sfx_buffers[k] = &s_sound_data[k];
    }
}

struct Visit {
    int32_t result = -1;
    int frames = 0;
    std::string lines;  // what the visit wrote to the error stream
};

// Runs the visit, calling `each` after every frame drawn; the visit is left from the frame where `each`
// returns true, or at kLongestVisit.
Visit run_visit(const std::function<bool(int)> &each) {
    Visit v;
    wmap_test::fakes().on_frame = [&](int frame) {
        v.frames = frame;
        if ((each(frame) || frame == kLongestVisit) && g_wmap_exit_frame == 0) {
            g_wmap_exit_frame = 1;
        }
    };
    testing::internal::CaptureStderr();
    v.result = run_world_map();
    v.lines = testing::internal::GetCapturedStderr();
    return v;
}

int count_of(const std::string &text, const std::string &line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++n;
    }
    return n;
}

// How a visit was left: the first frame after which the exit had started, its mode and the focused cell's land
// then.
struct Leaving {
    int from = 0;
    int32_t mode = -1;
    int32_t cell = -1;
    void watch(int frame) {
        if (from == 0 && g_wmap_exit_frame != 0) {
            from = frame;
            mode = g_wmap_exit_mode;
            const int32_t x = g_wmap_focus_cell_x, y = g_wmap_focus_cell_y;
            cell = x >= 0 && x < 6 && y >= 0 && y < 6 ? g_wmap_cells[x][y].land_id : -1;
        }
    }
};

// The view's origin that centres the cell in the 3 x 3 window.
std::array<int32_t, 2> centred(int32_t x, int32_t y) { return {x * 48 - 48, y * 48 - 48}; }
std::array<int32_t, 2> view() { return {g_wmap_view.x, g_wmap_view.y}; }

// --- The vehicle's journeys.

TEST(WmapVehicleVisit, ConfirmingLand24sCellFliesThePartyThereAndEntersLand24) {
    struct Case {
        const char *what;
        int party_land;  // the party starts on its cell
        int flights;     // to the party (unless it waits under the vehicle), then to land 24
    };
    for (const Case c : {Case{"the vehicle fetches the party", 0, 2}, Case{"the party waits on land 2", 2, 1}}) {
        start_visit();
        // Land 24 is placed before it is cleared: a cleared land 24 gives its cell to land 33.
        if (c.party_land == 2) {
            WmapSaveBuilder().place(0, 0, 0).place(2, 1, 1).place(24, 2, 2, false);
        } else {
            WmapSaveBuilder().place(0, 1, 1).place(2, 4, 4).place(24, 2, 2, false);
        }
        g_current_land = static_cast<uint16_t>(c.party_land);  // the party starts on (1, 1)
        auto &f = wmap_test::fakes();
        int flights = 0;
        bool was_flying = false, hidden = false, shown_after = false;
        const Visit v = run_visit([&](int frame) {
            f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
            f.pads[0].repeat_buttons = 0;
            if (frame == 45) {
                g_wmap_cursor_column = 2 - g_wmap_view.x / 48;
                g_wmap_cursor_row = 2 - g_wmap_view.y / 48;
                f.pads[0].repeat_buttons = 0x2000;  // cross, in the pad's byte order
            }
            flights += g_wmap_vehicle_flying != 0 && !was_flying ? 1 : 0;
            was_flying = g_wmap_vehicle_flying != 0;
            const bool party_shown = g_wmap_sprite_actors[0].resource_index != -1;
            hidden = hidden || !party_shown;
            shown_after = hidden && party_shown;
            return false;
        });
        EXPECT_EQ(0, v.result) << c.what;
        EXPECT_LT(v.frames, kLongestVisit) << c.what;  // the journey itself left the map
        EXPECT_EQ(c.flights, flights) << c.what;
        EXPECT_TRUE(hidden) << c.what;      // on board
        EXPECT_TRUE(shown_after) << c.what;  // and off again
        EXPECT_EQ(24, g_current_land) << c.what;
        EXPECT_EQ(2, g_wmap_travelers[0].cell_x) << c.what;
        EXPECT_EQ(2, g_wmap_travelers[0].cell_y) << c.what;
        EXPECT_EQ(0, motion(0).state) << c.what;
        // The vehicle's two halves and the flight's two textures, each once.
        EXPECT_EQ(1, std::count(f.disc.begin(), f.disc.end(), "read 4421")) << c.what;
        EXPECT_EQ(1, std::count(f.disc.begin(), f.disc.end(), "read 4422")) << c.what;
        EXPECT_EQ(2, std::count_if(f.disc.begin(), f.disc.end(), [](const std::string &d) {
                      return d.find(" 4423") != std::string::npos || d.find(" 4424") != std::string::npos;
                  })) << c.what;
    }
}

TEST(WmapVehicleVisit, AVisitThatBeginsOnLand24sCellFliesHomeToLand0) {
    start_visit();
    WmapSaveBuilder().place(0, 0, 0).place(24, 3, 2, false).place(5, 1, 0).place(6, 2, 0).place(7, 3, 0).place(8, 3, 1);
    g_current_land = 24;
    bool started_hidden = false;
    const Visit v = run_visit([&](int frame) {
        if (frame == 1) {
            started_hidden = g_wmap_sprite_actors[0].resource_index == -1;
        }
        return false;
    });
    EXPECT_EQ(0, v.result);
    EXPECT_LT(v.frames, kLongestVisit);
    EXPECT_TRUE(started_hidden);
    EXPECT_EQ(0, g_wmap_sprite_actors[0].resource_index);  // the party stepped off at home
    EXPECT_EQ(0, g_current_land);
    EXPECT_EQ(0, g_wmap_travelers[0].cell_x);
    EXPECT_EQ(0, g_wmap_travelers[0].cell_y);
    EXPECT_EQ(0, g_wmap_pending_event_count);
}

// Effect 33 plays on after the climb, writes land 33 risen into the cell and leaves the map by itself.
TEST(WmapVehicleVisit, Event24sVehicleClimbsFor366FramesWithEffect33AndNoWings) {
    start_visit();
    WmapSaveBuilder().place(0, 0, 0).place(24, 3, 2, false).events({24});
    int climb_from = 0, climb_to = 0;
    Leaving leaving;
    std::array<int32_t, 2> view_when_climbing = {};
    const Visit v = run_visit([&](int frame) {
        leaving.watch(frame);
        if (g_wmap_land_event_24_step == 4 && climb_from == 0) {
            climb_from = frame;
            view_when_climbing = view();
        }
        if (g_wmap_land_event_24_step >= 5 && climb_to == 0) {
            climb_to = frame;
        }
        return false;
    });
    EXPECT_EQ(0, v.result);
    EXPECT_LT(v.frames, kLongestVisit);
    EXPECT_GT(leaving.from, climb_to);
    EXPECT_EQ(WMAP_EXIT_FADE_OVERLAY, leaving.mode);
    EXPECT_EQ(0x121, leaving.cell);
    EXPECT_EQ(365, climb_to - climb_from);  // the frame it started climbing and 365 more
    EXPECT_EQ(centred(3, 2), view_when_climbing);
    EXPECT_EQ(3, g_wmap_focus_cell_x);
    EXPECT_EQ(2, g_wmap_focus_cell_y);
    EXPECT_EQ(0, count_of(v.lines, "is not built yet"));
    EXPECT_EQ(std::vector<int>{54}, sounds_played());  // effect 33's; the wings stay silent during the departure
    EXPECT_EQ(0, motion(0).state);
    EXPECT_EQ(100, motion(0).z);
    EXPECT_EQ(1010, motion(0).radius);
    EXPECT_EQ(15, g_wmap_sprite_actors[255].scale_index);
}

// --- The land changes.

// Each effect plays to its end, leaves its land risen on the cell and the map through the exit fade, and the
// land entry at the exit exchanges lands 16 and 23.
TEST(WmapLandChangeVisit, Events12And13CentreOnTheLandPlayItsEffectAndLeave) {
    struct Case {
        int event;
        int land;
        WmapSequenceCallback effect;
        int32_t cell;
        int placed;  // the land the saved game has on the cell after the visit
        int gone;    // and the one it no longer places
    };
    for (const Case c : {Case{13, 16, wmap_land_effect_23_run, 0x117, 23, -1},
                         Case{12, 23, wmap_land_effect_22_run, 0x110, 16, 23}}) {
        start_visit();
        WmapSaveBuilder().place(0, 0, 0).place(c.land, 4, 3).events({c.event});
        std::array<int32_t, 2> view_at_start = {};
        int started = 0, effect_from = 0, effect_to = 0;
        Leaving leaving;
        const Visit v = run_visit([&](int frame) {
            leaving.watch(frame);
            WmapSequenceCallback run = c.event == 13 ? wmap_land_event_13_run : wmap_land_event_12_run;
            if (started == 0 && running(run)) {
                started = frame;
            }
            if (started != 0 && view_at_start == std::array<int32_t, 2>{} && !running(run)) {
                view_at_start = view();
            }
            if (effect_from == 0 && running(c.effect)) {
                effect_from = frame;
            }
            if (effect_from != 0 && effect_to == 0 && !running(c.effect)) {
                effect_to = frame;
            }
            return false;
        });
        EXPECT_EQ(0, v.result) << c.event;
        EXPECT_LT(v.frames, kLongestVisit) << c.event << ": the effect leaves the map";
        EXPECT_EQ(51, started) << c.event;
        EXPECT_EQ(centred(4, 3), view_at_start) << c.event;
        EXPECT_EQ(4, g_wmap_focus_cell_x) << c.event;
        EXPECT_EQ(3, g_wmap_focus_cell_y) << c.event;
        EXPECT_EQ(0, count_of(v.lines, "is not built yet")) << c.event;
        ASSERT_NE(0, effect_from) << c.event << v.lines;
        EXPECT_EQ(effect_to - 1, leaving.from) << c.event << ": the exit starts as the top level ends";
        EXPECT_EQ(WMAP_EXIT_FADE_OVERLAY, leaving.mode) << c.event;
        EXPECT_EQ(c.cell, leaving.cell) << c.event;
        const SavedGameLayout &save = kesh_saved_game_record();
        EXPECT_TRUE(save.lands[c.placed].flags.placed()) << c.event;
        EXPECT_EQ(4u, save.lands[c.placed].cell.x()) << c.event;
        EXPECT_EQ(3u, save.lands[c.placed].cell.z()) << c.event;
        if (c.gone >= 0) {
            EXPECT_FALSE(save.lands[c.gone].flags.placed()) << c.event;
        }
    }
}

// --- The walkers.

TEST(WmapWalkerVisit, TheWalkersFollowTheirRoutesAndHandTheViewBack) {
    struct Case {
        int event;
        int from, to;
        std::vector<std::array<int32_t, 2>> route;  // the cells the walker stands in, in order
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {21, 1, 2, {{1, 1}, {2, 1}, {3, 1}, {3, 2}}, {}},
        {16, 12, 16, {{1, 1}, {2, 1}, {3, 1}, {3, 2}}, {}},
        {15, 1, 18, {{1, 1}, {2, 1}, {3, 1}, {3, 2}}, {50, 57}},
    };
    for (const Case &c : cases) {
        start_visit();
        WmapSaveBuilder save;
        save.place(0, 0, 0).place(c.from, 1, 1).place(9, 2, 1).place(7, 3, 1).place(c.to, 3, 2).events({c.event});
        std::array<int32_t, 2> view_before = {}, view_after = {};
        std::vector<std::array<int32_t, 2>> cells;
        int ended = 0;
        int32_t locked = -1, event_active = -1;
        WmapSequenceCallback run = c.event == 15   ? wmap_land_event_15_run
                                   : c.event == 16 ? wmap_land_event_16_run
                                                   : wmap_land_event_21_run;
        const Visit v = run_visit([&](int frame) {
            if (frame == 50) {
                view_before = view();
            }
            if (frame > 51 && ended == 0) {
                const std::array<int32_t, 2> at = {g_wmap_travelers[3].cell_x, g_wmap_travelers[3].cell_y};
                if (cells.empty() || cells.back() != at) {
                    cells.push_back(at);
                }
                if (!running(run)) {
                    ended = frame;
                }
                return false;
            }
            if (ended != 0 && frame == ended + 1) {
                view_after = view();
                locked = g_wmap_input_locked;
                event_active = g_wmap_event_active;
                return true;
            }
            return false;
        });
        EXPECT_EQ(0, v.result) << c.event;
        EXPECT_NE(0, ended) << c.event;
        EXPECT_EQ(c.route, cells) << c.event;
        EXPECT_EQ(view_before, view_after) << c.event;
        EXPECT_EQ(0, locked) << c.event;
        EXPECT_EQ(0, event_active) << c.event;
        EXPECT_EQ(0, g_wmap_scripted_travel_active) << c.event;
        EXPECT_EQ(c.sounds, sounds_played()) << c.event;
    }
}

// --- The visitors.

TEST(WmapArrivalVisit, VisitorsComeFromTheirSideOfTheLandAndGiveTheMapBack) {
    struct Case {
        int event;
        int land;
        std::array<int32_t, 2> cell;
        std::vector<std::array<int32_t, 2>> others;  // lands around it
        std::array<uint8_t, 4> sides;                // right, down, left, up
        int sound;
    };
    const Case cases[] = {
        {17, 11, {2, 2}, {{3, 2}, {2, 3}}, {1, 0, 0, 0}, 21},
        {18, 17, {2, 2}, {{2, 3}}, {0, 1, 0, 0}, 21},
        {19, 11, {2, 2}, {{1, 2}}, {0, 0, 1, 0}, 21},
        {20, 10, {2, 2}, {{2, 1}}, {0, 0, 0, 1}, 21},
        {25, 4, {3, 3}, {}, {1, 1, 1, 1}, 49},
    };
    for (const Case &c : cases) {
        start_visit();
        WmapSaveBuilder save;
        save.place(0, 0, 0).place(c.land, c.cell[0], c.cell[1]).events({c.event});
        int other = 40;
        for (const auto &o : c.others) {
            save.place(other++, o[0], o[1]);
        }
        std::array<int32_t, 2> view_before = {}, view_out = {}, view_after = {};
        std::array<uint8_t, 4> sides = {};
        bool trails = false;
        int ended = 0;
        int32_t locked = -1, labels = -1;
        const Visit v = run_visit([&](int frame) {
            if (frame == 50) {
                view_before = view();
            }
            if (g_wmap_arrival_event_step == 4 && sides == std::array<uint8_t, 4>{}) {
                view_out = view();
                std::copy(std::begin(g_wmap_arrival_event_sides), std::end(g_wmap_arrival_event_sides), sides.begin());
            }
            for (int32_t r = 40; r < 104; ++r) {
                trails = trails || motion(r).state != 0;
            }
            if (frame > 51 && ended == 0 && !running(wmap_arrival_event_run)) {
                ended = frame;
                view_after = view();
                locked = g_wmap_input_locked;
                labels = g_wmap_land_label_updates_enabled;
                return true;
            }
            return false;
        });
        EXPECT_EQ(0, v.result) << c.event;
        EXPECT_NE(0, ended) << c.event;
        EXPECT_EQ(c.sides, sides) << c.event;
        EXPECT_EQ(centred(c.cell[0], c.cell[1]), view_out) << c.event;
        EXPECT_EQ(view_before, view_after) << c.event;
        EXPECT_EQ(0, locked) << c.event;
        EXPECT_EQ(1, labels) << c.event;
        EXPECT_EQ(c.event == 25, trails) << c.event;  // only all four leave trails
        ASSERT_FALSE(sounds_played().empty()) << c.event;
        EXPECT_EQ(c.sound, sounds_played().front()) << c.event;
    }
}

TEST(WmapArrivalVisit, Event25ComesFirstAndALandOffTheGridLeavesTheCellAsItWas) {
    struct Case {
        const char *what;
        int later_event;
        bool land_11_placed;
        std::vector<std::array<int32_t, 2>> centres;
    };
    const Case cases[] = {
        {"event 17 centres on land 11", 17, true, {{1, 4}, {3, 1}}},
        {"event 17 without land 11 stays on land 4", 17, false, {{1, 4}, {1, 4}}},
    };
    for (const Case &c : cases) {
        start_visit();
        WmapSaveBuilder save;
        save.place(0, 0, 0).place(4, 1, 4).events({c.later_event, 25});
        if (c.land_11_placed) {
            save.place(11, 3, 1);
        }
        std::vector<std::array<int32_t, 2>> centres;
        uint32_t last_step = 0;
        const Visit v = run_visit([&](int) {
            if (g_wmap_arrival_event_step == 4 && last_step != 4) {
                centres.push_back({g_wmap_view.x / 48 + 1, g_wmap_view.y / 48 + 1});
            }
            last_step = g_wmap_arrival_event_step;
            return centres.size() == 2 && !running(wmap_arrival_event_run);
        });
        EXPECT_EQ(0, v.result) << c.what;
        EXPECT_EQ(c.centres, centres) << c.what;
        EXPECT_EQ(0, g_wmap_pending_event_count) << c.what;
    }
}

// --- The scenes of map events 9, 10 and 11.

// The scenes' own files, given as each scene asks for them: the images and textures a small picture, the
// animation banks the events' animation and the load-buffer files the effect fixture's model file.
bool scene_file(const std::string &, int32_t resource, std::vector<uint8_t> &out) {
    const auto within = [resource](int32_t first, int32_t last) { return resource >= first && resource <= last; };
    if (within(4613, 4615) || within(4632, 4634) || within(4640, 4642) || within(4678, 4679) ||
        within(4683, 4685)) {
        out = kesh::test::tim_bytes(kesh::test::indexed_tim(4, 16, 16, 16));
    } else if (within(4616, 4618) || resource == 4635 || resource == 4643 || within(4680, 4681) ||
               within(4686, 4688)) {
        out = kesh::test::wmap_event_animation();
    } else if (within(4619, 4621) || within(4636, 4639) || within(4644, 4651) || resource == 4682 ||
               within(4689, 4692)) {
        out = kesh::test::wmap_effect_model_file();
    } else {
        return false;
    }
    return true;
}

TEST(WmapSceneVisit, EachSceneCentresItsLandPlaysItsTimelineAndLeavesInItsMode) {
    struct Case {
        int event;
        WmapSequenceCallback top, timeline;
        int32_t land;
        int finish;  // the timeline's frames up to its finish
        int32_t mode;
    };
    const Case cases[] = {
        {9, wmap_land_event_00_a_run, wmap_land_event_00_a_run_timeline, 0, 373, WMAP_EXIT_DIRECT},
        {10, wmap_land_event_00_b_run_sequence_1, wmap_land_event_00_b_run_timeline, 0, 546, WMAP_EXIT_DIRECT},
        {11, wmap_land_event_17_run, wmap_land_event_17_run_timeline, 17, 493, WMAP_EXIT_FADE_OVERLAY},
    };
    for (const Case &c : cases) {
        start_visit();
        wmap_test::fakes().on_missing = scene_file;
        WmapSaveBuilder().place(0, 2, 2).place(17, 4, 3).events({c.event});
        int started = 0, timeline_from = 0, timeline_to = 0;
        std::array<int32_t, 2> view_at_timeline = {};
        Leaving leaving;
        const Visit v = run_visit([&](int frame) {
            leaving.watch(frame);
            if (started == 0 && running(c.top)) {
                started = frame;
            }
            if (timeline_from == 0 && running(c.timeline)) {
                timeline_from = frame;
                view_at_timeline = view();
            }
            if (timeline_from != 0 && timeline_to == 0 && !running(c.timeline)) {
                timeline_to = frame;
            }
            return false;
        });
        EXPECT_LT(v.frames, kLongestVisit) << c.event << ": the scene leaves the map";
        EXPECT_EQ(51, started) << c.event;
        EXPECT_EQ(0, count_of(v.lines, "is not built yet")) << c.event;
        EXPECT_EQ(0, count_of(v.lines, "resource read")) << c.event << v.lines;
        ASSERT_NE(0, timeline_to) << c.event << v.lines;
        EXPECT_EQ(c.finish, timeline_to - timeline_from) << c.event;
        const std::array<int32_t, 2> cell = c.land == 0 ? std::array<int32_t, 2>{2, 2} : std::array<int32_t, 2>{4, 3};
        EXPECT_EQ(centred(cell[0], cell[1]), view_at_timeline) << c.event << ": the timeline waits for the scroll";
        EXPECT_GE(leaving.from, timeline_to - 1) << c.event << ": the map is left after the finish";
        EXPECT_EQ(c.mode, leaving.mode) << c.event;
    }
}

// Event 27 plays its scene: the timeline sends the view to land 31's cell, plays its 800 frames once
// the scroll is over and leaves the map directly, after which the visit asks for the second attract movie.
TEST(WmapSceneVisit, Event27PlaysItsSceneThenTheVisitReturns10) {
    start_visit();
    wmap_test::fakes().on_missing = scene_file;
    WmapSaveBuilder().place(0, 2, 2).place(31, 4, 3).events({27});
    const WmapSequenceCallback timeline = wmap_effect35_member().machines[kWmapFxTimeline].run;
    int started = 0, scene_from = 0, timeline_to = 0;
    std::array<int32_t, 2> view_at_scene = {};
    Leaving leaving;
    const Visit v = run_visit([&](int frame) {
        leaving.watch(frame);
        if (started == 0 && running(wmap_effect35_run)) {
            started = frame;
        }
        // Entry 3 is the scene's first step, run on the frame the wait finds the scroll over.
        if (scene_from == 0 && g_wmap_effect35_timeline_step > 3 && running(timeline)) {
            scene_from = frame;
            view_at_scene = view();
        }
        if (scene_from != 0 && timeline_to == 0 && !running(timeline)) {
            timeline_to = frame;
        }
        return false;
    });
    EXPECT_EQ(10, v.result) << v.lines;
    EXPECT_LT(v.frames, kLongestVisit) << "the scene leaves the map";
    EXPECT_NE(0, started);
    EXPECT_EQ(0, count_of(v.lines, "is not built yet"));
    EXPECT_EQ(0, count_of(v.lines, "resource read")) << v.lines;
    ASSERT_NE(0, timeline_to) << v.lines;
    EXPECT_EQ(centred(4, 3), view_at_scene) << "the scene waits for the scroll";
    EXPECT_EQ(799, timeline_to - scene_from);
    EXPECT_GE(leaving.from, timeline_to - 1) << "the map is left after the finish";
    EXPECT_EQ(WMAP_EXIT_DIRECT, leaving.mode);
    // The scene turned the map view off; the next visit of the run has it on again.
    start_visit();
    WmapSaveBuilder().place(0, 2, 2);
    int32_t view_mode = WMAP_VIEW_OFF;
    run_visit([&](int frame) {
        view_mode = frame == 1 ? g_wmap_view_mode : view_mode;
        return true;
    });
    EXPECT_EQ(WMAP_VIEW_CLOSE, view_mode);
}

// Events 4 and 8 play the land tour: the view tours the other four lands of the list in turn, centres
// the event's own, scrolls back and gives the map back with input unlocked, without leaving it.
TEST(WmapSceneVisit, Events4And8TourTheirLandsAndGiveTheMapBack) {
    struct Case {
        int event;
        std::vector<int32_t> visited;  // list entries, -1 the view back where it stood
    };
    const Case cases[] = {{4, {1, 2, 3, 4, 0, -1}}, {8, {0, 1, 2, 3, 4, -1}}};
    for (const Case &c : cases) {
        start_visit();
        auto &f = wmap_test::fakes();
        f.on_missing = scene_file;
        f.play_land_tour = true;
        // List entry i is land 10 + i, on cells (1, 3) to (4, 3) and (2, 4), away from where the view starts.
        const std::array<std::array<int32_t, 2>, 5> cells = {{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {2, 4}}};
        WmapSaveBuilder save;
        for (int32_t i = 0; i < 5; ++i) {
            save.place(10 + i, cells[i][0], cells[i][1]);
        }
        save.events({c.event});
        std::vector<int32_t> visited;
        std::array<int32_t, 2> start = {};
        bool scrolling = false, handed_back = false;
        const Visit v = run_visit([&](int frame) {
            if (frame == 1) {
                const int32_t lands[5] = {10, 11, 12, 13, 14};
                std::copy(std::begin(lands), std::end(lands), g_wmap_special_effect_34_lands);
                start = view();
            }
            if (scrolling && g_wmap_view_scroll_mode != 2) {
                int32_t entry = -2;
                for (int32_t i = 0; i < 5; ++i) {
                    entry = view() == centred(cells[i][0], cells[i][1]) ? i : entry;
                }
                visited.push_back(view() == start ? -1 : entry);
            }
            scrolling = g_wmap_view_scroll_mode == 2;
            if (frame > 2 && f.land_tour_installs == 1 && !handed_back && g_wmap_input_locked == 0) {
                handed_back = true;
                return true;
            }
            return false;
        });
        EXPECT_TRUE(handed_back) << c.event << v.lines;
        EXPECT_EQ(c.visited, visited) << c.event << ": the view started at " << start[0] << ", " << start[1];
        EXPECT_EQ(1, f.land_tour_installs) << c.event;
        EXPECT_EQ(0, count_of(v.lines, "resource read")) << c.event << v.lines;
        EXPECT_EQ(0, count_of(v.lines, "is not built yet")) << c.event;
    }
}

}  // namespace
