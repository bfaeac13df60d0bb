// The party's travel: routes (checked against networkx on random placements), walking and facing, the
// walking sound, entering a land with its redirections and the exchange of lands 16 and 23, and a whole
// visit in which the party walks two cells and enters the land it reached.
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "tests/support/run_program.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/wmap_lands/lands_kit.h"

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Drives the world map's travel functions against a prepared save and layout, then compares the
// globals they leave behind with traced values. Most tests build a save, load it, set up a
// traveller or cursor by hand and call a single function, so the load has to come before the
// hand-made state. The last two run the entire map loop and steer it from a per-frame callback.
// Travellers, cells, sequences and the save are globals shared by the code and the tests, which is
// why the cases rebuild them before they act.
extern uint8_t g_wmap_flag_event_lands[64];
extern uint8_t g_wmap_flag_event_current_lands[64];
extern int32_t g_wmap_travel_day, g_wmap_travel_sound_active, g_wmap_party_moving;
extern int32_t g_wmap_view_mode, g_wmap_selection_phase, g_wmap_artifact_placement_active;

using kesh::test::WmapLayoutFile;
using kesh::test::WmapSaveBuilder;
using lands_test::land;
using lands_test::levels_of;
using lands_test::load;
using lands_test::save;

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;
using Row = std::array<int32_t, 8>;

class Travel : public lands_test::Lands {};

// Turns the two parallel output arrays into a list of cells that can be compared in one assertion.
// The count returned by wmap_build_route includes the start cell, so a route that goes nowhere
// still yields one entry.
Cells route(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    int32_t xs[kWmapRouteCells + 1], ys[kWmapRouteCells + 1];
    xs[kWmapRouteCells] = ys[kWmapRouteCells] = 1234;  // a guard past the route's room
    const int32_t n = wmap_build_route(sx, sy, ex, ey, xs, ys);
    EXPECT_EQ(1234, xs[kWmapRouteCells]);
    Cells cells;
    for (int32_t i = 0; i < n; ++i) {
        cells.emplace_back(xs[i], ys[i]);
    }
    return cells;
}

// With no land under the start, the expected cells follow the axis with the larger remaining
// distance, and y when both are equal. From (0, 0) to (3, 1) that gives x, x, then a tie at (2, 0)
// which goes to y, then x.
TEST_F(Travel, FromAnEmptyCellTheRouteIsStraightAlongYFirstOnATie) {
    WmapSaveBuilder();
    load({});
    struct Case {
        int32_t sx, sy, ex, ey;
        Cells cells;
    };
    const Case cases[] = {
        {0, 0, 2, 2, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}}},
        {4, 4, 4, 2, {{4, 4}, {4, 3}, {4, 2}}},
        {2, 2, 2, 2, {{2, 2}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.cells, route(c.sx, c.sy, c.ex, c.ey)) << c.ex << "," << c.ey;
    }
    // Five steps on each axis plus the start cell make 11.
    EXPECT_EQ(11u, route(0, 0, 5, 5).size());
    // The full way would take 1001 cells. The count stops at the capacity, and the guard check in
    // route shows that nothing was written behind it.
    EXPECT_EQ(size_t{kWmapRouteCells}, route(0, 0, 1000, 0).size());  // never past its room
}

