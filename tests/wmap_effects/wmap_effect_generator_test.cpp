// The land effect generator: the committed entry points are what the data generates, a member's data names
// its entry points by the naming rule, and bad data is refused with its file and line, writing nothing.
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kesh::test::ProgramResult;
using kesh::test::TempDir;

fs::path source() { return kesh::test::source_dir(); }
fs::path members() { return source() / "game/src/overlays/wmap/effects/members.tsv"; }

std::vector<std::string> data_files() {
    std::vector<std::string> paths;
    for (const auto &entry : fs::directory_iterator(source() / "game/src/overlays/wmap/effects")) {
        if (entry.path().extension() == ".fx") {
            paths.push_back(entry.path().string());
        }
    }
    return paths;
}

ProgramResult run_generator(std::vector<std::string> args) {
    return kesh::test::run_program(KESH_PYTHON3, [&] {
        args.insert(args.begin(), (source() / "tools/wmapfx/wmapfx.py").string());
        return args;
    }());
}

std::string read(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WmapEffectGenerator, CommittedEntryPointsAreWhatTheDataGenerates) {
    std::vector<std::string> args = {"--check", (source() / "generated/effects").string(), members().string()};
    const auto fx = data_files();
    args.insert(args.end(), fx.begin(), fx.end());
    const ProgramResult r = run_generator(args);
    EXPECT_TRUE(r.exited && r.exit_status == 0)
        << r.err << "(regenerate with: tools/wmapfx/wmapfx.py --out generated/effects "
                    "game/src/overlays/wmap/effects/members.tsv game/src/overlays/wmap/effects/*.fx)";
}

constexpr const char *kMembers =
    "id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n"
    "90\twmap_test_effect_90\ttest_effect_90\tlinger\tclear\t6\t4,6\n";

constexpr const char *kGoodFx =
    "member wmap_test_effect_90\n"
    "step tint 0x102045 sound 28 128 start 2 wait 3\n"
    "step start 1 wait 1\n"
    "sequence 1 first_step\n"
    "phase sprite 130 4 1 0 128 128 0\n"
    "sequence 2\n"
    "phase falling 16\n"
    "phase falling 64 0\n";

TEST(WmapEffectGenerator, AMemberGetsOneEntryPointPerTableEntryByTheNamingRule) {
    TempDir dir;
    kesh::test::write_file(dir / "members.tsv", std::string_view(kMembers));
    kesh::test::write_file(dir / "m.fx", std::string_view(kGoodFx));
    const ProgramResult r =
        run_generator({"--out", (dir / "out").string(), (dir / "members.tsv").string(), (dir / "m.fx").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string header = read(dir / "out" / "wmap_effect_entry_points.h");
    const std::string code = read(dir / "out" / "wmap_effect_members.cpp");
    for (const char *name :
         {"wmap_test_effect_90_run(", "wmap_test_effect_90_reset(", "wmap_test_effect_90_step_05(",
          "wmap_test_effect_90_wait_06(", "wmap_test_effect_90_end(", "wmap_test_effect_90_run_timeline(",
          "wmap_test_effect_90_timeline_reset(", "wmap_test_effect_90_timeline_step_03(",
          "wmap_test_effect_90_timeline_wait_04(", "wmap_test_effect_90_timeline_finish(",
          "wmap_test_effect_90_run_sequence_2(", "wmap_test_effect_90_sequence_2_step_04(",
          "wmap_test_effect_90_sequence_2_end("}) {
        EXPECT_NE(std::string::npos, header.find(name)) << name;
        EXPECT_NE(std::string::npos, code.find(name)) << name;
    }
    EXPECT_EQ(std::string::npos, header.find("wmap_test_effect_90_sequence_1_step_03(")) << header;
    EXPECT_NE(std::string::npos, code.find("\"test effect 90 sequence 1\", wmap_test_effect_90_run_sequence_1, "
                                           "g_wmap_test_effect_90_sequence_1_steps, 4, "
                                           "&g_wmap_test_effect_90_sequence_1_step, "
                                           "&g_wmap_test_effect_90_sequence_1_timer, true"))
        << code;
}

TEST(WmapEffectGenerator, BadDataIsRefusedWithItsLineAndNothingWritten) {
    struct Case {
        const char *members;
        const char *fx;
        const char *error;
    };
    const std::string good = kMembers;
    const Case cases[] = {
        {"90\twmap_test_effect_90\tx\tsideways\tclear\t6\t4\n", "", "members.tsv:1: top level 'sideways'"},
        {"90\twmap_test_effect_90\tx\tcommon\tclear\t5\t4\n", "", "members.tsv:1: a machine of 5 entries"},
        {kMembers, "step tint 1 wait 3\n", "m.fx:1: the file starts with 'member PREFIX'"},
        {kMembers, "member wmap_test_effect_91\n", "m.fx:1: 'member PREFIX' names a member"},
        {kMembers, "member wmap_test_effect_90\nstep glow 1 wait 3\n", "m.fx:2: 'glow' is none of"},
        {kMembers, "member wmap_test_effect_90\nstep start 3 wait 3\n", "m.fx:2: wmap_test_effect_90 has no sequence 3"},
        {kMembers, "member wmap_test_effect_90\nstep sound 28 wait 3\n", "m.fx:2: sound takes 2 value(s)"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 wait 0\n", "m.fx:2: a wait lasts at least 1 frame"},
        {kMembers, "member wmap_test_effect_90\nphase sprite 3\n", "m.fx:2: a phase is"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 wait 3\n", "has 1 timeline steps; its timeline of 6"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        kesh::test::write_file(dir / "members.tsv", std::string_view(c.members));
        kesh::test::write_file(dir / "m.fx", std::string_view(c.fx));
        std::vector<std::string> args = {"--out", (dir / "out").string(), (dir / "members.tsv").string()};
        if (*c.fx != '\0') {
            args.push_back((dir / "m.fx").string());
        }
        const ProgramResult r = run_generator(args);
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out")) << c.error;
    }
}

}  // namespace
