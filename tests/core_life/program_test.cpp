// The game program run whole: its command line, its exit statuses, its reports, its crash.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/core_life/report_text.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/steam_library.h"
#include "tests/support/temp_dir.h"

using kesh::test::built_program;
using kesh::test::digits;
using kesh::test::headings;
using kesh::test::hex_digits;
using kesh::test::lines_of;
using kesh::test::Lines;
using kesh::test::section;
using kesh::test::shaped;
using kesh::test::SyntheticDisc;
using kesh::test::ProgramOptions;
using kesh::test::ProgramResult;
using kesh::test::read_text;
using kesh::test::run_program;
using kesh::test::TempDir;
using kesh::test::UnitImage;
using kesh::test::write_file;

namespace {

// Fixture for whole-program runs. GoogleTest builds a new object for each test, so each test has
// its own temporary folder with a disc, a reports folder and a data folder, while several runs
// within one test share them.
class Program : public ::testing::Test {
protected:
    // Runs the fake game with `script` in a folder of its own, its reports and per-user files under that
    // folder.
    // The remaster is named empty (not searched) unless `remaster` says otherwise.
    // `env` adds to the environment (KESH_DISC_PATH is unset unless it names it).
    ProgramResult run(const std::string &script, const std::vector<std::string> &args = {},
                      const std::filesystem::path &program = built_program("life_fake_game"),
                      const std::string &remaster = "",
                      const std::vector<std::pair<std::string, std::string>> &env = {}) {
        // The two variables in the unset list would otherwise come in from the shell that runs the
        // tests. KESH_DISC_PATH in particular chooses the disc folder, which would replace the one
        // made in SetUp.
        ProgramOptions options;
        options.working_directory = dir_.path();
        options.env_set = {{"KESH_FAKE_GAME", script},
                           {"KESH_REPORT_PREFIX", prefix_},
                           {"XDG_DATA_HOME", data_},
                           {"KESH_REMASTER_ROOT", remaster}};
        options.env_set.insert(options.env_set.end(), env.begin(), env.end());
        options.env_unset = {"KESH_DISC_PATH", "KESH_RECORD"};
        ProgramResult result = run_program(program, args, options);
        // Tests compare `out` as one whole string, so whatever this filter removes has to be gone
        // before the result is handed back. The portable mode test calls run_program itself and
        // does without the filter, since it never looks at `out`.
        result.out = kesh::test::without_graphics_start_lines(result.out);
        return result;
    }
    // Reads the file left by the latest run. All runs of a test write to the same prefix, and the
    // loops compare complete heading lists after each run, so they rely on a run starting the file
    // over instead of adding to it.
    std::string system_report() const { return read_text(prefix_ + "-system.txt"); }
    std::string crash_report() const { return read_text(prefix_ + "-crash.txt"); }

    // Must stay the first member: the initialisers of `prefix_` and `data_` call dir_.str(), and
    // members are initialised in the order they are declared.
    TempDir dir_;
    std::string prefix_ = dir_.str() + "/reports/run";
    std::string data_ = dir_.str() + "/data";

    // Start-up reads the resident program from the disc folder ("disc" in the working folder).
    void SetUp() override {
        // The folder has to exist even for runs that write nothing, because
        // std::filesystem::is_empty throws on a missing path.
        std::filesystem::create_directories(dir_.path() / "reports");
        SyntheticDisc(dir_.path() / "disc").resident(kesh::test::resident_image());
    }
    // Measures the file instead of naming a number, so the expected report line follows whatever
    // resident_image() gives. A second disc folder written from the same image has the same size,
    // so one call serves for both.
    std::string resident_size() const {
        return std::to_string(std::filesystem::file_size(dir_.path() / "disc" / "SLPS_033.82")) + " bytes";
    }
};

}  // namespace

TEST_F(Program, TwoArgumentsOrAnOptionGiveTheUsageLineAndNothingElse) {
    // One set is too many arguments; the others each hold a single argument that begins with a
    // hyphen, down to the bare "-". A single argument without a hyphen is taken as the disc folder
    // instead.
    const std::vector<std::vector<std::string>> argument_sets = {{"a", "b"}, {"--help"}, {"-h"}, {"-x"}, {"-"}};
    for (const char *name : {"kesh-native", "life_fake_game"}) {
        const std::filesystem::path program = built_program(name);
        for (const std::vector<std::string> &arguments : argument_sets) {
            SCOPED_TRACE(std::string(name) + " " + arguments[0]);
            const ProgramResult r = run("", arguments, program);
            ASSERT_TRUE(r.exited);
            EXPECT_EQ(2, r.exit_status);
            EXPECT_EQ("usage: " + program.string() + " [extracted-disc-root]\n", r.err);
            EXPECT_EQ("", r.out);
            // The folder is shared by all ten runs (two programs, five argument sets), so a report
            // left by an earlier run would fail here too.
            EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "reports")) << "no report is started";
        }
    }
}