// Each route starts at (0, 0), where land 9 lies. The first two cases have the same square of
// cells but put the lower index once on the x side and once on the y side, so the index decides
// the tie and not the axis. A failed search is reported as a single cell, the start, and not as an
// empty route.
TEST_F(Travel, OverLandsTheLowestIndexWinsATieAndAnUnreachableEndGivesTheStart) {
    struct Case {
        const char *what;
        std::vector<std::array<int, 3>> lands;  // land, x, y
        int32_t ex, ey;
        Cells cells;
    };
    const Case cases[] = {
        {"tie: land 3 before land 5", {{9, 0, 0}, {3, 1, 0}, {5, 0, 1}, {7, 1, 1}}, 1, 1, {{0, 0}, {1, 0}, {1, 1}}},
        {"tie: land 2 before land 6", {{9, 0, 0}, {6, 1, 0}, {2, 0, 1}, {7, 1, 1}}, 1, 1, {{0, 0}, {0, 1}, {1, 1}}},
        {"around a gap", {{9, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 2}, {4, 2, 2}, {5, 2, 1}, {6, 2, 0}}, 2, 0,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        {"the end land apart", {{9, 0, 0}, {1, 1, 0}, {2, 5, 5}}, 5, 5, {{0, 0}}},
        {"an empty end cell", {{9, 0, 0}, {1, 1, 0}}, 3, 3, {{0, 0}}},
        {"the start itself", {{9, 0, 0}, {1, 1, 0}}, 0, 0, {{0, 0}}},
    };
    for (const Case &c : cases) {
        // A new builder for each case keeps the lands of the previous case from offering a path in
        // this one.
        WmapSaveBuilder b;
        for (const auto &l : c.lands) {
            b.place(l[0], l[1], l[2]);
        }
        load({});
        EXPECT_EQ(c.cells, route(0, 0, c.ex, c.ey)) << c.what;
    }
}

// Shortest routes over the lands as networkx finds them: the length, and among all shortest paths the one
// with the lowest land index at each step back from the end.
constexpr const char *kRouteModel = R"(
import sys
import networkx as nx
for line in sys.stdin:
    head, _, lands = line.partition(':')
    start, end = map(int, head.split())
    cells = {}
    for item in lands.split():
        land, x, y = map(int, item.split(','))
        cells[land] = (x, y)
    g = nx.Graph()
    g.add_nodes_from(cells)
    for a, (ax, ay) in cells.items():
        for b, (bx, by) in cells.items():
            if abs(ax - bx) + abs(ay - by) == 1:
                g.add_edge(a, b)
    length = nx.shortest_path_length(g, start, end)
    best = min(nx.all_shortest_paths(g, start, end), key=lambda p: list(reversed(p)))
    assert len(best) == length + 1
    print(' '.join(map(str, best)))
)";

// Builds 200 placements through the game's own placement rules, routes between two of the placed
// lands and hands the same placements to the Python model in one run. Both sides describe a route
// as land indices separated by spaces, so whole lines can be compared. If a placement left the end
// unreachable, networkx would raise and the exit status check would fail.
TEST_F(Travel, RoutesOnRandomPlacementsAgreeWithNetworkx) {
    // The constant seed makes a reported placement number reproducible with the same standard
    // library.
    std::mt19937 random(57);
    std::ostringstream cases;
    std::vector<std::string> ours;
    WmapLayoutFile layout;
    for (int placement = 0; placement < 200; ++placement) {
        WmapSaveBuilder();
        load(layout);
        std::vector<int> unused(64);
        std::iota(unused.begin(), unused.end(), 0);
        std::shuffle(unused.begin(), unused.end(), random);
        // Gives 2 to 31 lands, fewer than the 36 cells of the grid. The ids are the first entries
        // of a shuffled list, so no land is placed twice.
        const int count = 2 + static_cast<int>(random() % 30);
        std::vector<int> placed;
        for (int n = 0; n < count; ++n) {
            const int id = unused[size_t(n)];
            std::vector<std::pair<int, int>> allowed;
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 6; ++x) {
                    // Asks again for every cell before each land, because the lands already down
                    // change which cells are allowed.
                    if (wmap_can_place_land(x, y, id) != 0) {
                        allowed.emplace_back(x, y);
                    }
                }
            }
            ASSERT_FALSE(allowed.empty());
            const auto [x, y] = allowed[random() % allowed.size()];
            wmap_place_land(x, y, id);
            land(id).flags.set_cleared(true);
            placed.push_back(id);
        }
        // Start and end are drawn independently and may be the same land; the expected route is
        // then that one land.
        const int start = placed[random() % placed.size()];
        const int end = placed[random() % placed.size()];
        // One line per placement, for example "5 9: 5,0,0 9,0,1" for a route from land 5 at (0, 0)
        // to land 9 at (0, 1). The model splits it at the colon.
        cases << start << ' ' << end << ':';
        for (int id : placed) {
            cases << ' ' << id << ',' << land(id).cell.x() << ',' << land(id).cell.z();
        }
        cases << '\n';
        std::string ids;
        for (const auto &[x, y] : route(int32_t(land(start).cell.x()), int32_t(land(start).cell.z()),
                                        int32_t(land(end).cell.x()), int32_t(land(end).cell.z()))) {
            // The model knows lands and not cells, so each cell of the route is translated back to
            // the land lying on it.
            ids += (ids.empty() ? "" : " ") + std::to_string(wmap_get_land_at_cell(x, y));
        }
        ours.push_back(ids);
    }
    kesh::test::ProgramOptions options;
    options.input = cases.str();
    const kesh::test::ProgramResult model = kesh::test::run_program("/usr/bin/python3", {"-c", kRouteModel}, options);
    ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
    std::istringstream lines(model.out);
    std::string line;
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        // Stops before ours is indexed past its end if the model prints too many lines; the count
        // after the loop catches too few.
        ASSERT_LT(i, ours.size());
        EXPECT_EQ(line, ours[i]) << "placement " << i;
    }
    EXPECT_EQ(ours.size(), i);
}

