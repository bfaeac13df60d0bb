// The timeline extractor: a design text's timeline tables, with and without a frame column, become draft
// data files and expected frames; the committed frames of every built member are what the extractor derives.
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kesh::test::ProgramResult;
using kesh::test::read_text;
using kesh::test::TempDir;

// The root of the source tree, under which the last test finds the committed members table, data
// files and frames.
fs::path source() { return kesh::test::source_dir(); }

// Runs the extractor as a separate Python process, so the tests judge it by its exit status, its
// error text and the files it leaves.
ProgramResult run_extract(std::vector<std::string> args) {
    return kesh::test::run_python_tool(KESH_PYTHON3, "tools/wmapfx/extract.py", std::move(args));
}

// Three timelines in the three table shapes: frame column last, frame column second, no frame column.
constexpr const char *kDesign = R"(# 1: Land effect 90

Machines (prefix `wmap_test_effect_90`): a top level and a timeline.

| entry | does | then waits | frame |
|---|---|---|---|
| 1 | `g_wmap_event_active` := 1; map tint 0x102030 (a blue wash); backdrop target level 4; sound 7, pan 64; starts sequence 2, then sequence 1 | 3 | 1 |
| 3 | starts sequences 3 and 4, in that order; rings a bell | 5 | FRAME |
| 5 | finish (common form) | - | 11 |

# 2: Land effect 91

| step | frame | what it does | wait |
|---|---|---|---|
| 1 | 1 | `g_wmap_sequence_busy` = 1; `g_wmap_placement_overlay_hidden` = 1 (an aside; with a semicolon); `g_wmap_backdrop_target_level` = 2; sound 9 at pan 128 | 2 |
| 3 | 4 | start sequence 1; `g_wmap_transition_mesh_hidden` = 1; the focused cell's `land_id` := `g_wmap_selected_artifact` with bit 0x100 (as the common finish does) | 1 |
| finish | 6 | busy flag = 0; advance past the table | |

Timeline of land event 92_a:

| entry | does | then waits |
|---|---|---|
| 1 | map tint 0x000000; `wmap_play_sound` (sound_index 54, pan 128) | 9 |
| 3 | starts sequences 2, 1 and 3, in this order; `g_wmap_land_display_limit` = 0 and `g_wmap_forced_animated_land_id` := -1 (no land); `land_id` of the focused cell := 0x121 (a land of its own); `kesh_sound_fade_all_effects_volume` (ticks 60, volume 0; every sound) | 1 |
| 5 | finish: clears the busy flag only | - |

| step | effect |
|---|---|
| 1 | a table without waits is no timeline |
)";

// The three members differ in top level form, and the `top_end` line of their frames follows it:
// here `common` ends one frame after `end` (12 gives 13), `linger` seven after (7 gives 14), and
// `nobusy` gives 2.
constexpr const char *kMembers =
    "id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n"
    "90\twmap_test_effect_90\tx\tcommon\trecord\t6\t4,4,4,4\n"
    "91\twmap_land_effect_91\tx\tlinger\tclear\t6\t4\n"
    "92\twmap_land_event_92_a\tx\tnobusy\tclear\t6\t4,4,4\n";

// Fills the frame cell of entry 3 of the first timeline. The 5 in the replace call is the length
// of the word FRAME, not a frame. The word must stay in the text, since a failed find would make
// replace throw.
std::string design(const char *frame) {
    std::string text = kDesign;
    text.replace(text.find("FRAME"), 5, frame);
    return text;
}