TEST_F(Program, ThreeFramesThenQuitExitsZero) {
    const ProgramResult r = run("frames 3 quit");
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exit_status) << r.err;
    // The whole text is compared, so this fixes the order as well as the count: controllers come
    // up before boot, `frames 3` gives exactly three frame lines, and the controllers go down
    // last.
    EXPECT_EQ("controllers up\nboot\nframe\nframe\nframe\ncontrollers down\n", r.out);
}

TEST_F(Program, FinalStatusesBecomeExitStatuses) {
    struct Case {
        const char *script;
        int exit_status;
        const char *out;
    };
    // The stop number is translated, not passed on: -1 gives 1, -2 gives 3, -3 gives 4, the
    // unlisted 9 falls back to 1, and 1 is a normal end with 0. No row gives 2, which is the
    // status of the usage line.
    const Case cases[] = {
        {"frames 1 stop -1", 1, "controllers up\nboot\nframe\ncontrollers down\n"},
        {"frames 1 stop -2", 3, "controllers up\nboot\nframe\ncontrollers down\n"},
        {"frames 1 stop -3", 4, "controllers up\nboot\nframe\ncontrollers down\n"},
        {"frames 0 stop 9", 1, "controllers up\nboot\ncontrollers down\n"},
        // A stop during boot skips the host loop; what started is still shut down.
        {"boot-stop -3", 4, "controllers up\nboot\ncontrollers down\n"},
        {"boot-stop 1", 0, "controllers up\nboot\ncontrollers down\n"},
        // Frames waited during boot return at once; the host loop starts after them.
        {"boot-frames 2 frames 1 quit", 0, "controllers up\nboot\nboot frame\nboot frame\nframe\ncontrollers down\n"},
    };
    for (const Case &c : cases) {
        const ProgramResult r = run(c.script);
        ASSERT_TRUE(r.exited) << c.script << ": " << r.err;
        EXPECT_EQ(c.exit_status, r.exit_status) << c.script;
        EXPECT_EQ(c.out, r.out) << c.script;
    }
}

TEST_F(Program, AConsoleLayerRoutineThatGivesUpStopsThroughTheHostsStopPath) {
    // These numbers come out unchanged, unlike those of `stop`: `fatal 3` exits with 3, where
    // `stop -2` is what it takes to get 3 there.
    for (int status : {3, 1}) {
        const ProgramResult r = run("frames 1 fatal " + std::to_string(status));
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(status, r.exit_status);
        // The run unwinds and shuts down like any other stop; the failed routine never goes on.
        EXPECT_EQ("controllers up\nboot\nframe\ncontrollers down\n", r.out);
        EXPECT_NE(std::string::npos, r.err.find("[kesh-native] layer routine gave up at 0x00001234\n")) << r.err;
    }
}

namespace {

// The lines the program said in its own voice.
Lines own_lines(const std::string &err) {
    Lines own;
    for (const std::string &line : lines_of(err)) {
        // rfind with position 0 can only match at the start of the line, so a line that merely
        // mentions the prefix further on is left out. The prefix stays on the lines that are kept,
        // and callers have to include it in what they expect.
        if (line.rfind("[kesh-native] ", 0) == 0) {
            own.push_back(line);
        }
    }
    return own;
}

}  // namespace