// All four travellers at rest on cell (1, 1).
void all_at_rest() {
    for (int32_t i = 0; i < 4; ++i) {
        wmap_set_traveler_position(i, 1, 1);
        g_wmap_travelers[i].moving = 0;
    }
}

// A cell is 160 position units and a traveller moves 4 of them per update, hence 40 frames. The
// samples lie on both sides of the two arrivals, at frames 40 and 80, and show that cell, day and
// facing change in the same update.
TEST_F(Travel, APartyWalksACellIn40FramesAndEachCellIsADay) {
    WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1).place(6, 2, 2);
    load({});
    all_at_rest();
    WmapTraveler &party = g_wmap_travelers[0];
    party.destination_x = 2;
    party.destination_y = 2;
    wmap_build_route(1, 1, 2, 2, party.path_x, party.path_y);
    party.moving = 1;
    // Entry 0 of the path is the cell the party stands on, so the first leg heads for entry 1,
    // cell (2, 1). The update takes the second leg from the path itself.
    party.path_index = 1;
    party.next_cell_x = 2;
    party.next_cell_y = 1;
    party.target_x = 160;
    std::vector<int16_t> facing;
    std::vector<int32_t> cells_x, days;
    for (int frame = 1; frame <= 81; ++frame) {
        wmap_update_travelers();
        if (frame == 1 || frame == 39 || frame == 40 || frame == 41 || frame == 80 || frame == 81) {
            facing.push_back(g_wmap_sprite_actors[0].sequence);
            // Packs the cell into one number: 21 is column 2, row 1.
            cells_x.push_back(party.cell_x * 10 + party.cell_y);
            days.push_back(g_wmap_travel_day);
        }
    }
    EXPECT_EQ(std::vector<int16_t>({WMAP_TRAVEL_RIGHT, WMAP_TRAVEL_RIGHT, WMAP_TRAVEL_DOWN, WMAP_TRAVEL_DOWN,
                                    WMAP_TRAVEL_IDLE, WMAP_TRAVEL_IDLE}),
              facing);
    EXPECT_EQ(std::vector<int32_t>({11, 11, 21, 21, 22, 22}), cells_x);
    EXPECT_EQ(std::vector<int32_t>({0, 0, 1, 1, 2, 2}), days);
    EXPECT_EQ(0, party.moving);
    EXPECT_EQ(2, wmap_get_day());
}

// The leg goes from (1, 1) to (2, 3), so x has 160 units to cover and y 320. Both advance by 4 per
// frame: x is done after 40 frames and y after 80. While both move the old facing stays, and from
// frame 41 only y is left, which turns the traveller down.
TEST_F(Travel, ADiagonalLegMovesBothAxesAndKeepsTheLastFacing) {
    WmapSaveBuilder();
    load({});
    all_at_rest();
    WmapTraveler &t = g_wmap_travelers[2];
    t.moving = 1;
    t.destination_x = 2;
    t.destination_y = 3;
    t.next_cell_x = 2;
    t.next_cell_y = 3;
    t.target_x = 160;
    t.target_y = 320;
    g_wmap_sprite_actors[2].sequence = WMAP_TRAVEL_LEFT;
    std::vector<int16_t> facing;
    for (int frame = 1; frame <= 80; ++frame) {
        wmap_update_travelers();
        if (frame == 1) {
            EXPECT_EQ(4, t.position_x);
            EXPECT_EQ(4, t.position_y);
        }
        if (frame == 39 || frame == 41) {
            facing.push_back(g_wmap_sprite_actors[2].sequence);
        }
    }
    EXPECT_EQ(std::vector<int16_t>({WMAP_TRAVEL_LEFT, WMAP_TRAVEL_DOWN}), facing);
    EXPECT_EQ(2, t.cell_x);
    EXPECT_EQ(3, t.cell_y);
    EXPECT_EQ(0, wmap_get_day());  // only the party's cells are days
}

