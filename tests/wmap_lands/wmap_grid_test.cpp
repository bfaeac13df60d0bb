// The land grid: the layout load and its exchange of lands 24 and 33, the placement rule, the spirit
// levels a placement gives, their pictures and label codes, the artifact ring, a day of growth and the
// saved game's predicates.
#include "tests/wmap_lands/lands_kit.h"

#include <stdexcept>
#include <string>
#include <vector>

using kesh::test::WmapLandTable;
using kesh::test::WmapLayoutFile;
using kesh::test::WmapSaveBuilder;
using kesh::test::WmapSpiritValues;
using lands_test::land;
using lands_test::levels_of;
using lands_test::load;
using lands_test::save;

namespace {

using Row = std::array<int32_t, 8>;

// Adds nothing to the base fixture except the suite's name. Every test therefore starts from reset
// fakes, the default land tables and a zeroed tier table. Within a test the order matters: the
// save is built first, because load() fills the cell lookup from the saved records, and a record
// placed afterwards would not be found by its cell.
class Grid : public lands_test::Lands {};

// Land 24 sits at (3, 2) as the second land placed, and the load hands its place to land 33: cell,
// placement order 2 and artifact order 9 move over, while the levels do not, the 5s becoming 3s.
// Both the builder and load() name layout 3, since the fake disc holds the layout under the
// resource number plus that id.
TEST_F(Grid, LoadingReplacesTheClearedVehicleLandAndRebuildsTheLookup) {
    WmapSaveBuilder().place(0, 2, 2).place(24, 3, 2).levels(24, {5, 5, 5, 5, 5, 5, 5, 5}).layout_id(3);
    land(24).artifact_order = 9;
    land(33).flags.byte = 0x40;  // a bit of its own that stays
    load({}, 3);
    EXPECT_EQ(-1, g_wmap_event_cursor);
    // 0x40 was there before the load and 0x07 is added to it, so the load sets bits in the flag
    // byte instead of writing it whole.
    EXPECT_EQ(0x47, land(33).flags.byte);
    // A cell byte holds y in the high four bits and x in the low four, so 0x23 is cell (3, 2). An
    // unplaced record holds 0xFF.
    EXPECT_EQ(0x23, land(33).cell.byte);
    EXPECT_EQ(2, land(33).placement_order);
    EXPECT_EQ(9, land(33).artifact_order);
    EXPECT_EQ((Row{3, 3, 3, 3, 3, 3, 3, 3}), levels_of(33));
    EXPECT_EQ(FieldLandFlags::kClearedBit, land(24).flags.byte);
    EXPECT_EQ(0xFF, land(24).cell.byte);
    EXPECT_EQ(0, land(24).placement_order + land(24).artifact_order);
    EXPECT_EQ((Row{}), levels_of(24));
    EXPECT_EQ(33, wmap_get_land_at_cell(3, 2));
    EXPECT_EQ(0, wmap_get_land_at_cell(2, 2));
    // 255 is the answer for a cell off the grid, on either axis and on either side, and also for
    // an empty cell on it, so a caller cannot tell the two apart by this value.
    EXPECT_EQ(255, wmap_get_land_at_cell(6, 2));
    EXPECT_EQ(255, wmap_get_land_at_cell(0, -1));
}

// The event bit depends on the count being exactly one at load time: no land and two lands both
// leave it clear, and so does a single land in a game already cleared.
TEST_F(Grid, TheFirstLandPlacedRaisesItsEventUnlessTheGameWasCleared) {
    struct Case {
        bool cleared;
        int placed;
        bool event;
    };
    for (const Case c : {Case{false, 1, true}, Case{true, 1, false}, Case{false, 2, false}, Case{false, 0, false}}) {
        WmapSaveBuilder b;
        b.game_cleared(c.cleared);
        for (int i = 0; i < c.placed; ++i) {
            b.place(i, i, 0);
        }
        load({});
        EXPECT_EQ(c.event, (save().flag_bits[0] & 2) != 0) << c.cleared << " " << c.placed;
    }
}

// Both bad cells still fit the four-bit halves of a cell byte, so they reach the load as ordinary
// placed records and are not mistaken for 0xFF. Each costs one line on stderr, and land 0 is still
// entered.
TEST_F(Grid, ARecordOffTheGridIsLeftOutWithOneLine) {
    WmapSaveBuilder().place(0, 1, 1).place(5, 7, 1).place(6, 2, 15);
    testing::internal::CaptureStderr();
    load({});
    EXPECT_EQ("[kesh-native] WMAP land 5 is placed at cell (7, 1), off the grid; it is left out.\n"
              "[kesh-native] WMAP land 6 is placed at cell (2, 15), off the grid; it is left out.\n",
              testing::internal::GetCapturedStderr());
    int filled = 0;
    // Counting over the whole lookup also catches a bad record written to some other cell, which
    // asking for cells (7, 1) and (2, 15) would not show.
    for (uint8_t cell : g_wmap_land_lookup) {
        filled += cell != 0xFF;
    }
    EXPECT_EQ(1, filled);
}

// The sizes stand on both sides of the limit: 0 and 1207 bytes throw, and 1208 zero bytes load.
// Land 24 is placed in each round so that the exchange has work to do; land 33 being cleared is
// then the sign that it ran, and it must not have run when the read failed.
TEST_F(Grid, AShortLayoutFailsTheVisitAndChangesNoRecord) {
    for (const size_t bytes : {size_t{0}, size_t{1207}, size_t{1208}}) {
        WmapSaveBuilder().place(24, 1, 1);
        wmap_test::fakes().resources[WMAP_LAYOUT_RESOURCE] = kesh::test::Bytes(bytes);
        testing::internal::CaptureStderr();
        bool failed = false;
        try {
            // Called directly and not through load(), which would put a full layout on the fake
            // disc in place of the short one.
            wmap_load_land_layout();
        } catch (const std::runtime_error &e) {
            failed = std::string(e.what()) == "WMAP resource read failed.";
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes < 1208, failed) << bytes;
        EXPECT_EQ(bytes < 1208, said.find("WMAP the layout file holds " + std::to_string(bytes) + " of its 1208 bytes.") !=
                                    std::string::npos)
            << said;
        EXPECT_EQ(bytes == 1208, land(33).flags.cleared()) << bytes;
    }
}

// Terrain: (0, 0) closed, (1, 0) offers bit 2, (2, 0) bit 1. Land 5 needs bit 2 (0x400), land 6 bit 1 (0x100).
TEST_F(Grid, ThePlacementRuleTakesItsTestsInOrder) {
    struct Placed {
        int land, x, y;
        bool cleared;
    };
    struct Case {
        const char *what;
        std::vector<Placed> placed;
        int x, y, land;
        int32_t allowed;
    };
    const std::vector<Placed> none;
    const std::vector<Placed> one = {{7, 2, 1, true}};
    // The cases are built so that one test decides each. Land 6 at (2, 2) and at (2, 0) both touch
    // cleared land 7 at (2, 1), so only terrain bit 1 separates them. The 0x400 need holds even
    // for the first land, while the 0x100 need is waived for it. Closed terrain stops land 26 but
    // not 24, 25 or 31.
    const Case cases[] = {
        {"outside", none, 6, 0, 7, 0},
        {"outside, negative", none, -1, 3, 7, 0},
        {"no such land", none, 3, 3, 64, 0},
        {"no artifact", none, 3, 3, -1, 0},
        {"first land, any open cell", none, 3, 3, 7, 1},
        {"first land, closed terrain", none, 0, 0, 7, 0},
        {"land 24 on closed terrain", none, 0, 0, 24, 1},
        {"land 25 on closed terrain", none, 0, 0, 25, 1},
        {"land 31 on closed terrain", none, 0, 0, 31, 1},
        {"land 26 on closed terrain", none, 0, 0, 26, 0},
        {"0x400 without terrain bit 2", none, 3, 3, 5, 0},
        {"0x400 with terrain bit 2", none, 1, 0, 5, 1},
        {"0x100 first land needs nothing", none, 3, 3, 6, 1},
        {"occupied", one, 2, 1, 8, 0},
        {"below a cleared land", one, 2, 2, 8, 1},
        {"left of a cleared land", one, 1, 1, 8, 1},
        {"above a cleared land", one, 2, 0, 8, 1},
        {"diagonal only", one, 3, 2, 8, 0},
        {"far away", one, 5, 5, 8, 0},
        {"0x100 without terrain bit 1", one, 2, 2, 6, 0},
        {"0x100 with terrain bit 1", one, 2, 0, 6, 1},
        {"next to a land not cleared", {{7, 2, 1, false}}, 2, 2, 8, 0},
    };
    kesh::test::wmap_install_land_tables(WmapLandTable().land(5, {3, 3, 3, 3, 3, 3, 3, 3}, 0x400).land(6, {3, 3, 3, 3, 3, 3, 3, 3}, 0x100));
    WmapLayoutFile layout;
    layout.cell(0, 0, 0x1).cell(1, 0, 0x4).cell(2, 0, 0x2);
    for (const Case &c : cases) {
        // Each case relies on a new builder starting a fresh save; lands left from the case before
        // would turn a first-land case into a neighbour case.
        WmapSaveBuilder b;
        for (const Placed &p : c.placed) {
            b.place(p.land, p.x, p.y, p.cleared);
        }
        load(layout);
        EXPECT_EQ(c.allowed, wmap_can_place_land(c.x, c.y, c.land)) << c.what;
    }
}

// Placing land 7 at (2, 2): its own row and, where given, neighbour land 1's row.
TEST_F(Grid, PlacingGivesTheLandAndItsNeighboursTheirLevels) {
    // These lands are placed before the load with levels of their own, standing in for lands that
    // earlier play has already moved away from their base.
    struct Neighbour {
        int land, x, y;
        WmapSpiritValues levels;
    };
    struct Terrain {
        int x, y;
        WmapSpiritValues spirits;
    };
    struct Case {
        const char *what;
        std::vector<Neighbour> lands;
        std::vector<Terrain> terrain;
        WmapSpiritValues base;
        Row own;
        // A neighbour moves by the placed land's base minus 3. In the second case 3 + (1 - 3) = 1
        // and 3 + (4 - 3) = 4, so land 1 ends equal to the base. In the first case land 1 is not
        // placed and its zeros stay.
        Row neighbour_1;  // land 1's levels after
    };
    const WmapSpiritValues three = {3, 3, 3, 3, 3, 3, 3, 3};
    // The placed land gets its base, plus its own cell's terrain in full, plus half the
    // neighbours' sum, where a neighbour land counts as its level minus 3. In the third case level
    // 0 gives -3 / 2 = -1 and so 2, level 2 gives -1 / 2 = 0 and so 3, and level 6 gives 3 / 2 = 1
    // and so 4. In the fourth, terrain 3 at empty (2, 1) and terrain 1 under land 1 add up before
    // halving: 4 / 2 = 2 on base 3 makes 5.
    const Case cases[] = {
        {"the first land keeps its base: the count rises before the influence runs",
         {},
         {{2, 2, {1, 1, 1, 1, 1, 1, 1, 1}}},
         {0, 1, 2, 3, 4, 5, 6, 2},
         {0, 1, 2, 3, 4, 5, 6, 2},
         {}},
        {"four lands at level 3 on zero terrain: the base plus its own terrain",
         {{1, 1, 2, three}, {2, 3, 2, three}, {3, 2, 1, three}, {4, 2, 3, three}},
         {{2, 2, {1, 0, 2, 0, 1, 0, 0, 3}}},
         {1, 2, 3, 4, 0, 1, 2, 3},
         {2, 2, 5, 4, 1, 1, 2, 6},
         {1, 2, 3, 4, 0, 1, 2, 3}},
        {"a negative neighbour sum is halved toward zero",
         {{1, 1, 2, {0, 0, 0, 0, 2, 2, 6, 6}}},
         {},
         three,
         {2, 2, 2, 2, 3, 3, 4, 4},
         {0, 0, 0, 0, 2, 2, 6, 6}},
        {"the terrain of empty neighbour cells counts",
         {{1, 1, 2, three}},
         {{2, 1, {3, 2, 1, 0, 0, 0, 0, 0}}, {1, 2, {1, 0, 0, 0, 0, 0, 0, 0}}},
         three,
         {5, 4, 3, 3, 3, 3, 3, 3},
         {3, 3, 3, 3, 3, 3, 3, 3}},
        {"a neighbour's levels are kept to 0..6; the sum reads the saved levels",
         {{1, 1, 2, {5, 1, 6, 0, 3, 3, 3, 3}}},
         {},
         {6, 0, 6, 0, 4, 2, 3, 3},
         {6, 0, 6, 0, 4, 2, 3, 3},
         {6, 0, 6, 0, 4, 2, 3, 3}},
    };
    for (const Case &c : cases) {
        WmapSaveBuilder b;
        for (const Neighbour &n : c.lands) {
            b.place(n.land, n.x, n.y).levels(n.land, n.levels);
        }
        kesh::test::wmap_install_land_tables(WmapLandTable().land(7, c.base));
        WmapLayoutFile layout;
        for (const Terrain &t : c.terrain) {
            layout.cell(t.x, t.y, 0, t.spirits);
        }
        load(layout);
        wmap_place_land(2, 2, 7);
        EXPECT_EQ(c.own, levels_of(7)) << c.what;
        EXPECT_EQ(c.neighbour_1, levels_of(1)) << c.what;
        EXPECT_EQ(7, wmap_get_land_at_cell(2, 2)) << c.what;
        EXPECT_EQ(int(c.lands.size()) + 1, land(7).placement_order) << c.what;
        EXPECT_EQ(c.lands.size() + 1, save().control.placed_land_count()) << c.what;
    }
}

// Land 1 at (1, 2) touches both placements, from the right at (2, 2) and from above at (1, 1). The
// clamp at 6 loses part of the first rise for good, so the result depends on the order of the
// placements.
TEST_F(Grid, EachPlacementMovesANeighbourFromWhereTheLastOneLeftIt) {
    WmapSaveBuilder().place(1, 1, 2).levels(1, {5, 3, 3, 3, 3, 3, 3, 3});
    kesh::test::wmap_install_land_tables(WmapLandTable().land(7, {6, 3, 3, 3, 3, 3, 3, 3}).land(8, {0, 3, 3, 3, 3, 3, 3, 3}));
    load({});
    wmap_place_land(2, 2, 7);
    EXPECT_EQ(6, land(1).levels[0]);  // 5 + 3 kept to 6
    land(7).flags.set_cleared(true);
    wmap_place_land(1, 1, 8);
    EXPECT_EQ(3, land(1).levels[0]);  // 6 - 3, not 5 + 3 - 3
    EXPECT_EQ(0, g_current_land);     // only the first land placed sets it
}

TEST_F(Grid, TheFirstLandPlacedBecomesTheCurrentLand) {
    WmapSaveBuilder();
    load({});
    wmap_place_land(4, 4, 9);
    EXPECT_EQ(9, g_current_land);
    EXPECT_EQ(1, land(9).placement_order);
    EXPECT_EQ(0x44, land(9).cell.byte);
}

TEST_F(Grid, SpritesComeFromTheTableAndLevelsOffItGiveNone) {
    struct Case {
        int32_t from, to, sprite;
    };
    for (const Case c : {Case{0, 0, 100}, Case{6, 6, 166}, Case{2, 5, 125}, Case{-1, 2, 0}, Case{2, -1, 0},
                         Case{7, 0, 0}, Case{0, 7, 0}, Case{255, 255, 0}}) {
        EXPECT_EQ(c.sprite, wmap_get_spirit_sprite(c.from, c.to)) << c.from << " " << c.to;
    }
}

TEST_F(Grid, CellPicturesShowLandsAtTheirLevelsAndEmptyCellsThreeAboveTheirTerrain) {
    WmapSaveBuilder().place(1, 0, 0).levels(1, {0, 1, 2, 3, 4, 5, 6, 200});
    WmapLayoutFile layout;
    layout.cell(1, 0, 0, {0, 1, 2, 3, 4, 9, 0, 0});
    load(layout);
    // The same array goes through all four calls without being cleared, so each call must write
    // all eight entries, the zeros included.
    int32_t out[8] = {};
    wmap_get_cell_spirit_sprites(0, 0, out);
    EXPECT_EQ((Row{100, 111, 122, 133, 144, 155, 166, 0}), lands_test::row(out));
    wmap_get_cell_spirit_sprites(1, 0, out);
    // Terrain v is shown as level v + 3 to itself: 0 gives 133 and 3 gives 166, while 4 becomes 7,
    // which is off the table and gives 0.
    EXPECT_EQ((Row{133, 144, 155, 166, 0, 0, 133, 133}), lands_test::row(out));
    kesh::test::wmap_install_land_tables(WmapLandTable().land(7, {0, 6, 1, 1, 1, 1, 1, 9}));
    wmap_get_artifact_spirit_sprites(7, out);
    EXPECT_EQ((Row{100, 166, 111, 111, 111, 111, 111, 0}), lands_test::row(out));
    wmap_get_artifact_spirit_sprites(-1, out);
    EXPECT_EQ((Row{133, 133, 133, 133, 133, 133, 133, 133}), lands_test::row(out));
}

TEST_F(Grid, APreviewShowsTheChangeAPlacementWouldMakeAndKeepsTheRecords) {
    WmapSaveBuilder().place(1, 1, 2);
    kesh::test::wmap_install_land_tables(WmapLandTable().land(7, {6, 6, 6, 6, 6, 6, 6, 0}));
    WmapLayoutFile layout;
    layout.cell(3, 3, 0, {1, 1, 1, 1, 1, 1, 1, 1});
    load(layout);
    struct Case {
        int x, y, px, py;
        Row sprites;
    };
    // The tens digit is the level before and the units digit the level after. For the neighbour, 3
    // + (6 - 3) = 6 gives 136 and 3 + (0 - 3) = 0 gives 130. The other empty cell shows its
    // terrain 1 as 111, without the three that the plain cell pictures add.
    const Case cases[] = {
        {1, 2, 2, 2, {136, 136, 136, 136, 136, 136, 136, 130}},  // the neighbour: saved 3, proposed 6 (or 0)
        {2, 2, 2, 2, {166, 166, 166, 166, 166, 166, 166, 100}},  // the cell itself: base to proposed
        {3, 3, 2, 2, {111, 111, 111, 111, 111, 111, 111, 111}},  // another empty cell: its terrain
        {1, 2, 6, 2, {100, 100, 100, 100, 100, 100, 100, 100}},  // a proposal off the grid: entry 0
    };
    for (const Case &c : cases) {
        int32_t out[8] = {};
        wmap_get_proposed_spirit_sprites(c.x, c.y, 7, c.px, c.py, out);
        EXPECT_EQ(c.sprites, lands_test::row(out)) << c.x << "," << c.y;
    }
    EXPECT_EQ((Row{3, 3, 3, 3, 3, 3, 3, 3}), levels_of(1));
    EXPECT_EQ(255, wmap_get_land_at_cell(2, 2));
}

TEST_F(Grid, LandLabelsPinTheirCodesWhereValueCodesOverlapLevelCodes) {
    WmapSaveBuilder().place(1, 1, 2).levels(1, {3, 3, 3, 3, 3, 3, 3, 0});
    load({});
    static int32_t comparison[64][8];
    const int32_t against[8] = {3, 1, 5, 0, 6, 3, 3, 6};
    // The row number is the land number, so this is what land 1 at (1, 2) is compared with.
    std::copy(std::begin(against), std::end(against), comparison[1]);
    struct Case {
        int32_t mode, x, y;
        std::vector<int32_t> codes;
        int32_t flags;
    };
    // The first eight codes are 10 plus the level. Eight pairs follow, one for each spirit: 17 for
    // a fall or 18 for a rise, then 13 plus the change, or 0, 0 for no change. Level 3 against 1
    // gives 17, 11; level 0 against 6 gives 18, 19. So 11 can mean level 1 or a fall of two, and
    // only its position tells which. Mode 1 keeps the sixteen places but leaves them zero.
    const Case cases[] = {
        {0, 1, 2, {13, 13, 13, 13, 13, 13, 13, 10, 0, 0, 17, 11, 18, 15, 17, 10, 18, 16, 0, 0, 0, 0, 18, 19}, 0x21},
        {1, 1, 2, {13, 13, 13, 13, 13, 13, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x21},
        {0, 2, 2, {}, 0x01},  // an empty cell
        {0, 6, 2, {}, 0x01},  // off the grid
    };
    for (const Case &c : cases) {
        int32_t out[24] = {};
        int32_t count = 0;
        // Starts with a bit already set, to show that the call adds 0x20 to the flags when it
        // appends a land and leaves them as they were when it appends nothing.
        int32_t flags = 0x01;
        wmap_append_land_spirit_labels(c.mode, c.x, c.y, 0x20, &count, &flags, out, comparison);
        EXPECT_EQ(c.codes, std::vector<int32_t>(out, out + count)) << c.mode << " " << c.x;
        EXPECT_EQ(c.flags, flags);
    }
}

TEST_F(Grid, PlacementLabelsCoverTheWindowAndThePlacedLand) {
    WmapSaveBuilder().place(1, 2, 1);
    kesh::test::wmap_install_land_tables(WmapLandTable().land(7, {4, 3, 3, 3, 3, 3, 3, 3}));
    WmapLayoutFile layout;
    layout.cell(3, 2, 0, {3, 0, 0, 0, 0, 0, 0, 0});
    load(layout);
    struct Case {
        int32_t selected, x, y;
        int32_t groups;
        std::vector<int32_t> codes;
    };
    std::vector<int32_t> centred = {13, 13, 13, 13, 13, 13, 13, 13, 18, 14};  // land 1, raised by one
    // Each cell's group is 24 codes long, 8 levels and 16 change codes, whether or not anything
    // changes. The placed land's group at the end has only the 16 change codes, which brings the
    // total to 24 + 24 + 16 = 64.
    centred.resize(24, 0);
    const std::vector<int32_t> terrain = {16, 13, 13, 13, 13, 13, 13, 13};  // (3, 2)
    centred.insert(centred.end(), terrain.begin(), terrain.end());
    centred.resize(48, 0);
    const std::vector<int32_t> own = {27, 23};  // base 4, proposed 4 + 3 / 2
    centred.insert(centred.end(), own.begin(), own.end());
    centred.resize(64, 0);
    // The selected number is the place of (x, y) in a window of three by three cells counted by
    // rows. With 4 the cell is in the middle, so land 1 above it is bit 1, the terrain on its
    // right is bit 5 and the placed land itself is bit 9: 0x222. With 8 the cell (0, 0) is the
    // last of the window and the other eight lie off the grid, leaving 0x200.
    const Case cases[] = {
        {4, 2, 2, 0x222, centred},
        {8, 0, 0, 0x200, std::vector<int32_t>(16, 0)},  // the window off the grid; no cleared neighbour, no change
    };
    for (const Case &c : cases) {
        int32_t out[kWmapPlacementLabelCodes] = {};
        int32_t groups = -1;
        const int32_t count = wmap_build_placement_labels(c.selected, c.x, c.y, &groups, out, 7);
        EXPECT_EQ(c.groups, groups) << c.selected;
        EXPECT_EQ(c.codes, std::vector<int32_t>(out, out + count)) << c.selected;
    }
}

TEST_F(Grid, WrappingAnIndexNeverLoops) {
    struct Case {
        int32_t value, minimum, maximum, wrapped;
    };
    // The span is maximum - minimum + 1: with 0..11, 30 - 24 = 6 and -25 + 36 = 11. A range whose
    // maximum lies below its minimum gives the minimum. The two extreme values would take very
    // long if the span were added or subtracted one step at a time.
    for (const Case c : {Case{5, 0, 11, 5}, Case{12, 0, 11, 0}, Case{-1, 0, 11, 11}, Case{30, 0, 11, 6},
                         Case{-25, 0, 11, 11}, Case{7, 5, 7, 7}, Case{8, 5, 7, 5}, Case{3, 5, 2, 5},
                         Case{INT32_MAX, 0, 11, 7}, Case{INT32_MIN, -3, -3, -3}}) {
        EXPECT_EQ(c.wrapped, wmap_wrap_index(c.value, c.minimum, c.maximum)) << c.value << " " << c.maximum;
    }
}

TEST_F(Grid, TheArtifactRingListsTheLatestFirstAndShedsItsFillers) {
    WmapSaveBuilder b;
    for (int i = 0; i < 11; ++i) {
        // 7 and 11 share no factor, so the eleven orders are all different and cover 1 to 11.
        b.own(10 + i, 1 + (i * 7) % 11);  // orders 1..11 out of order
    }
    b.place(21, 0, 0).own(21, 12);  // placed: not listed
    b.own(22, 0);                   // never obtained
    load({});
    EXPECT_EQ(11, wmap_build_artifact_list(0));
    std::vector<int32_t> listed(g_wmap_artifact_list, g_wmap_artifact_list + 23);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(11 - i, land(listed[size_t(i)]).artifact_order) << i;
    }
    // The list has 23 entries, so eleven artifacts leave twelve fillers of -1, at indices 11 to
    // 22.
    EXPECT_EQ(std::vector<int32_t>(12, -1), std::vector<int32_t>(listed.begin() + 11, listed.end()));
    EXPECT_EQ(22, g_wmap_artifact_list_end);
    EXPECT_EQ(11, g_wmap_artifact_list_head);
    EXPECT_EQ(22, g_wmap_artifact_list_tail);
    EXPECT_EQ(3, g_wmap_artifact_display_head);
    EXPECT_EQ(2, g_wmap_artifact_display_tail);
    EXPECT_EQ(-1, wmap_get_selected_artifact());

    int32_t visible[12] = {};
    // Each scroll drops one filler from the end, and eleven scrolls take the last index from 22 to
    // 11. That leaves the eleven artifacts and one filler, the twelve entries the visible ring
    // needs.
    for (int32_t end = 21; end >= 11; --end) {
        wmap_scroll_artifact_list(1, visible);
        EXPECT_EQ(end, g_wmap_artifact_list_end);
    }
    wmap_scroll_artifact_list(1, visible);
    EXPECT_EQ(11, g_wmap_artifact_list_end);  // 12 entries stay
    std::vector<int32_t> shown(visible, visible + 12);
    // Sorted so that the check covers which entries are shown and not where the ring begins: one
    // filler, then lands 10 to 20.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(-1, shown[0]);
    EXPECT_EQ(10, shown[1]);
    EXPECT_EQ(20, shown[11]);
}

TEST_F(Grid, ADayOfGrowthAgesPetsAndGrowsTheSlotCounters) {
    WmapSaveBuilder b;
    b.place(0, 1, 1).levels(0, {6, 0, 3, 3, 3, 3, 3, 3}).pet(0, true, 1).pet(1, false, 65534).pet(2, true, 0);
    load({});
    save().pets[3].hatch_counter = 40;  // no name: no pet
    FieldMenuSlotGroup *groups = save().menu_slots;
    const uint8_t start0[8] = {254, 1, 7, 7, 7, 7, 7, 7};
    std::copy(std::begin(start0), std::end(start0), groups[0].slots[0].counters);
    groups[1].slots[7].counters[0] = 2;
    groups[3].slots[5].counters[0] = 255;
    // A counter moves by its land's level minus 3, plus 1 for the day's spirit, and is kept to
    // 0..255: 254 + 3 stops at 255, 1 - 3 stops at 0, and spirit 3 at level 3 goes from 7 to 8.
    // Pets built with true count down and stop at 0; the one built with false counts up and stops
    // at 65535.
    wmap_update_travel_growth();  // day 0 -> 1: spirit 3 grows
    EXPECT_EQ(1, wmap_get_day());
    EXPECT_EQ(std::vector<uint8_t>({255, 0, 7, 8, 7, 7, 7, 7}),
              std::vector<uint8_t>(groups[0].slots[0].counters, groups[0].slots[0].counters + 8));
    EXPECT_EQ(0, groups[1].slots[7].counters[0]);  // land 32's levels 0 give -3, and +1
    // 0 - 3 + 1 is kept to 0 only after the sum; clamping between the two steps would give 1.
    EXPECT_EQ(0, groups[1].slots[7].counters[3]);
    EXPECT_EQ(255, groups[3].slots[5].counters[0]);
    EXPECT_EQ(1, groups[2].slots[2].counters[3]);
    EXPECT_EQ(0, save().pets[0].hatch_counter);
    EXPECT_EQ(65535, save().pets[1].hatch_counter);
    EXPECT_EQ(0, save().pets[2].hatch_counter);
    EXPECT_EQ(40, save().pets[3].hatch_counter);
    wmap_update_travel_growth();
    EXPECT_EQ(65535, save().pets[1].hatch_counter);
}

TEST_F(Grid, TheDayRunsRoundSixAndWaitsWhileABlockingEventIsPending) {
    WmapSaveBuilder();
    load({});
    std::vector<int32_t> days;
    for (int i = 0; i < 7; ++i) {
        wmap_update_travel_growth();
        days.push_back(wmap_get_day());
    }
    EXPECT_EQ(std::vector<int32_t>({1, 2, 3, 4, 5, 0, 1}), days);
    struct Case {
        int event;
        bool blocks;
    };
    // The numbers sit in pairs on the edges where the answer changes: 0 and 1, 8 and 9, 14 and 15,
    // 23 and 24.
    for (const Case c : {Case{0, true}, Case{9, true}, Case{14, true}, Case{24, true}, Case{27, true},
                         Case{28, true}, Case{1, false}, Case{8, false}, Case{15, false}, Case{23, false},
                         Case{33, false}}) {
        WmapSaveBuilder().day(2).events({c.event});
        wmap_update_travel_growth();
        EXPECT_EQ(c.blocks ? 2 : 3, wmap_get_day()) << c.event;
    }
}

TEST_F(Grid, QueriesReadTheSaveWithinItsTables) {
    for (int32_t i = 0; i < 64; ++i) {
        g_wmap_land_count_tiers[i] = i - 2;
    }
    g_wmap_land_count_tiers[63] = 4;
    struct TierCase {
        int placed;
        int32_t tier;
    };
    // The placed count is the index and is kept to the last entry, and the value read is kept to
    // 0..9: count 0 reads -2 and gives 0, 20 reads 18 and gives 9, and 200 reads entry 63 and
    // gives 4.
    for (const TierCase c : {TierCase{0, 0}, TierCase{5, 3}, TierCase{20, 9}, TierCase{200, 4}}) {
        WmapSaveBuilder().placed_count(c.placed);
        EXPECT_EQ(c.tier, wmap_get_land_count_tier()) << c.placed;
    }

    WmapLayoutFile layout;
    layout.land_count = 10;
    layout.starting_x = 4;
    layout.starting_y = 5;
    layout.cell(3, 3, 0x4);
    WmapSaveBuilder().place(1, 1, 1).place(2, 2, 1).hero_type(1);
    load(layout);
    EXPECT_EQ(8, wmap_get_remaining_land_count());
    int32_t x = -1, y = -1;
    EXPECT_EQ(1, wmap_get_starting_cell(&x, &y));
    EXPECT_EQ(4, x);
    EXPECT_EQ(5, y);

    WmapSaveBuilder().place(0, 1, 1).place(3, 2, 1).place(27, 3, 3).hero_type(0x85);
    g_current_land = 3;
    land(33).cell.byte = 0x11;  // land 33's recorded cell
    load(layout);
    EXPECT_EQ(10 - 3 + 1, wmap_get_remaining_land_count());
    // Hero type 0x85 comes back as 5, without its high bit. The cell is now that of current land
    // 3, (2, 1), and no longer the layout's starting cell (4, 5).
    EXPECT_EQ(5, wmap_get_starting_cell(&x, &y));
    EXPECT_EQ(2, x);
    EXPECT_EQ(1, y);
    struct CellCase {
        int x, y;
        int32_t other;
    };
    // Land 0 stands at (1, 1), yet the answer there is 0 because land 33's record names the same
    // cell. Land 3's cell counts as another land even though it is the current one.
    for (const CellCase c : {CellCase{1, 1, 0}, CellCase{2, 1, 1}, CellCase{4, 4, 0}, CellCase{6, 1, 0}}) {
        EXPECT_EQ(c.other, wmap_is_other_land_cell(c.x, c.y)) << c.x << "," << c.y;
    }
    EXPECT_EQ(1, wmap_is_land_cleared(3));
    EXPECT_EQ(0, wmap_is_land_cleared(64));
    WmapSaveBuilder().own(4, 1).events({22});
    EXPECT_EQ(1, wmap_is_artifact_unplaced(4));
    EXPECT_EQ(0, wmap_is_artifact_unplaced(5));
    EXPECT_EQ(1, wmap_has_persistent_land_event());
    EXPECT_EQ(0, wmap_has_growth_blocking_event());
}

}  // namespace