// A folder that is not the disc ends the start before the window opens, with one line that names the folder,
// what it lacks and what to give instead, and nothing after it from the start-up steps that never ran.
TEST_F(Program, AFolderThatIsNotTheDiscEndsTheStartWithOneLine) {
    const std::string empty = dir_.str() + "/empty";
    const std::string file = dir_.str() + "/file";
    std::filesystem::create_directories(empty);
    write_file(file, std::string("x"));
    const std::string advice =
        ": start the game with the folder that holds the extracted disc's files (SYSTEM.CNF, SLPS_033.82, BIN/ and "
        "the rest) as its argument.";
    const std::string no_resident = " holds no SLPS_033.82 (this build plays the disc edition SLPS-03382)";
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        std::string said;
    };
    // Each row differs in how the folder was chosen or in what is wrong with it, and the sentence
    // changes to match. The row with the variable names KESH_DISC_PATH, so the player can tell
    // where a folder they did not type came from.
    const Case cases[] = {
        {"no folder given and no default one", {}, {},
         "No disc folder was given, and the default one, disc (" + dir_.str() + "/disc), does not exist" + advice},
        {"an empty folder", {empty}, {}, "The disc folder " + empty + no_resident + advice},
        {"a missing folder", {empty + "/nowhere"}, {}, "The disc folder " + empty + "/nowhere does not exist" + advice},
        {"a file", {file}, {}, "The disc folder " + file + " is not a folder" + advice},
        {"KESH_DISC_PATH's empty folder", {}, {{"KESH_DISC_PATH", empty}},
         "The disc folder that KESH_DISC_PATH names, " + empty + "," + no_resident + advice},
    };
    // SetUp has already made a usable disc folder in the default place. Unless it is removed, the
    // first row would find it and the start would go on.
    std::filesystem::remove_all(dir_.path() / "disc");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = run("", c.args, built_program("kesh-native"), "", c.env);
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(1, r.exit_status);
        // The full list is compared, so a second line in the program's own voice fails the test
        // even when the first one is right.
        EXPECT_EQ(Lines({"[kesh-native] " + c.said}), own_lines(r.err)) << r.err;
        EXPECT_EQ(std::string::npos, r.err.find("Leaked")) << r.err;
        // The headings stop at the settings. The graphics, displays, audio and controllers
        // sections belong to the platform part, which a start that ends here does not get to.
        EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]"}), headings(system_report()));
    }
}

// Without a sound output device the game ends at once with the line that says so and the start's own, and what
// had started (the window and the movie's converter thread among it) is stopped without a word.
TEST_F(Program, WithoutASoundOutputTheGameSaysSoAndEnds) {
    // SDL takes the audio driver's name from this variable, and a name it does not know makes its
    // audio start fail on any machine, whether or not that machine has a sound device.
    const ProgramResult r = run("", {}, built_program("kesh-native"), "", {{"SDL_AUDIO_DRIVER", "none-here"}});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(1, r.exit_status) << r.err;
    const Lines own = own_lines(r.err);
    // Must stop the test here, because the comparison below steps back two places from the end of
    // the list. Only the last two lines are compared, so own lines from earlier start-up steps may
    // come before them.
    ASSERT_GE(own.size(), 2u) << r.err;
    EXPECT_EQ((Lines{"[kesh-native] Failed to initialize PSRT host audio output.",
                     "[kesh-native] TESK/SPU initialization failed."}),
              Lines(own.end() - 2, own.end()))
        << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("Leaked")) << r.err;
}

// A unit image that names a function the program does not have is bad input: the run ends through the stop path
// with the refusal's line last and exit status 1, as at start-up (the resident program) so inside the game's
// coroutine, and no crash report is written.
TEST_F(Program, ARefusedCodeAddressEndsTheRunWithStatusOneAndNoCrashReport) {
    struct Case {
        const char *name;
        const char *program;
        UnitImage resident;
        const char *script;
        const char *out;
        std::string said;
    };
    // The first row puts the unknown address in the resident image, so the real game is refused
    // before it prints anything to stdout. The second loads a good image and is refused in its
    // first frame, so its shutdown line still has to appear.
    const Case cases[] = {
        {"while the resident program loads", "kesh-native", kesh::test::resident_image_naming(0x800899D4), "", "",
         "unit decode: g_tesk_command_handlers: no loaded unit has a function at 0x800899D4"},
        {"in a game state", "life_fake_game", kesh::test::resident_image(), "frames 1 refuse",
         "controllers up\nboot\nframe\ncontrollers down\n",
         "unit decode: probe: no loaded unit has a function at 0x800899D4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes over the resident program from SetUp. The second row has to put the plain image
        // back, because the one left by the first row is refused while it loads.
        SyntheticDisc(dir_.path() / "disc").resident(c.resident);
        const ProgramResult r = run(c.script, {}, built_program(c.program));
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(1, r.exit_status) << r.err;
        EXPECT_EQ(c.out, r.out);
        const Lines own = own_lines(r.err);
        ASSERT_FALSE(own.empty()) << r.err;
        EXPECT_EQ("[kesh-native] " + c.said, own.back()) << r.err;
        // Both rows use the same prefix, so a crash report from either run would be found by this
        // check or the next one.
        EXPECT_FALSE(std::filesystem::exists(prefix_ + "-crash.txt"));
    }
}

TEST_F(Program, ABadDiscRootIsAnError) {
    // This passes one argument that is empty, which is not the same as passing none: with none the
    // default folder is used, and here the run is refused. The message therefore ends right after
    // "root: ".
    const ProgramResult r = run("", {""});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] Invalid extracted-disc root: \n")) << r.err;
}