// The expected log holds exactly one start and one release, so the sound is not started again on
// every frame of the walk.
TEST_F(Travel, TheWalkingSoundWaitsForTheSequencesAndStopsWithTheWalk) {
    WmapSaveBuilder();
    load({});
    all_at_rest();
    g_wmap_travel_sound_active = 0;
    WmapTraveler &t = g_wmap_travelers[1];
    t.moving = 1;
    t.destination_x = 2;
    t.next_cell_x = 2;
    t.target_x = 160;
    // A running sequence keeps the sound back: the update below moves on without any sound call.
    // Once the count is zero, the next updates start it.
    g_wmap_sequence_count = 1;
    wmap_update_travelers();
    EXPECT_TRUE(wmap_test::fakes().sound.empty());
    g_wmap_sequence_count = 0;
    // Together with the first update this makes 41, one more than the 40 a leg of 160 units needs,
    // so the walk has ended when the log is compared.
    for (int frame = 2; frame <= 41; ++frame) {
        wmap_update_travelers();
    }
    EXPECT_EQ(std::vector<std::string>({"play_effect_data 0 128 127", "release_all_effects"}), wmap_test::fakes().sound);
    EXPECT_EQ(0, g_wmap_party_moving);
}

// Confirming a cell: the party's own cell exits, the vehicle's starts its flight, another land a walk; the
// button does nothing while the cell is closed to travel, the view is not the map's, someone walks or an
// artifact is being placed.
TEST_F(Travel, ConfirmingACellExitsFliesOrWalksAsTheCellSays) {
    enum Outcome { kNothing, kExit, kFlight, kWalk };
    struct Case {
        const char *what;
        int x, y;
        int32_t view_mode, selection_phase, placement, other_moving, travel_allowed;
        Outcome outcome;
    };
    // The columns after the cell are the view mode, the selection phase, the artifact placement,
    // whether traveller 2 is moving and whether the cell may be travelled to. The blocked cases
    // reuse the land of the walking case, cell (3, 1), and change one condition each.
    const Case cases[] = {
        {"own cell", 1, 1, 0, 0, 0, 0, 1, kExit},
        {"another land", 3, 1, 0, 0, 0, 0, 1, kWalk},
        {"the vehicle's land", 2, 2, 0, 0, 0, 0, 1, kFlight},
        {"closed to travel", 3, 1, 0, 0, 0, 0, 0, kNothing},
        {"the spirit view", 3, 1, 1, 0, 0, 0, 1, kNothing},
        {"choosing an artifact", 3, 1, 0, 1, 0, 0, 1, kNothing},
        {"placing an artifact", 3, 1, 0, 0, 1, 0, 1, kNothing},
        {"a companion walks", 3, 1, 0, 0, 0, 1, 1, kNothing},
        {"off the grid", 6, 1, 0, 0, 0, 0, 1, kNothing},
    };
    for (const Case &c : cases) {
        wmap_test::reset();
        WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1).place(6, 3, 1).place(24, 2, 2, false);
        load({});
        wmap_refresh_cells();
        all_at_rest();
        // Column 6 is outside the cell grid, so the off-grid case must not index it. The write
        // comes after wmap_refresh_cells, so that the case's own value is the one in force.
        if (c.x < 6) {
            g_wmap_cells[c.x][c.y].travel_allowed = static_cast<int16_t>(c.travel_allowed);
        }
        g_wmap_travelers[2].moving = c.other_moving;
        // The view is scrolled by 48, the width of one cell, so the cursor column is one less than
        // the map column: cell 3 is reached with column 2.
        g_wmap_view = {48, 0, 4096, 0};
        g_wmap_cursor_column = c.x - 1;
        g_wmap_cursor_row = c.y;
        g_wmap_view_mode = c.view_mode;
        g_wmap_selection_phase = c.selection_phase;
        g_wmap_artifact_placement_active = c.placement;
        g_wmap_buttons_repeat = 0x20;
        // A starting value that tells the outcomes apart: an exit sets it to 1, a flight or a walk
        // to 0, and an ignored press leaves the 5.
        g_wmap_exit_frame = 5;
        wmap_update_party_travel();
        const WmapTraveler &party = g_wmap_travelers[0];
        EXPECT_EQ(c.outcome == kExit ? 1 : c.outcome == kNothing ? 5 : 0, g_wmap_exit_frame) << c.what;
        EXPECT_EQ(c.outcome == kFlight, g_wmap_sequence_active[0] == 1 && g_wmap_sequences[0] == wmap_run_special_travel)
            << c.what;
        // The way from (1, 1) to (3, 1) leads over land 4, so the first cell to walk to is column
        // 2.
        EXPECT_EQ(c.outcome == kWalk, party.moving == 1 && party.destination_x == 3 && party.next_cell_x == 2)
            << c.what;
    }
    g_wmap_view_mode = g_wmap_selection_phase = g_wmap_artifact_placement_active = 0;
}

