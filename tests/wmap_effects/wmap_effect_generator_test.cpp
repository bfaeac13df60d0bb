// The land effect generator: the committed entry points are what the data generates, a member's data names
// its entry points by the naming rule, and bad data is refused with its file and line, writing nothing.
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kesh::test::ProgramResult;
using kesh::test::read_text;
using kesh::test::TempDir;

// The committed inputs and outputs are reached from this root; the tests with made-up members
// write to a temporary directory instead.
fs::path source() { return kesh::test::source_dir(); }
fs::path members() { return source() / "game/src/overlays/wmap/effects/members.tsv"; }
// The description that binds the unit's globals and names its function map; passing it with
// `--unit` makes the generator hold the members against it.
fs::path unit_description() { return source() / "generated/units/desc/wmap.unit"; }

// The paths come in the order of the directory walk, which is unspecified, whereas the shell sorts
// the `*.fx` of the regenerate command. The committed files can match in both cases only if the
// output does not depend on the order of the arguments.
std::vector<std::string> data_files() {
    std::vector<std::string> paths;
    for (const auto &entry : fs::directory_iterator(source() / "game/src/overlays/wmap/effects")) {
        if (entry.path().extension() == ".fx") {
            paths.push_back(entry.path().string());
        }
    }
    return paths;
}

// Runs the generator as a separate Python process; refusals are seen through its exit status and
// error text.
ProgramResult run_generator(std::vector<std::string> args) {
    return kesh::test::run_python_tool(KESH_PYTHON3, "tools/wmapfx/wmapfx.py", std::move(args));
}

// A data file that plays every machine of a member of this shape: its timeline's steps, then the phases of
// its sub-sequences from `first` on (2 where its sequence 1 is its top level).
std::string data_for(const std::string &prefix, int timeline, const std::vector<int> &sequences, size_t first = 1) {
    std::string fx = "member " + prefix + "\n";
    // A timeline has a reset entry, a step and a wait entry for each step, and a finish, so 6
    // entries need 6 / 2 - 1 = 2 steps and 4 entries need 1. Any other number of steps is refused
    // by the generator.
    for (int i = 0; i < timeline / 2 - 1; ++i) {
        fx += "step busy 1 wait 1\n";
    }
    // Sequences are numbered from 1 and the vector from 0, hence the `k - 1` below. With `first`
    // at 2 and a single sequence the loop does not run at all, and the data holds only timeline
    // steps.
    for (size_t k = first; k <= sequences.size(); ++k) {
        fx += "sequence " + std::to_string(k) + "\n";
        // The same count holds for a sequence: 4 entries play one phase and 6 entries play two.
        for (int i = 0; i < sequences[k - 1] / 2 - 1; ++i) {
            fx += "phase falling 16\n";
        }
    }
    return fx;
}

// `--check` names the directory of committed files to compare with, where the other tests use
// `--out` to write. A change to the data, the members table or the generator without regenerating
// fails here.
TEST(WmapEffectGenerator, CommittedEntryPointsAreWhatTheDataGenerates) {
    std::vector<std::string> args = {"--check", (source() / "generated/effects").string(), "--unit",
                                     unit_description().string(), members().string()};
    const auto fx = data_files();
    args.insert(args.end(), fx.begin(), fx.end());
    const ProgramResult r = run_generator(args);
    EXPECT_TRUE(r.exited && r.exit_status == 0)
        << r.err << "(regenerate with: tools/wmapfx/wmapfx.py --out generated/effects --unit "
                    "generated/units/desc/wmap.unit game/src/overlays/wmap/effects/members.tsv "
                    "game/src/overlays/wmap/effects/*.fx)";
}

constexpr const char *kMembers =
    "id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n"
    "90\twmap_test_effect_90\ttest_effect_90\tlinger\tclear\t6\t4,6\n";

// The `top end` line stands before the `top timeline` line on purpose of the ordering check below:
// the generated table puts the actions in the order they run, whatever their order here.
constexpr const char *kGoodFx =
    "member wmap_test_effect_90\n"
    "top end models_use_effect_camera 0\n"
    "top timeline copy_focus 1\n"
    "step tint 0x102045 sound 28 128 start 2 backdrop_pair 1 10 20 30 wait 3\n"
    "step start 1 mesh_hidden 1 record_land busy 1 wait 1\n"
    "sequence 1 first_step\n"
    "phase sprite 130 4 1 0 128 128 0 0xFFFFFFFF\n"
    "sequence 2\n"
    "phase falling 16\n"
    "phase falling 64 0\n"
    "end settle 7\n";