TEST_F(Program, EveryRunWritesTheSystemReport) {
    struct Case {
        std::vector<std::string> args;
        Lines disc;
    };
    const std::string elsewhere = dir_.str() + "/elsewhere";
    SyntheticDisc(elsewhere).resident(kesh::test::resident_image());
    // An odd little size makes the line easy to tell apart: only this folder can give "7 bytes",
    // while the default disc lacks the file and reports it missing.
    write_file(std::filesystem::path(elsewhere) / "BIN" / "TITLE.BIN", std::string(7, 'x'));
    const Case cases[] = {
        {{}, {"root: the default (disc)", "SLPS_033.82: " + resident_size(), "BIN/FIELD.BIN: missing", "BIN/TITLE.BIN: missing"}},
        {{elsewhere},
         {"root: " + elsewhere, "SLPS_033.82: " + resident_size(), "BIN/FIELD.BIN: missing", "BIN/TITLE.BIN: 7 bytes"}},
    };
    for (const Case &c : cases) {
        const ProgramResult r = run("frames 1 quit", c.args);
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
        const std::string report = system_report();
        EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]", "[graphics]", "[displays]",
                         "[audio]", "[controllers]"}),
                  headings(report));
        EXPECT_EQ(c.disc, section(report, "[disc]"));
        // The path follows XDG_DATA_HOME, which run() points into the temporary folder. The second
        // pass expects "not written yet" as well, so a run that just quits must not create the
        // settings file.
        EXPECT_EQ(Lines({"file: " + data_ + "/kesh-native/preferences.ini", "not written yet"}),
                  section(report, "[settings]"));
    }
}

TEST_F(Program, PortableModeKeepsReportsAndSettingsBesideTheProgram) {
    const std::filesystem::path program = dir_.path() / "game" / "life_fake_game";
    std::filesystem::create_directories(program.parent_path());
    // The program is copied because portable mode depends on a file beside the executable. Putting
    // portable.txt next to the built one would change how the other tests' runs behave.
    std::filesystem::copy_file(built_program("life_fake_game"), program);
    write_file(program.parent_path() / "portable.txt", std::string());
    ProgramOptions options;
    // The working folder stays one level above the program. The default disc folder is found from
    // there, while the reports and settings have to follow the program's own folder, so the two
    // cannot be mixed up.
    options.working_directory = dir_.path();
    options.env_set = {{"KESH_FAKE_GAME", "frames 1 quit"}};
    // With KESH_REPORT_PREFIX set, the report would go to that prefix and not into the portable
    // folder. This test builds its own options because run() always sets it.
    options.env_unset = {"KESH_REPORT_PREFIX", "KESH_DISC_PATH"};
    const ProgramResult r = run_program(program, {}, options);
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;

    const std::filesystem::path logs = program.parent_path() / "user" / "logs";
    std::vector<std::filesystem::path> reports;
    for (const auto &entry : std::filesystem::directory_iterator(logs)) {
        reports.push_back(entry.path());
    }
    // Exactly one file: a crash report or a second system report in the folder would fail here.
    // The name holds digits that change from run to run, so it is matched by shape and not by
    // value.
    ASSERT_EQ(1u, reports.size());
    EXPECT_TRUE(shaped(reports[0].filename().string(), "game-" + digits(8) + "-" + digits(6) + "-system.txt"));
    const std::string report = read_text(reports[0]);
    const Lines system = section(report, "[system]");
    EXPECT_NE(system.end(), std::find(system.begin(), system.end(), "portable mode: yes"));
    // A copy of the program outside the build tree is a plain folder, not a build.
    EXPECT_NE(system.end(), std::find(system.begin(), system.end(), "install: folder")) << report;
    EXPECT_EQ(Lines({"file: " + (program.parent_path() / "user" / "preferences.ini").string(), "not written yet"}),
              section(report, "[settings]"));
}