// Starts each test with empty redirection tables, since they are globals that other tests fill.
class Entry : public lands_test::Lands {
protected:
    void SetUp() override {
        Lands::SetUp();
        std::fill(std::begin(g_wmap_flag_event_lands), std::end(g_wmap_flag_event_lands), 0);
        std::fill(std::begin(g_wmap_flag_event_current_lands), std::end(g_wmap_flag_event_current_lands), 0);
    }
};

// The numbered layout makes the origin of a result readable: the music is land * 4 + variant and
// the scene is 1000 more. Land 5 with variant 2 gives 22 and 1022, land 12 with variant 1 gives
// 49, and land 13 with variant 0 gives 52.
TEST_F(Entry, TheLandsSceneAndMusicComeFromItsVariantUnlessAnEventRedirects) {
    struct Case {
        const char *what;
        std::vector<int> events;
        int x, y;
        uint32_t scene;
        int32_t music;
        uint16_t current;
        uint32_t events_left;
    };
    const Case cases[] = {
        {"land 5, variant 2", {}, 2, 2, 1000 + 22, 22, 5, 0},
        {"an empty cell keeps what the field had", {}, 4, 4, 77, 88, 63, 0},
        {"event 9 sends the party to land 12", {9}, 2, 2, 1000 + 49, 49, 40, 0},
        {"event 10 names no land: the scene stays", {10}, 2, 2, 1000 + 22, 22, 41, 0},
        {"the last event wins", {9, 11}, 2, 2, 1000 + 4 * 13, 52, 42, 0},
        {"other events stay", {8, 9}, 2, 2, 1000 + 49, 49, 40, 1u << 8},
        {"an empty cell still takes the event", {9}, 4, 4, 1000 + 49, 49, 40, 0},
    };
    g_wmap_flag_event_lands[9] = 12;
    g_wmap_flag_event_current_lands[9] = 40;
    // 200 is beyond the 64 lands, so this event changes the current land to 41 and leaves scene
    // and music to the cell.
    g_wmap_flag_event_lands[10] = 200;
    g_wmap_flag_event_current_lands[10] = 41;
    g_wmap_flag_event_lands[11] = 13;
    g_wmap_flag_event_current_lands[11] = 42;
    for (const Case &c : cases) {
        WmapSaveBuilder b;
        b.place(5, 2, 2).entry_variant(5, 2).place(12, 2, 3).entry_variant(12, 1);
        for (int e : c.events) {
            b.events({e});
        }
        load(WmapLayoutFile().numbered_entries());
        // These values come from none of the lands in the cases, so finding them afterwards proves
        // that entering an empty cell wrote nothing there.
        g_field_entry_scene = 77;
        g_field_music_id = 88;
        g_current_land = 63;
        wmap_commit_land_entry(c.x, c.y);
        EXPECT_EQ(c.scene, g_field_entry_scene) << c.what;
        EXPECT_EQ(c.music, g_field_music_id) << c.what;
        EXPECT_EQ(c.current, g_current_land) << c.what;
        // The handled event's bit must be gone and the bit of event 8 must remain. Bit 1 is masked
        // out and not judged here.
        EXPECT_EQ(c.events_left, save().flag_bits[0] & ~2u) << c.what;
        EXPECT_TRUE(save().control.word & (1u << 23)) << c.what;
    }
}