// The names show the plain rule. Entry 0 is the reset, and the last entry is the end, or the
// finish for a timeline. A timeline's inner entries alternate between step and wait, while a
// sequence's are all steps, so entry 4 is `timeline_wait_04` in one and `sequence_2_step_04` in
// the other.
TEST(WmapEffectGenerator, AMemberGetsOneEntryPointPerTableEntryByTheNamingRule) {
    TempDir dir;
    kesh::test::write_file(dir / "members.tsv", std::string_view(kMembers));
    kesh::test::write_file(dir / "m.fx", std::string_view(kGoodFx));
    const ProgramResult r =
        run_generator({"--out", (dir / "out").string(), (dir / "members.tsv").string(), (dir / "m.fx").string()});
    // The files read next exist only after a successful run, so a failure stops the test here and
    // shows the generator's own message.
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string header = read_text(dir / "out" / "wmap_effect_entry_points.h");
    const std::string code = read_text(dir / "out" / "wmap_effect_members.cpp");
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
    // Sequence 1 has 4 entries, so its entry 3 is the last and takes the end name; a step name for
    // it would mean the length was misread.
    EXPECT_EQ(std::string::npos, header.find("wmap_test_effect_90_sequence_1_step_03(")) << header;
    // A machine's row ties together its label, run function, step table, length, step counter and
    // timer. The closing `true` comes from `first_step` in the data; sequence 2 lacks that word
    // and gets `false` below.
    EXPECT_NE(std::string::npos, code.find("\"test effect 90 sequence 1\", wmap_test_effect_90_run_sequence_1, "
                                           "g_wmap_test_effect_90_sequence_1_steps, 4, "
                                           "&g_wmap_test_effect_90_sequence_1_step, "
                                           "&g_wmap_test_effect_90_sequence_1_timer, true"))
        << code;
    // The second step's actions, an action without a value among them; a hexadecimal word is its bit pattern.
    EXPECT_NE(std::string::npos, code.find("{WmapFxAction::kStartSequence, 1, 0},\n"
                                           "    {WmapFxAction::kMeshHidden, 1, 0},\n"
                                           "    {WmapFxAction::kRecordLand, 0, 0},\n"
                                           "    {WmapFxAction::kBusy, 1, 0},\n"))
        << code;
    // An action of more values than two points at them in the member's own table.
    EXPECT_NE(std::string::npos, code.find("const int32_t kWmapTestEffect90ActionValues[] = {1, 10, 20, 30};"))
        << code;
    // The values are held outside the action, so its two inline values stay 0 and the pointer
    // gives the offset in the shared array, 0 for the first such action.
    EXPECT_NE(std::string::npos, code.find("{WmapFxAction::kBackdropPair, 0, 0, kWmapTestEffect90ActionValues + 0},"))
        << code;
    // The top level's own actions follow the timeline's, by when they run (before the timeline, before the
    // focus, at the end), as the member's runs of them name.
    EXPECT_NE(std::string::npos, code.find("    {WmapFxAction::kCopyFocus, 1, 0},\n"
                                           "    {WmapFxAction::kModelsUseEffectCamera, 0, 0},\n};"))
        << code;
    // Each pair is a start index and a count in the action table. The two steps have four actions
    // each and fill 0 to 7, as a wait is not an action. `copy_focus` is then {8, 1}, nothing runs
    // before the focus, {9, 0}, the end action is {9, 1}, and the finish has none, {10, 0}. An
    // empty run still carries the index where it would start.
    EXPECT_NE(std::string::npos, code.find("kWmapTestEffect90Actions, 10, {8, 1}, {9, 0}, {9, 1}, {10, 0}};")) << code;
    // 0xFFFFFFFF is stored as the signed word with the same bits, -1. The phase's first value,
    // 130, is not among these parameters.
    EXPECT_NE(std::string::npos, code.find("Params1[] = {4, 1, 0, 128, 128, 0, -1};")) << code;
    // Sequence 2's end step has work of its own; sequence 1's has none.
    EXPECT_NE(std::string::npos, code.find("const WmapFxPhase kWmapTestEffect90Sequence2End = "
                                           "{wmap_fx_phase_settle_setup, wmap_fx_phase_settle_draw, "
                                           "kWmapTestEffect90Sequence2EndParams, 1, 0};"))
        << code;
    // A sequence without an `end` line gets a null pointer in the last field, and one with it gets
    // the address of its end phase.
    EXPECT_NE(std::string::npos, code.find("true, kWmapTestEffect90Sequence1, nullptr},")) << code;
    EXPECT_NE(std::string::npos, code.find("false, kWmapTestEffect90Sequence2, &kWmapTestEffect90Sequence2End},"))
        << code;
}

