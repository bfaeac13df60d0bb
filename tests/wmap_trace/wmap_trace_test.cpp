// wmap-trace on the synthetic disc: a visit prints one line a map frame, the same text on every run, and
// a held soft-reset chord from the pad file ends it with result 2; a built land effect plays alone.
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using kesh::test::built_program;
using kesh::test::run_program;

namespace {

TEST(WmapTrace, TwoRunsPrintTheSameLineAFrame) {
    const auto first = run_program(built_program("wmap-trace"), {"--frames", "300"});
    const auto second = run_program(built_program("wmap-trace"), {"--frames", "300"});
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // 300 map frames and the 9 of the direct exit, then the result.
    EXPECT_EQ(309, std::count(first.out.begin(), first.out.end(), '\n') - 1);
    EXPECT_NE(std::string::npos, first.out.find("frame 1 blanks 2 "));
    EXPECT_NE(std::string::npos, first.out.find("\nresult 0\n"));
}

TEST(WmapTrace, PadWordsDriveTheVisit) {
    kesh::test::TempDir dir;
    const auto pads = dir.path() / "pads.txt";
    std::ofstream(pads) << "0\n0\n090F\n";  // the soft-reset chord from the third frame on
    const auto run = run_program(built_program("wmap-trace"), {"--pads", pads.string()});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("frame 2 "));
    EXPECT_EQ(std::string::npos, run.out.find("frame 3 "));
    EXPECT_NE(std::string::npos, run.out.find("\nresult 2\n"));

    std::ofstream(pads) << "zz\n";
    const auto bad = run_program(built_program("wmap-trace"), {"--pads", pads.string()});
    EXPECT_EQ(1, bad.exit_status);
    EXPECT_NE(std::string::npos, bad.err.find("line 1: expected a 16-bit hexadecimal word"));
}

TEST(WmapTrace, ABuiltEffectPlaysOnTheFixtureCellUntilItsLastMachineEnds) {
    const auto first = run_program(built_program("wmap-trace"), {"--effect", "02"});
    const auto second = run_program(built_program("wmap-trace"), {"--effect", "02"});
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(0u, first.out.find("frame 1 blanks 0 "));
    const size_t last = first.out.rfind("\neffect wmap_land_effect_02 frames ");
    ASSERT_NE(std::string::npos, last) << first.out.substr(first.out.size() - std::min<size_t>(first.out.size(), 200));
    const int frames = std::stoi(first.out.substr(last + 35));
    EXPECT_EQ(frames, std::count(first.out.begin(), first.out.end(), '\n') - 1);
    EXPECT_NE(std::string::npos, first.out.find(" cell 0x102\n", last));
    EXPECT_NE(std::string::npos, first.out.find(" sound play_effect_data 0 128 127\n")) << "the timeline plays its sound";

    const auto unknown = run_program(built_program("wmap-trace"), {"--effect", "06"});
    EXPECT_EQ(2, unknown.exit_status);
    EXPECT_NE(std::string::npos, unknown.err.find("no built effect 06; built: ")) << unknown.err;
    EXPECT_NE(std::string::npos, unknown.err.find("wmap_land_effect_02")) << unknown.err;
}

}  // namespace