// With "5" in the open cell the table agrees with its waits: a step lasts its wait plus one frame,
// so entry 3 falls on 1 + 3 + 1 = 5 and the finish on 5 + 5 + 1 = 11.
TEST(WmapEffectExtract, TimelinesOfEveryTableShapeBecomeDraftsAndFrames) {
    TempDir dir;
    kesh::test::write_file(dir / "design.md", std::string_view(design("5")));
    kesh::test::write_file(dir / "members.tsv", std::string_view(kMembers));
    // Without `--only` each timeline in the text is extracted. The two output directories do not
    // exist yet, so the tool has to create them.
    const ProgramResult r = run_extract({(dir / "design.md").string(), "--members", (dir / "members.tsv").string(),
                                         "--drafts", (dir / "drafts").string(), "--frames", (dir / "frames").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    // A contradiction between waits and frames is reported on this stream with exit status 0, so
    // the status alone would not show that the tables were read as consistent.
    EXPECT_EQ("", r.err);
    struct Case {
        const char *file;
        const char *text;
    };
    // The drafts keep the order in which a row starts its sequences, drop asides in brackets, turn
    // wording with no matching action into a `# review` line, and keep the finish row as a
    // comment. In the frames, `cell` is bit 0x100 with the member's id (90 is 0x5a, giving 0x15a)
    // unless a row sets a land of its own, as 0x121 does. `recorded` is the frame of the step that
    // sets the cell; member 90 has no such step and no such line.
    const Case cases[] = {
        {"drafts/wmap_test_effect_90.fx",
         "member wmap_test_effect_90\n"
         "step event_active 1 tint 0x102030 backdrop 4 sound 7 64 start 2 start 1 wait 3\n"
         "# review: entry 3: rings a bell\n"
         "step start 3 start 4 wait 5\n"
         "# finish: finish (common form)\n"},
        {"drafts/wmap_land_effect_91.fx",
         "member wmap_land_effect_91\n"
         "step busy 1 overlay_hidden 1 backdrop 2 sound 9 128 wait 2\n"
         "step start 1 mesh_hidden 1 record_land wait 1\n"
         "# finish: busy flag = 0; advance past the table\n"},
        {"drafts/wmap_land_event_92_a.fx",
         "member wmap_land_event_92_a\n"
         "step tint 0x000000 sound 54 128 wait 9\n"
         "step start 2 start 1 start 3 display_limit 0 forced_land -1 cell 0x121 fade_sounds 60 0 wait 1\n"
         "# finish: finish: clears the busy flag only\n"},
        {"frames/wmap_test_effect_90.frames",
         "# wmap_test_effect_90: frame 1 is the timeline's first step.\n"
         "step 1 1\nstep 3 5\nfinish 11\nend 12\ncell 0x15a\ntop_end 13\n"},
        {"frames/wmap_land_effect_91.frames",
         "# wmap_land_effect_91: frame 1 is the timeline's first step.\n"
         "step 1 1\nstep 3 4\nfinish 6\nend 7\ncell 0x15b\nrecorded 4\ntop_end 14\n"},
        // Without a frame column the frames follow from the waits.
        {"frames/wmap_land_event_92_a.frames",
         "# wmap_land_event_92_a: frame 1 is the timeline's first step.\n"
         "step 1 1\nstep 3 11\nfinish 13\nend 14\ncell 0x121\nrecorded 11\ntop_end 2\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.text, read_text(dir / c.file)) << c.file;
    }
    // Three drafts and three frames files, and nothing else: the closing table without waits must
    // leave no file. The empty braces become a default iterator, which is the end of a directory
    // walk.
    EXPECT_EQ(6, std::distance(fs::recursive_directory_iterator(dir / "drafts"), {}) +
                     std::distance(fs::recursive_directory_iterator(dir / "frames"), {}));
}

// The waits put entry 3 on frame 5, while the cell now says 6.
TEST(WmapEffectExtract, AFrameColumnThatTheWaitsContradictIsReportedAndTaken) {
    TempDir dir;
    kesh::test::write_file(dir / "design.md", std::string_view(design("6")));
    // No members table is passed, so the top level's form is unknown and the expected frames below
    // have no `top_end` line.
    const ProgramResult r = run_extract(
        {(dir / "design.md").string(), "--only", "wmap_test_effect_90", "--frames", (dir / "frames").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("wmap_test_effect_90 entry 3: the waits give frame 5, the table 6"))
        << r.err;
    // The table's frames win throughout: the finish stays on 11, though counting on from frame 6
    // would give 6 + 5 + 1 = 12.
    EXPECT_EQ("# wmap_test_effect_90: frame 1 is the timeline's first step.\n"
              "step 1 1\nstep 3 6\nfinish 11\nend 12\ncell 0x15a\n",
              read_text(dir / "frames/wmap_test_effect_90.frames"));
}

TEST(WmapEffectExtract, AMemberTheTextLacksIsAnError) {
    TempDir dir;
    kesh::test::write_file(dir / "design.md", std::string_view(design("5")));
    const ProgramResult r = run_extract(
        {(dir / "design.md").string(), "--only", "wmap_land_effect_93", "--frames", (dir / "frames").string()});
    EXPECT_TRUE(r.exited && r.exit_status == 1);
    EXPECT_NE(std::string::npos, r.err.find("no timeline found for wmap_land_effect_93")) << r.err;
    // The output directory must not even be created when the named member is not found.
    EXPECT_FALSE(fs::exists(dir / "frames"));
}

// The design text stays outside the repository: this part runs where KESH_EFFECT_DESIGN names it.
TEST(WmapEffectExtract, CommittedFramesOfBuiltMembersAreWhatTheDesignGives) {
    const char *text = std::getenv("KESH_EFFECT_DESIGN");
    // An empty variable counts as unset. The skip macro returns from the test, so nothing below
    // runs without a text.
    if (text == nullptr || *text == '\0') {
        GTEST_SKIP() << "KESH_EFFECT_DESIGN names no design text";
    }
    const fs::path committed = source() / "tests/wmap_effects/data/frames";
    std::vector<std::string> args = {text, "--members",
                                     (source() / "game/src/overlays/wmap/effects/members.tsv").string()};
    std::vector<std::string> prefixes;
    // Only members with both a data file and a committed frames file are compared. The walk's
    // order is unspecified, which does no harm because the results are matched by name.
    for (const auto &entry : fs::directory_iterator(source() / "game/src/overlays/wmap/effects")) {
        const std::string prefix = entry.path().stem().string();
        // A frames file written by hand is one the design's table does not give.
        if (entry.path().extension() == ".fx" && fs::exists(committed / (prefix + ".frames")) &&
            read_text(committed / (prefix + ".frames")).find("# Written by hand") == std::string::npos) {
            prefixes.push_back(prefix);
            // `--only` is repeated, once for each member to extract.
            args.insert(args.end(), {"--only", prefix});
        }
    }
    // An empty list would pass no `--only` and leave the comparison loop with nothing to check, so
    // the test would pass without testing anything.
    ASSERT_FALSE(prefixes.empty());
    TempDir dir;
    args.insert(args.end(), {"--frames", dir.str()});
    const ProgramResult r = run_extract(args);
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    // Each pair is compared as whole text, with the freshly extracted frames on the left and the
    // committed ones on the right.
    for (const std::string &prefix : prefixes) {
        EXPECT_EQ(read_text(dir / (prefix + ".frames")), read_text(committed / (prefix + ".frames"))) << prefix;
    }
}

}  // namespace