// Three sets of two words are checked, one bit per land, so land 32 is bit 0 of a set's second
// word. Lands 3 and 32 are placed and appear in all three, while land 7 is owned without being
// placed and appears only in the middle one. Land 33 is marked cleared but not placed, and its bit
// stays off everywhere.
TEST_F(Entry, EntryUnlocksTheEncyclopediaEntriesOfTheLands) {
    WmapSaveBuilder().place(3, 0, 0).own(7, 2).place(32, 1, 0);
    land(33).flags.set_cleared(true);
    load({});
    wmap_commit_land_entry(0, 0);
    const uint32_t *words = save().encyclopedia_bits;
    EXPECT_EQ((1u << 3) | (1u << 24), words[16]);
    EXPECT_EQ(1u, words[17]);
    EXPECT_EQ((1u << 3) | (1u << 7), words[18]);
    EXPECT_EQ(1u, words[19]);
    EXPECT_EQ((1u << 3) | (1u << 24), words[20]);
    EXPECT_EQ(1u, words[21]);
}

// Events 13 and then 12, each on a visit of its own: land 23 takes land 16's cell and gives it back.
TEST(WmapLandExchange, Events13Then12ExchangeLands16And23AndBack) {
    // Land 16 lies between land 1 on the left, land 2 on the right and land 3 above, with level 4
    // set to 3, 6 and 5 in these neighbours. The different values make visible which neighbour was
    // read into which slot.
    wmap_test::reset();
    kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
    WmapSaveBuilder()
        .place(0, 0, 0)
        .place(16, 2, 2)
        .levels(16, {1, 2, 3, 4, 2, 5, 6, 0})
        .place(1, 1, 2)
        .place(2, 3, 2)
        .place(3, 2, 1)
        .levels(1, {0, 0, 0, 0, 3, 0, 0, 0})
        .levels(2, {0, 0, 0, 0, 6, 0, 0, 0})
        .levels(3, {0, 0, 0, 0, 5, 0, 0, 0})
        .events({13});
    land(16).artifact_order = 30;
    // 255 names no land, so the entry at the end of a visit is not redirected by an event.
    std::fill(std::begin(g_wmap_flag_event_lands), std::end(g_wmap_flag_event_lands), 255);
    // This has to be a copy, because the visit empties the record of land 16 in place.
    const FieldLandRecord before = land(16);
    // Runs the map for a single frame and asks it to leave. The frame counter goes back to zero so
    // that the second visit gets its frame 1 as well.
    const auto visit = [] {
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
        wmap_test::fakes().frames_drawn = 0;
        wmap_test::fakes().on_frame = [](int frame) {
            if (frame == 1) {
                g_wmap_exit_frame = 1;
            }
        };
        return run_world_map();
    };
    ASSERT_EQ(0, visit());
    EXPECT_EQ(FieldLandFlags::kArtifactObtainedBit | FieldLandFlags::kPlacedBit, land(23).flags.byte & 7);
    EXPECT_EQ(0x22, land(23).cell.byte);
    EXPECT_EQ(before.placement_order, land(23).placement_order);
    EXPECT_EQ(30, land(23).artifact_order);
    // The levels of land 16 move over unchanged except index 4, which is 6 here and was 2 there.
    EXPECT_EQ((Row{1, 2, 3, 4, 6, 5, 6, 0}), levels_of(23));
    EXPECT_EQ((Row{2, 3, 6, 5, 2, 5, 6, 0}), levels_of(16));  // old level 4, then left, right, up
    EXPECT_EQ(0, land(16).flags.byte & 7);
    EXPECT_EQ(0xFF, land(16).cell.byte);
    EXPECT_EQ(0, land(16).placement_order + land(16).artifact_order);
    // Of the three neighbours only the one below 5 changes: 3 becomes 5, while 6 and 5 stay.
    EXPECT_EQ(5, land(1).levels[4]);  // raised
    EXPECT_EQ(6, land(2).levels[4]);
    EXPECT_EQ(5, land(3).levels[4]);
    EXPECT_EQ(0u, save().flag_bits[0] & (1u << 13));

    save().flag_bits[0] |= 1u << 12;
    ASSERT_EQ(0, visit());
    EXPECT_EQ(FieldLandFlags::kArtifactObtainedBit | FieldLandFlags::kPlacedBit | FieldLandFlags::kClearedBit,
              land(16).flags.byte & 7);
    EXPECT_EQ(0x22, land(16).cell.byte);
    EXPECT_EQ(before.placement_order, land(16).placement_order);
    EXPECT_EQ(30, land(16).artifact_order);
    // All eight levels are back, including the 2 at index 4 where land 23 had 6.
    EXPECT_EQ((Row{1, 2, 3, 4, 2, 5, 6, 0}), levels_of(16));
    EXPECT_EQ(0, land(23).flags.byte & 7);
    EXPECT_EQ(0xFF, land(23).cell.byte);
    EXPECT_EQ((Row{}), levels_of(23));
    EXPECT_EQ(0, land(23).placement_order + land(23).artifact_order);
}