TEST_F(Program, ACrashLeavesAReportThatLeadsBackToTheCrashingFunction) {
    const std::filesystem::path program = built_program("life_fake_game");
    const ProgramResult r = run("frames 1 crash");
    // A process killed by a signal has not exited, so there is no exit status to look at. The
    // output also ends at "crashing" with no "controllers down" line, since a crash skips the
    // orderly shutdown.
    ASSERT_FALSE(r.exited) << r.err;
    EXPECT_EQ(SIGSEGV, r.signal) << "the signal is raised again";
    EXPECT_EQ("controllers up\nboot\nframe\ncrashing\n", r.out);

    const std::string report = crash_report();
    const Lines lines = lines_of(report);
    // The report's opening lines are checked by fixed position. at() throws if the report is
    // shorter than expected, which fails the test, whereas operator[] would read past the end.
    EXPECT_EQ("crash: SIGSEGV", lines.at(3));
    EXPECT_EQ("signal: 11", lines.at(5));
    EXPECT_EQ("fault address: 0x0000000000000010", lines.at(7));
    EXPECT_EQ(Lines({"  state: 8 (intro movie)", "  land: 2", "  field scene: 0x00000000000001f0"}),
              section(report, "game"));

    // The module offsets of the backtrace, put through addr2line, name the function that crashed.
    std::vector<std::string> args = {"-f", "-C", "-e", program.string()};
    for (const std::string &line : section(report, "backtrace (address, then offset into the game's image)")) {
        ASSERT_TRUE(shaped(line, "  #[0-9]* 0x" + hex_digits(16) + " +0x" + hex_digits(16))) << line;
        // Keeps what follows the plus sign. A line such as "  #0 0x00007f0000001234
        // +0x0000000000001234" gives "0x0000000000001234". The absolute address is of no use to
        // addr2line when the image is loaded at an address that changes with each run.
        args.push_back(line.substr(line.find('+') + 1));
    }
    // Four arguments are there before the loop, so more than four means the backtrace had at least
    // one frame.
    ASSERT_GT(args.size(), 4u);
    const ProgramResult symbols = run_program("/usr/bin/addr2line", args);
    ASSERT_TRUE(symbols.exited && symbols.exit_status == 0) << symbols.err;
    const Lines names = lines_of(symbols.out);
    // Searches all the names because the frames of the signal handling may stand above the
    // crashing function. With -f, addr2line also prints a source position for each address, and
    // the search passes over those lines.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "fake_game_crash_in_frame()")) << symbols.out;
}

TEST_F(Program, TheBuiltGameBootsFromTheDiscAndStopsWhenItsFontIsMissing) {
    const ProgramResult r = run("", {}, built_program("kesh-native"));
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(1, r.exit_status);
    // The disc from SetUp holds only the resident program. The real game therefore gets through
    // loading it and then stops at the first resource it cannot read, without any game data being
    // needed for the test.
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] Failed to stream resource 178 (CD error 2).\n")) << r.err;
}

TEST_F(Program, TheGameNamesTheRemasterItFindsInItsReport) {
    // The returned path is the data folder inside the remaster. The run is given the outer folder,
    // and both the message and the report have to name the inner one.
    const std::filesystem::path data = kesh::test::write_remaster_folder(dir_.path() / "remaster");
    struct Case {
        std::string named;
        std::string said;  // the line on the error stream, or empty for none
        Lines section;
    };
    const Case cases[] = {
        {(dir_.path() / "remaster").string(), "[kesh-native] Using the Remaster's files in " + data.string() + ".\n",
         {data.string()}},
        {"", "", {"not found"}},
    };
    for (const Case &c : cases) {
        const ProgramResult r = run("", {}, built_program("kesh-native"), c.named);
        ASSERT_TRUE(r.exited) << r.err;
        const size_t at = r.err.find("Using the Remaster's files");
        if (c.said.empty()) {
            EXPECT_EQ(std::string::npos, at) << r.err;
        } else {
            EXPECT_NE(std::string::npos, r.err.find(c.said)) << r.err;
            // `at` is the first mention, so a search from the next character finds only a second
            // one. If there was no mention at all, `at + 1` wraps round to 0 and this search finds
            // nothing either, but the check above has then already failed.
            EXPECT_EQ(std::string::npos, r.err.find("Using the Remaster's files", at + 1)) << "said once: " << r.err;
        }
        EXPECT_EQ(c.section, section(system_report(), "[remaster]")) << c.named;
    }
}

TEST_F(Program, WithARemasterFoundTheGameOffersHdArtAndHdMenus) {
    kesh::test::write_remaster_folder(dir_.path() / "remaster");
    // The two support lines are printed between boot and the first frame, so their place in the
    // output shows that the remaster was found before any frame ran. The outer remaster folder is
    // passed, as in the test above.
    const ProgramResult r =
        run("hd-support frames 1 quit", {}, built_program("life_fake_game"), (dir_.path() / "remaster").string());
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ("controllers up\nboot\nhd art supported\nhd menus supported\nframe\ncontrollers down\n", r.out);
}