// The exit form names three steps after its reset, and a finish's own actions come after the top level's.
TEST(WmapEffectGenerator, AnExitMemberNamesThreeStepsAndRunsItsFinishActions) {
    // The timeline of 4 needs one step and the sequence of 4 one phase, so this is about the
    // smallest data that still reaches all three places where actions can stand.
    TempDir dir;
    kesh::test::write_file(dir / "members.tsv",
                           std::string_view("id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n"
                                            "93\twmap_fx_93\tfx_93\texit\tclear\t4\t4\n"));
    kesh::test::write_file(dir / "m.fx", std::string_view("member wmap_fx_93\n"
                                                          "top timeline forced_land 23 focus_at 0x006900A4\n"
                                                          "finish cell 0x110 fade_sounds 60 0\n"
                                                          "step display_limit 0 reset_focus wait 2\n"
                                                          "sequence 1\n"
                                                          "phase shake 4 7 0 4 128\n"));
    const ProgramResult r =
        run_generator({"--out", (dir / "out").string(), (dir / "members.tsv").string(), (dir / "m.fx").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string header = read_text(dir / "out" / "wmap_effect_entry_points.h");
    const std::string code = read_text(dir / "out" / "wmap_effect_members.cpp");
    // In this form entry 2 is `step_02` and the last entry is `step_03`, with neither a wait nor
    // an end name among them.
    for (const char *name : {"wmap_fx_93_reset(", "wmap_fx_93_step_01(", "wmap_fx_93_step_02(", "wmap_fx_93_step_03("}) {
        EXPECT_NE(std::string::npos, header.find(name)) << name;
    }
    EXPECT_EQ(std::string::npos, header.find("wmap_fx_93_end(")) << header;
    // The step's actions come first, then the top level's, then the finish's, although the data
    // gives the step last. Hexadecimal words come out in decimal: 0x006900A4 is 105 * 65536 + 164
    // = 6881444, and 0x110 is 272.
    EXPECT_NE(std::string::npos, code.find("{WmapFxAction::kDisplayLimit, 0, 0},\n"
                                           "    {WmapFxAction::kResetFocus, 0, 0},\n"
                                           "    {WmapFxAction::kForcedLand, 23, 0},\n"
                                           "    {WmapFxAction::kFocusAt, 6881444, 0},\n"
                                           "    {WmapFxAction::kCell, 272, 0},\n"
                                           "    {WmapFxAction::kFadeSounds, 60, 0},\n};"))
        << code;
    EXPECT_NE(std::string::npos, code.find("WmapFxTopLevel::kExit, WmapFxFinish::kClearOnly")) << code;
    // Six actions in all: the step's two fill 0 and 1, the two before the timeline are {2, 2}, the
    // focus and end runs are empty at 4, and the finish's two are {4, 2}.
    EXPECT_NE(std::string::npos, code.find("kWmapFx93Actions, 6, {2, 2}, {4, 0}, {4, 0}, {4, 2}};")) << code;
}

// A member without a top level of its own form plays its sequence 1 as one: the engine gets sequence 1 as
// its top level and sequence K as its sub-sequence K - 1, so a start of sequence 3 starts its second.
TEST(WmapEffectGenerator, ANoneMemberPlaysItsSequence1AsItsTopLevel) {
    TempDir dir;
    kesh::test::write_file(dir / "members.tsv",
                           std::string_view("id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n"
                                            "94\twmap_fx_94\tfx_94\tnone\tclear\t4\t4,4,4\n"));
    // The data describes the top level through `entry` lines and begins its sequences at 2. A
    // `sequence 1` block would be refused for a member of this form.
    kesh::test::write_file(dir / "m.fx", std::string_view("member wmap_fx_94\n"
                                                          "entry 1 start_timeline\n"
                                                          "entry 2 until idle exit 2\n"
                                                          "step start 3 wait 2\n"
                                                          "sequence 2\n"
                                                          "phase shake 4 7 0 4 128\n"
                                                          "sequence 3\n"
                                                          "phase shake 5 7 0 4 128\n"));
    const ProgramResult r =
        run_generator({"--out", (dir / "out").string(), (dir / "members.tsv").string(), (dir / "m.fx").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string code = read_text(dir / "out" / "wmap_effect_members.cpp");
    // The data says `start 3` and the generated action says 2, the number shifted down by one
    // because sequence 1 is taken as the top level.
    EXPECT_NE(std::string::npos, code.find("{WmapFxAction::kStartSequence, 2, 0},")) << code;
    EXPECT_NE(std::string::npos, code.find("WmapFxTopLevel::kOwn")) << code;
    // The searches below begin at the machine table, because the same function names also occur
    // outside it and would give positions that say nothing about the table's order.
    const size_t machines = code.find("kWmapFx94Machines[] = {");
    ASSERT_NE(std::string::npos, machines) << code;
    const size_t top = code.find("wmap_fx_94_run_sequence_1,", machines);
    const size_t timeline = code.find("wmap_fx_94_run_timeline,", machines);
    const size_t second = code.find("wmap_fx_94_run_sequence_2, g_wmap_fx_94_sequence_2_steps, 4, "
                                    "&g_wmap_fx_94_sequence_2_step, &g_wmap_fx_94_sequence_2_timer, false, "
                                    "kWmapFx94Sequence2,", machines);
    // The order matters because run functions pick their machine by its index: the top level, then
    // the timeline, then the sub-sequences from sequence 2 on.
    EXPECT_LT(top, timeline);
    EXPECT_LT(timeline, second);
    // A failed find gives the largest size_t, which would satisfy the comparison above as the
    // greater side, so a missing row for sequence 2 has to be ruled out separately.
    EXPECT_NE(std::string::npos, second) << code;
    // The function keeps its sequence name but runs machine 0, the slot of the top level.
    EXPECT_NE(std::string::npos, code.find("wmap_fx_94_run_sequence_1(int32_t reset) { return wmap_fx_run(kWmapFx94, 0, "))
        << code;
}

// Each naming form of the members table: the names it must give and a name of the plain rule it replaces.
TEST(WmapEffectGenerator, EveryNamingFormNamesItsEntries) {
    // `rows` holds the member's row and its `names` rows, `fx` the smallest data that fits the
    // lengths, `named` the names that must appear, and `not_named` one that must not.
    struct Case {
        const char *rows;
        std::string fx;
        std::vector<const char *> named;
        const char *not_named;
    };
    const std::string header = "id\tprefix\tname\ttop\tfinish\ttimeline\tsequences\n";
    // `N=word` renames one entry and leaves the others to the plain rule. `steps` keeps the reset
    // but numbers the entries after it, so a sequence of 6 ends in `step_05`. `indexed` numbers
    // from `step_00`. A timeline keeps its finish name under both. A list such as `top,timeline`
    // applies one rule to several machines, and `drop_a:4` in the sequences column gives a
    // sequence a name in place of its number. Columns are parted by spaces here and by tabs in
    // other tests.
    const Case cases[] = {
        {"91 wmap_fx_91 fx_91 own4 clear 6 4,6\nnames wmap_fx_91 top 2=wait_idle\n"
         "names wmap_fx_91 sequence_2 steps\n",
         data_for("wmap_fx_91", 6, {4, 6}),
         {"wmap_fx_91_run(", "wmap_fx_91_reset(", "wmap_fx_91_step_01(", "wmap_fx_91_wait_idle(",
          "wmap_fx_91_step_03(", "wmap_fx_91_sequence_2_reset(", "wmap_fx_91_sequence_2_step_05(",
          "wmap_fx_91_sequence_1_end("},
         "wmap_fx_91_sequence_2_end("},
        {"92 wmap_fx_92 fx_92 common clear 6 4\nnames wmap_fx_92 all indexed\n", data_for("wmap_fx_92", 6, {4}),
         {"wmap_fx_92_step_00(", "wmap_fx_92_step_05(", "wmap_fx_92_timeline_step_00(",
          "wmap_fx_92_timeline_step_02(", "wmap_fx_92_timeline_finish(", "wmap_fx_92_sequence_1_step_03("},
         "wmap_fx_92_timeline_wait_02("},
        {"93 wmap_fx_93 fx_93 common clear 6 4\nnames wmap_fx_93 top,timeline steps\n", data_for("wmap_fx_93", 6, {4}),
         {"wmap_fx_93_reset(", "wmap_fx_93_step_02(", "wmap_fx_93_step_05(", "wmap_fx_93_timeline_reset(",
          "wmap_fx_93_timeline_step_02(", "wmap_fx_93_timeline_finish(", "wmap_fx_93_sequence_1_end("},
         "wmap_fx_93_wait_idle_04("},
        {"94 wmap_fx_94 fx_94 none clear 6 6\nnames wmap_fx_94 all indexed\n", data_for("wmap_fx_94", 6, {6}, 2),
         {"wmap_fx_94_run_timeline(", "wmap_fx_94_run_sequence_1(", "wmap_fx_94_sequence_1_step_00("},
         "wmap_fx_94_run("},
        {"95 wmap_fx95 fx_95 own4 clear 6 drop_a:4,spin_b:6\nnames wmap_fx95 top 1=load 2=wait 3=finish\n"
         "names wmap_fx95 timeline 1=scroll\nnames wmap_fx95 drop_a,spin_b 1=start 2=update\n",
         data_for("wmap_fx95", 6, {4, 6}),
         {"wmap_fx95_load(", "wmap_fx95_timeline_scroll(", "wmap_fx95_timeline_wait_02(",
          "wmap_fx95_run_drop_a(", "wmap_fx95_drop_a_update(", "wmap_fx95_drop_a_end(",
          "wmap_fx95_spin_b_step_04("},
         "wmap_fx95_run_sequence_1("},
        {"96 wmap_fx_96 fx_96 callback8 clear 6 4\nnames wmap_fx_96 top indexed\n", data_for("wmap_fx_96", 6, {4}),
         {"wmap_fx_96_step_00(", "wmap_fx_96_step_07("},
         "wmap_fx_96_reset("},
    };
    for (const Case &c : cases) {
        // Each case gets a directory of its own, so a header left by an earlier case cannot
        // satisfy a later one.
        TempDir dir;
        kesh::test::write_file(dir / "members.tsv", header + c.rows);
        kesh::test::write_file(dir / "m.fx", c.fx);
        const ProgramResult r = run_generator(
            {"--out", (dir / "out").string(), (dir / "members.tsv").string(), (dir / "m.fx").string()});
        // A failed run ends the whole test, so the cases after it are not tried.
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
        const std::string code = read_text(dir / "out" / "wmap_effect_entry_points.h");
        for (const char *name : c.named) {
            // The opening bracket in each name makes it match in full: `wmap_fx_94_run(` is not
            // found inside `wmap_fx_94_run_timeline(`.
            EXPECT_NE(std::string::npos, code.find(name)) << name;
        }
        EXPECT_EQ(std::string::npos, code.find(c.not_named)) << c.not_named;
    }
}

// The unit description binds every member's tables, counters and timers at the members' lengths, and its
// function map and the generated functions name each other; a description that breaks either is refused.
TEST(WmapEffectGenerator, TheUnitDescriptionAndTheMembersAgree) {
    // Each case adds its own rows to a unit description and a function map that otherwise stay the
    // same.
    struct Case {
        const char *unit_rows;
        const char *function_rows;
        const char *error;  // null: they agree
    };
    // Ten rows shared by all cases. `wmap_fx_90_run_timeline` is left out so that each case can
    // bind it, or leave it missing. The last row names no entry of the member and is accepted
    // because it is marked `none`.
    const std::string functions =
        "-  wmap_fx_90_run  wmap\n-  wmap_fx_90_reset  wmap\n-  wmap_fx_90_step_01  wmap\n"
        "-  wmap_fx_90_wait_idle  wmap\n-  wmap_fx_90_step_03  wmap\n-  wmap_fx_90_timeline_reset  wmap\n"
        "-  wmap_fx_90_timeline_step_01  wmap\n-  wmap_fx_90_timeline_wait_02  wmap\n"
        "-  wmap_fx_90_timeline_finish  wmap\n-  wmap_fx_90_update_glow  none\n";
    const Case cases[] = {
        {"global g_wmap_fx_90_steps 0x80100000 16 code\nglobal g_wmap_fx_90_timer - 4 copy\n",
         "-  wmap_fx_90_run_timeline  none\n", nullptr},
        {"global g_wmap_fx_90_timeline_steps 0x80100000 20 code\n", "-  wmap_fx_90_run_timeline  none\n",
         "wmap.unit:2: g_wmap_fx_90_timeline_steps is 20 bytes"},
        {"global g_wmap_fx_90_step - 8 copy\n", "-  wmap_fx_90_run_timeline  none\n",
         "wmap.unit:2: g_wmap_fx_90_step is 8 bytes"},
        {"", "", "the function map has no row wmap_fx_90_run_timeline"},
        {"", "-  wmap_fx_90_run_timeline  wmap\n-  wmap_fx_90_timeline_step_03  wmap\n",
         "wmap.functions:12: wmap_fx_90_timeline_step_03 is no entry of the members table"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // The `-` in the last column stands for a member without sequences. `2=wait_idle` is
        // needed to make the generated name agree with the function map's row.
        kesh::test::write_file(dir / "members.tsv",
                               std::string_view("90 wmap_fx_90 fx_90 own4 clear 4 -\nnames wmap_fx_90 top 2=wait_idle\n"));
        // The description refers to the map by its bare file name, and both lie in the same
        // temporary directory.
        kesh::test::write_file(dir / "wmap.unit", std::string("unit wmap\n") + c.unit_rows + "functions wmap.functions\n");
        kesh::test::write_file(dir / "wmap.functions", functions + c.function_rows);
        kesh::test::write_file(dir / "m.fx", data_for("wmap_fx_90", 4, {}));
        const ProgramResult r = run_generator({"--out", (dir / "out").string(), "--unit", (dir / "wmap.unit").string(),
                                               (dir / "members.tsv").string(), (dir / "m.fx").string()});
        if (c.error == nullptr) {
            ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
            const std::string code = read_text(dir / "out" / "wmap_effect_members.cpp");
            // The words the description binds are the bindings' own; the rest are the member's.
            EXPECT_EQ(std::string::npos, code.find("g_wmap_fx_90_steps[")) << code;
            EXPECT_EQ(std::string::npos, code.find("g_wmap_fx_90_timer;")) << code;
            // The description in this case does not bind the timeline's step table, so the
            // generated code has to define it, with the member's 4 entries.
            EXPECT_NE(std::string::npos, code.find("WmapSequenceStep g_wmap_fx_90_timeline_steps[4];")) << code;
            // A function marked `none` in the map stays private to the generated source, so the
            // header must not declare it either.
            EXPECT_NE(std::string::npos, code.find("static int32_t wmap_fx_90_run_timeline(")) << code;
            EXPECT_EQ(std::string::npos, read_text(dir / "out" / "wmap_effect_entry_points.h").find("run_timeline"));
            // The agreeing case has written its output, so the checks for a refusal below would
            // fail on it.
            continue;
        }
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out")) << c.error;
    }
}

// Each case breaks one rule and gives the part of the message that must name it. The cases cover
// the members table, the `names` rows, the steps and phases, and the entries of a top level.
TEST(WmapEffectGenerator, BadDataIsRefusedWithItsLineAndNothingWritten) {
    struct Case {
        std::string members;
        const char *fx;
        const char *error;
    };
    const std::string good = kMembers;
    const Case cases[] = {
        {kMembers, "", "members.tsv:2: wmap_test_effect_90 has no data file"},
        {"90\twmap_test_effect_90\tx\tcommon\town\t6\t4\n", "", "members.tsv:1: finish 'own' is none of record, clear"},
        {"90\twmap_test_effect_90\tx\tsideways\tclear\t6\t4\n", "", "members.tsv:1: top level 'sideways'"},
        {"90\twmap_test_effect_90\tx\tcommon\tclear\t5\t4\n", "", "members.tsv:1: a machine of 5 entries"},
        {kMembers, "step tint 1 wait 3\n", "m.fx:1: the file starts with 'member PREFIX'"},
        {kMembers, "member wmap_test_effect_91\n", "m.fx:1: 'member PREFIX' names a member"},
        {kMembers, "member wmap_test_effect_90\nstep glow 1 wait 3\n", "m.fx:2: 'glow' is none of"},
        {kMembers, "member wmap_test_effect_90\nstep start 3 wait 3\n", "m.fx:2: wmap_test_effect_90 has no sequence 3"},
        {kMembers, "member wmap_test_effect_90\nstep sound 28 wait 3\n", "m.fx:2: sound takes 2 value(s)"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 wait 0\n", "m.fx:2: a wait lasts at least 1 frame"},
        {kMembers, "member wmap_test_effect_90\nphase sprite 3\n", "m.fx:2: a phase is"},
        {kMembers, "member wmap_test_effect_90\nend settle\n", "m.fx:2: an end is"},
        {kMembers, "member wmap_test_effect_90\nsequence 1\nend settle\nend settle\n",
         "m.fx:4: wmap_test_effect_90 sequence 1 has an end already"},
        {kMembers, "member wmap_test_effect_90\nsequence 1\nphase sprite 3 0x100000000\n",
         "m.fx:3: '0x100000000' does not fit in 32 bits"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 wait 3\n", "has 1 timeline steps; its timeline of 6"},
        {kMembers, "member wmap_test_effect_90\ntop after copy_focus 1\n", "m.fx:2: a top level's actions are"},
        {kMembers, "member wmap_test_effect_90\nstep camera_targets 1 2 3 wait 3\n",
         "m.fx:2: camera_targets takes 12 value(s)"},
        {kMembers, "member wmap_test_effect_90\ntop timeline copy_focus\n", "m.fx:2: copy_focus takes 1 value"},
        {good + "names wmap_test_effect_90 sequence_3 steps\n", "", "members.tsv:3: wmap_test_effect_90 has no machine"},
        {good + "names wmap_test_effect_90 top 8=step_08\n", "", "members.tsv:3: wmap_test_effect_90 top has no entry 8"},
        {good + "names wmap_test_effect_90 top 2=step_01\n", "", "members.tsv:3: wmap_test_effect_90 top names two"},
        {good + "names wmap_test_effect_91 top indexed\n", "", "members.tsv:3: 'names PREFIX MACHINES RULE...'"},
        {"90\twmap_test_effect_90\tx\tcallback4\tclear\t6\t4\n", "member wmap_test_effect_90\nentry 4 exit 2\n",
         "m.fx:2: wmap_test_effect_90's top level has no entry 4"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 until clear\n", "m.fx:2: a timeline step is"},
        {kMembers, "member wmap_test_effect_90\nstep tint 1 until later\n", "m.fx:2: a timeline step is"},
        {"90\twmap_test_effect_90\tx\town4\tclear\t6\t4\n", "member wmap_test_effect_90\nentry 4 exit 2\n",
         "m.fx:2: wmap_test_effect_90's top level has no entry 4"},
        {"90\twmap_test_effect_90\tx\town4\tclear\t6\t4\n", "member wmap_test_effect_90\nentry 3 exit 2 skip 1\n",
         "m.fx:2: entry 3 skips past the top level's end"},
        {"90\twmap_test_effect_90\tx\town4\tclear\t6\t4\n", "member wmap_test_effect_90\nentry 1 until later\n",
         "m.fx:2: an entry waits until one of scroll, idle"},
        {kMembers, "member wmap_test_effect_90\nentry 1 exit 2\n", "m.fx:2: only a member's own top level has entries"},
        {"90\twmap_test_effect_90\tx\tnone\tclear\t6\t4,4\n", "member wmap_test_effect_90\nsequence 1\n",
         "m.fx:2: wmap_test_effect_90 has no sequence 1"},
        {"90\twmap_test_effect_90\tx\tnone\tclear\t6\t4,4\n", "member wmap_test_effect_90\nstep start 1 wait 3\n",
         "m.fx:2: wmap_test_effect_90 has no sequence 1"},
        {"90\twmap_test_effect_90\tx\town4\tclear\t6\t4\n",
         "member wmap_test_effect_90\nresources - tbl - 0:4635 0:4636,0:4637 -\n",
         "m.fx:2: two files read to one load-buffer offset"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        kesh::test::write_file(dir / "members.tsv", std::string_view(c.members));
        kesh::test::write_file(dir / "m.fx", std::string_view(c.fx));
        std::vector<std::string> args = {"--out", (dir / "out").string(), (dir / "members.tsv").string()};
        // The data file is written in each case but named on the command line only when it has
        // text, so the generator sees no data file at all in the others.
        if (*c.fx != '\0') {
            args.push_back((dir / "m.fx").string());
        }
        const ProgramResult r = run_generator(args);
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.error;
        // Python also exits with 1 on an uncaught exception, so the status alone does not prove a
        // refusal; the expected message does.
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        // The data must be checked in full before the output directory is created, so that a
        // refused run leaves nothing half written.
        EXPECT_FALSE(fs::exists(dir / "out")) << c.error;
    }
}

}  // namespace