// A whole visit: the party confirms a land two cells away, walks there in 80 frames and two days, then
// confirms its own cell and enters that land. The visit's first frame is a day too: the map's start sets
// the party's cell flag.
TEST(WmapPartyVisit, ThePartyWalksTwoCellsAndEntersTheLandItReached) {
    // The callback plays the user: it places the cursor, presses and releases the button at chosen
    // frames, and samples the party in between. The route is the row of lands at (1, 1), (2, 1)
    // and (3, 1).
    wmap_test::reset();
    kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    f.resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes(WmapLayoutFile().numbered_entries());
    WmapSaveBuilder().place(0, 1, 1).place(4, 2, 1).place(6, 3, 1).entry_variant(6, 1).day(3);
    // CROSS on the pad, in the pad's byte order; the map reads it at its next frame.
    const auto press_cross = [&f](bool down) {
        f.pads[0].device_type = CONTROLLER_DEVICE_DIGITAL;
        // With its two bytes swapped, 0x2000 is 0x20, the bit the confirm test above puts into
        // g_wmap_buttons_repeat.
        f.pads[0].repeat_buttons = down ? 0x2000 : 0;
    };
    const auto point_at = [&](int32_t x, int32_t y) {
        // The cursor counts cells from the edge of the view, so the scroll is subtracted, 48
        // pixels to a cell. It is computed at the time of the press because the view may have
        // moved since the last one.
        g_wmap_cursor_column = x - g_wmap_view.x / 48;
        g_wmap_cursor_row = y - g_wmap_view.y / 48;
        press_cross(true);
    };
    int confirmed_at = 0;
    std::vector<int32_t> seen;  // cell x, moving, day at frames 129 and 130 after the walk began
    f.on_frame = [&](int frame) {
        const WmapTraveler &party = g_wmap_travelers[0];
        if (frame == 50) {
            EXPECT_EQ(1, party.cell_x);
            point_at(3, 1);
        } else if (frame == 51) {
            // The press made in frame 50 has taken effect by now. Letting go at once keeps it from
            // confirming again.
            press_cross(false);
            EXPECT_EQ(1, party.moving);
        } else if (frame == 51 + 78 || frame == 51 + 79) {
            // Frame 51 is the first of the walk's 80, so 130 is the last. At 129 the party still
            // counts as on cell 2, and one frame later it stands on cell 3 with the day advanced.
            seen.insert(seen.end(), {party.cell_x, party.moving, g_wmap_travel_day});
        } else if (frame == 140) {
            // The same cell as before, but now the party stands on it, so the press means entering
            // and not walking.
            point_at(3, 1);
            confirmed_at = frame;
        } else if (frame == 141) {
            press_cross(false);
        }
    };
    EXPECT_EQ(0, run_world_map());
    EXPECT_EQ(140, confirmed_at);
    EXPECT_EQ(std::vector<int32_t>({2, 1, 5, 3, 0, 0}), seen);  // days 3, 4 at the start, 5, 0
    // The day wraps: the arrival after day 5 gives 0 and not 6.
    EXPECT_EQ(0, wmap_get_day());
    EXPECT_EQ(3, g_wmap_travelers[0].cell_x);
    EXPECT_EQ(1000u + 6 * 4 + 1, g_field_entry_scene);
    EXPECT_EQ(6 * 4 + 1, g_field_music_id);
    EXPECT_EQ(6, g_current_land);
}

}  // namespace
