// field-scene-dump on a synthetic disc folder: scene 0 with its map printed, and a broken map named.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// A test fills the temporary folder with scene and map files through `disc_`, runs the built
// program on it as a process of its own, and then checks its printed text and exit status. Writes
// to `disc_` have to come before the run, because the program reads nothing else from the test.
class SceneDump : public ::testing::Test {
protected:
    // With `frame` set, the bare `--frame` goes ahead of the folder; a frame number needs
    // `dump_with("--frame=30", ...)` instead.
    ProgramResult dump(const std::string &scene, bool frame = false) {
        if (frame) return run_program(built_program("field-scene-dump"), {"--frame", folder_.str(), scene});
        return run_program(built_program("field-scene-dump"), {folder_.str(), scene});
    }
    // The option travels as one argument in front of the folder, so its value has to be joined to
    // it with an equals sign.
    ProgramResult dump_with(const std::string &option, const std::string &scene) {
        return run_program(built_program("field-scene-dump"), {option, folder_.str(), scene});
    }
    TempDir folder_;
    // Initialised from `folder_`, so it has to stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    SyntheticDisc disc_{folder_.path()};
};

TEST_F(SceneDump, PrintsTheSceneFileTheMapRecordsAndTheGraph) {
    SceneFile scene;
    scene.layout.push_back({.position = 4, .source = 0});
    disc_.whole(1548, scene.bytes());
    MapDescription map;
    MapDescription::Object object;
    MapDescription::Part part;
    part.def.cols = 2;
    // Two tiles for the two columns, the first left at its defaults. The expected part line reads
    // tiles=2 but records=1, so the two counts are separate things.
    part.tiles = {{}, {0x00, 0, 0, 0}};
    object.parts.push_back(part);
    map.objects.push_back(object);
    map.nodes.push_back({.obj_index = 0});
    disc_.whole(180, map.file());
    const ProgramResult r = dump("0");
    // A hard stop: the exit status is worth comparing only when the process really exited.
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // Each string is searched for on its own, so their order is not checked. The part line is cut
    // off at `code=`, which leaves its value open. The node was given no runs, and its ranges are
    // expected as 32767..0: a low end above the high end, meaning empty.
    for (const char *line : {"  layout 0 control=0x80000000 position=0x00000004 source=0 events=0x0000\n", "map 0\n",
                             "  records=7 arena_bytes=272\n",
                             "  map_object 0 image_size=0 pixel_count=0 background=0,0,0,0 width=320 depth=240\n",
                             "graph objects=1 nodes=1 markers=0 seqs=0 movie_tables=no\n",
                             "    part 0 kind=0 visible=1 tiles=2 records=1 tpage=0xE1000415 code=",
                             "  node 0 active=1 x=32767..0 rows=32767..0 owner=object\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

TEST_F(SceneDump, FramePrintsTheDrawnPrimitivesInDrawingOrder) {
    SceneFile scene;
    scene.layout.push_back({.position = 4, .source = 0});
    disc_.whole(1548, scene.bytes());
    MapDescription map;
    MapDescription::Object object;
    object.def.flags = 1;
    MapDescription::Part part;
    part.def.flags = 1;
    part.def.cols = 2;
    part.def.rows = 1;
    part.tiles = {{0x80, 0x05, 0x21, 0}, {0x80, 0x05, 0x22, 0}};
    object.parts.push_back(part);
    map.objects.push_back(object);
    disc_.whole(180, map.file());
    const ProgramResult r = dump("0", true);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // Both tiles on the map's bottom row, one run at depth 0 behind a draw mode.
    EXPECT_NE(r.out.find("prim entry=16 kind=mode tpage="), std::string::npos) << r.out;
    // A PlayStation sprite packet has no texture page field; the draw mode ahead of it sets the
    // page. That fits the 0x0000 expected here. The second tile follows 16 pixels to the right on
    // the same row.
    EXPECT_NE(r.out.find("prim entry=16 kind=sprite x=0 y=208 tpage=0x0000 clut="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("prim entry=16 kind=sprite x=16 y=208 "), std::string::npos) << r.out;
}

// Sorted because `std::set_difference` requires sorted input. The printed order is lost, but
// repeated lines are kept.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of `a` that `b` lacks.
std::vector<std::string> lines_not_in(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    // Both inputs must come from `lines_of`. Repeats count: a line that `a` has three times and
    // `b` once comes out twice. The result stays sorted, and the animation test relies on that
    // when it picks lines by index.
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The same disc is dumped at frames 0 and 30 and the two outputs are compared as sorted lists of
// lines, so a change in anything that was not animated turns up as an extra line and breaks the
// counts.
TEST_F(SceneDump, AnimationsChangeTheirTilesAndColourRowsAndNothingElse) {
    SceneFile scene;
    scene.layout.push_back({.position = 4, .source = 0});
    disc_.whole(1548, scene.bytes());
    MapDescription map;
    MapDescription::Object object;
    MapDescription::Part animated;
    animated.def.cols = 2;
    animated.tiles = {{0x80, 0x05, 0x21, 0}, {0x80, 0x05, 0x22, 0}};
    // A copy with the same tiles but no animation. Moving it by 64 keeps its sprites away from x=0
    // and x=16, so the check on the vanished lines can tell the two parts apart.
    MapDescription::Part still = animated;
    still.def.position = {64, 0, 0};
    object.parts = {animated, still};
    map.objects.push_back(object);
    // Gives 32 different values, 0, 97, 194 up to 3007, so turning the colours by one really
    // changes the row.
    for (uint16_t i = 0; i < 32; ++i) map.image.push_back(static_cast<uint16_t>(i * 97));
    map.pixel_count = 32;
    // The first part's tiles take another colour table from frame 30 on; the slot's colours of slot 0 turn
    // by one every 29 frames.
    MapDescription::Anim tiles;
    // With a duration of 30, frame 30 is the first to show the second step: 30 / 30 = 1, while
    // frame 29 would still give 0.
    tiles.def = {.span_count = 2, .duration = 30, .kind_flags = 0x80 | 0x20 | 0x10, .last_frame = 1, .frame_count = 2,
                 .kind_data = {0, 0, 2, 1}};
    tiles.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    // Two frames of two tiles each, one after the other. Only the first byte differs between them,
    // 0x80 against 0x83.
    tiles.frames = {{0x80, 0x05, 0x21, 0}, {0x80, 0x05, 0x22, 0}, {0x83, 0x05, 0x21, 0}, {0x83, 0x05, 0x22, 0}};
    MapDescription::Anim colours;
    // At frame 30 this one has also stepped exactly once, 30 / 29 = 1. Its four entries match the
    // w=4 h=1 of the upload expected below.
    colours.def = {.span_count = 4, .duration = 29, .kind_flags = 2 | 0x80 | 0x20 | 0x10, .last_frame = 3,
                   .kind_data = {0, 0, 0, 0}, .grid = 1};
    map.anims[0] = {tiles};
    map.anims[1] = {colours};
    disc_.whole(180, map.file());
    const ProgramResult first = dump_with("--frame=0", "0");
    const ProgramResult later = dump_with("--frame=30", "0");
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.err;
    ASSERT_TRUE(later.exited && later.exit_status == 0) << later.err;
    const std::vector<std::string> a = lines_of(first.out), b = lines_of(later.out);
    const std::vector<std::string> gone = lines_not_in(a, b), added = lines_not_in(b, a);
    // The animated part's two sprites with their new colour table, and the colour row's upload.
    ASSERT_EQ(gone.size(), 2u) << first.out << later.out;
    // Asserted rather than expected, since the lines below index both lists. There is one more
    // line added than gone because the upload has no counterpart at frame 0.
    ASSERT_EQ(added.size(), 3u) << first.out << later.out;
    for (const std::string &line : gone) {
        EXPECT_TRUE(line.find("kind=sprite x=0 ") != std::string::npos || line.find("kind=sprite x=16 ") != std::string::npos)
            << line;
    }
    // The upload is last because `upload` sorts after `prim`. Searching with `rfind` from position
    // 0 tests for a prefix; the sum is left open.
    EXPECT_EQ(added[2].rfind("upload x=0 y=472 w=4 h=1 sum=", 0), 0u) << added[2];
    // x=0 sorts before x=16 in both lists, so index 0 is the same sprite before and after. The
    // text ahead of `clut=` must match, and as the whole lines differ, the change lies from
    // `clut=` on.
    EXPECT_EQ(added[0].substr(0, added[0].find("clut=")), gone[0].substr(0, gone[0].find("clut=")));
    EXPECT_NE(added[0], gone[0]);
}

TEST_F(SceneDump, PrintsEachNodesSpansAndEveryLevelsTileBits) {
    SceneFile scene;
    disc_.whole(1548, scene.bytes());
    MapDescription map;
    map.points = {{0, 0}, {10, 0}, {10, 1}, {0, 1}};
    // The shift binds tighter than the bitwise or, so the flags are 0x10080. The run's 4 matches
    // the four corner points above, and height 8 comes back as the height of level 0.
    map.nodes.push_back({.flags = 0x80 | 1 << 16, .height0 = 8, .runs = {{4, 0}}});
    disc_.whole(180, map.file());
    const ProgramResult r = dump("0");
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // The 84 columns need three 32-bit words. 00000003 sets bits 0 and 1, and 000C0000 in the
    // third word sets bits 18 and 19, which are columns 82 and 83: two columns at either edge.
    for (const char *line : {"    row 0 0..10/7F,7F\n    row 1 0..10/7F,7F\n", "  grid levels=1 tile_size=4 cols=84 rows=34\n",
                             "    level 0 height=8\n", "      tile_row 0 solid 00000003 00000000 000C0000 touch 00000003 00000000 000C0000\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

TEST_F(SceneDump, PrintsDilatedPlanesAndARoute) {
    SceneFile scene;
    disc_.whole(1548, scene.bytes());
    MapDescription map;
    map.points = {{0, 0}, {10, 0}, {10, 1}, {0, 1}};
    map.nodes.push_back({.flags = 0x80 | 1 << 16, .height0 = 8, .runs = {{4, 0}}});
    disc_.whole(180, map.file());
    const ProgramResult planes = dump_with("--planes=9x6", "0");
    ASSERT_TRUE(planes.exited) << planes.err;
    EXPECT_EQ(planes.exit_status, 0) << planes.err;
    // The top two rows are blocked whatever the map holds; the first free anchor is column 2 of row 2.
    const std::string blocked(84, '#');
    for (const std::string &line : {"planes footprint=9x6 cols=84 rows=34\n  plane 0 height=8\n    " + blocked + "\n    " + blocked +
                                        "\n    ##.",
                                    "\n    " + blocked + "\n    " + blocked + "\n"}) {
        EXPECT_NE(planes.out.find(line), std::string::npos) << line << "\n" << planes.out;
    }
    // Nothing stands between the two positions, so the route is a single point, the goal itself.
    const ProgramResult route = dump_with("--route=9x6,20,20,200,100", "0");
    EXPECT_EQ(route.exit_status, 0) << route.err;
    EXPECT_NE(route.out.find("route from=20,20 to=200,100 footprint=9x6 result=1\n  point 0 x=200 z=100\n"), std::string::npos)
        << route.out;
    // In turn: no height, a zero width, three coordinates instead of four, text left over after
    // the last number, and an unknown option. Status 2 stands for a refused command line, as
    // against 3 for data the field code stops on.
    for (const char *bad : {"--planes=9", "--planes=0x6", "--route=9x6,1,2,3", "--route=9x6,1,2,3,4x", "--what"}) {
        EXPECT_EQ(dump_with(bad, "0").exit_status, 2) << bad;
    }
}

TEST_F(SceneDump, ABrokenMapEndsWithTheFieldsReason) {
    disc_.whole(1548, SceneFile{}.bytes());
    MapFileWriter w;
    w.objects = w.list({w.next_address() + 64});  // a map object past the records
    disc_.whole(180, w.file());
    const ProgramResult r = dump("0");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(r.err.find("FIELD stopped: a map object outside the records"), std::string::npos) << r.err;
    // A scene that is not a number is refused like a bad option, with 2, even though the map on
    // the disc is still the broken one.
    EXPECT_EQ(dump("x").exit_status, 2);
}

}  // namespace
}  // namespace kesh::test
