// The Ready page's Play: the stub game program started with the active installation's data folder,
// the save folder, a fresh log and the game's environment; the save folder locked and the window
// hidden while it runs; the endings, and what a game that stopped while starting said; the logs folder
// pruned; and the checks that stop Play first.

#include <QRegularExpression>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

#include "launcher/app/services/file_lock_provider.h"
#include "launcher/app/services/game_process.h"
#include "launcher/app/services/process_runner_provider.h"
#include "launcher/app/services/start_failure.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/ready_scene.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/support/faulty_files.h"
#include "tests/support/game_run_files.h"
#include "tests/support/mod_folder.h"
#include "tests/support/stub_game.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ui_text = kesh::launcher::ui_text;
using kesh::launcher::AppPaths;
using kesh::launcher::GameProcess;
using kesh::launcher::Json;
using kesh::test::InstallScene;
using kesh::test::default_save_root;
using kesh::test::start_ready;
using kesh::test::run_events_until;
using kesh::test::ScopedEnv;
using kesh::test::shelf;
using kesh::test::Shown;
using kesh::test::utf8;
using kesh::test::StubGame;
using kesh::launcher::StartFailure;
using Cause = kesh::launcher::StartFailure::Cause;

// The tests expect this line shown without its bracketed prefix, and recognized as the cause even
// when the follow-on line below comes after it in the log.
constexpr const char *kNoSound = "[kesh-native] Failed to initialize PSRT host audio output.";
// What follows from it, and says nothing of why.
constexpr const char *kSoundFollowOn = "[kesh-native] TESK/SPU initialization failed.";

// A run's files: its log and its system report, each left out when none.
kesh::test::GameRun run_with(std::optional<std::string> log, std::optional<kesh::test::SystemReport> system,
                             std::string stamp = kesh::test::GameRun().stamp) {
    // Without a stamp of its own the run takes GameRun's default one, which is enough when a test
    // does not need to match a log name the launcher chose.
    kesh::test::GameRun run;
    run.stamp = std::move(stamp);
    run.log = std::move(log);
    run.system = std::move(system);
    return run;
}

// The stub game in place of the game program, with values of every variable the launcher sets (and of
// the disc folder's) already in the launcher's own environment, none of which may reach the game.
class StubScene {
public:
    // The body runs after all the members are set up, so the environment variables declared at the
    // end of the class are already in place when the window starts.
    StubScene() {
        // This has to be set before the scene starts, so that Play launches a true child process
        // instead of leaving a request with the fake runner.
        scene.home.fakes.real_processes = true;
        start_ready(scene);
    }
    ~StubScene() {
        // A game still running is told to end, so no child outlives the test.
        if (scene.window && scene.window->game_running()) {
            stub.end(0);
            run_events_until([this] { return !scene.window->game_running(); });
        }
    }

    // Presses Play and runs the event loop until the stub has written its report, which proves
    // that the child really started. Nothing comes back when the report does not arrive in time.
    std::optional<StubGame::Report> play() {
        scene.click("playButton");
        if (!run_events_until([this] { return stub.report().has_value(); })) {
            return std::nullopt;
        }
        return stub.report();
    }
    // Both conditions are needed: the process must be gone and the window back, as the ending's
    // page is read right after. A failed assertion here leaves this helper alone, and the calling
    // test goes on.
    void wait_for_end() {
        ASSERT_TRUE(run_events_until([this] { return !scene.window->game_running() && scene.window->isVisible(); }));
    }

    // Order matters for these members: the stub's folder lies under the scene's root, and the
    // control variable below takes its path from the stub. Destruction runs in reverse, so the
    // environment is restored first and the scene goes last.
    InstallScene scene;
    StubGame stub{scene.home.root() / "stub"};

private:
    ScopedEnv program_{AppPaths::executable_override, StubGame::program().c_str()};
    ScopedEnv control_{StubGame::control_variable, stub.control().c_str()};
    // The marker value makes a leak visible: any variable the launcher forgets to set or remove
    // would reach the stub as "stale".
    ScopedEnv stale_[11] = {
        {"KESH_CARD_ROOT", "stale"},       {"SDL_APP_ID", "stale"},         {"KESH_NO_ERROR_DIALOG", "stale"},
        {"KESH_REPORT_PREFIX", "stale"},   {"KESH_REMASTER_ROOT", "stale"}, {"KESH_LANGUAGE", "stale"},
        {"KESH_MODS_DIR", "stale"},        {"KESH_BUNDLED_MODS_DIR", "stale"}, {"KESH_RECORD", "stale"},
        {"KESH_SESSION_DIR", "stale"},     {"KESH_DISC_PATH", "stale"},
    };
};

// Play pressed with the fake runner in place of the game program, which it reports started; null when Play
// asked for no start.
kesh::test::FakeProcessRunner *started_by_play(InstallScene &scene) {
    // The override lasts until this function returns, which covers both the scene's start and the
    // press of Play.
    const ScopedEnv program(AppPaths::executable_override, StubGame::program().c_str());
    start_ready(scene);
    scene.click("playButton");
    auto *runner = scene.home.fakes.processes;
    // ADD_FAILURE is used because ASSERT macros need a function that returns void; callers check
    // for null and stop.
    if (runner->requests.size() != 1) {
        ADD_FAILURE() << runner->requests.size() << " starts";
        return nullptr;
    }
    // The fake is marked as running before it says so, since the window reacts inside the emit and
    // must find the two in agreement.
    runner->child_running = true;
    emit runner->started();
    return runner;
}

// A true child process is followed from Play to its end. What it was given is read from the stub's
// own report, so the checks cover what arrived and not just what the launcher meant to send.
TEST(PlayFlow, TheGameGetsItsFoldersLogAndEnvironmentAndHoldsTheSaveFolderWhileItRuns) {
    StubScene stub;
    InstallScene &scene = stub.scene;
    const kesh::launcher::AppPaths paths = scene.home.paths();
    const std::optional<StubGame::Report> report = stub.play();
    ASSERT_TRUE(report) << "the stub game never started";

    // The extracted game folder is the sole argument; everything else travels in the environment.
    EXPECT_EQ(std::vector<std::string>{shelf().jp.tree.string()}, report->arguments);
    EXPECT_EQ(paths.data_directory(), fs::path(report->working_directory));

    // A variable absent from the report is left out of the map. The comparison below therefore
    // also proves that the recording variables and the disc path were removed, not just emptied.
    std::map<std::string, std::string> given;
    for (const char *name : {"KESH_CARD_ROOT", "SDL_APP_ID", "KESH_NO_ERROR_DIALOG", "KESH_REPORT_PREFIX",
                             "KESH_REMASTER_ROOT", "KESH_LANGUAGE", "KESH_MODS_DIR", "KESH_BUNDLED_MODS_DIR",
                             "KESH_RECORD", "KESH_SESSION_DIR", "KESH_DISC_PATH"}) {
        if (const auto found = report->environment.find(name); found != report->environment.end()) {
            given[name] = found->second;
        }
    }
    // The prefix contains the start time and cannot be known beforehand. It is compared with
    // itself in the map, and its folder and form are checked separately afterwards.
    const std::string prefix = given["KESH_REPORT_PREFIX"];
    const std::map<std::string, std::string> expected = {
        {"KESH_CARD_ROOT", default_save_root(scene).string()},
        {"SDL_APP_ID", KESH_LAUNCHER_APP_ID},
        {"KESH_NO_ERROR_DIALOG", "1"},
        {"KESH_REPORT_PREFIX", prefix},
        {"KESH_REMASTER_ROOT", ""},
        {"KESH_LANGUAGE", utf8(ui_text::language())},
        {"KESH_MODS_DIR", paths.mods_directory().string()},
        {"KESH_BUNDLED_MODS_DIR", paths.bundled_mods_directory().string()},
    };
    // The Remaster's variable is set but empty, which differs from being absent: the map
    // comparison would notice either change.
    EXPECT_EQ(expected, given) << "recording is off and nothing of the launcher's own values goes through";
    const fs::path log_file = prefix + ".log";
    EXPECT_EQ(paths.logs_directory(), log_file.parent_path());
    // A name such as game-20190110-120000.log fits: eight digits for the day and six for the time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^game-\\d{8}-\\d{6}\\.log$"))
                    .match(AppPaths::to_text(log_file.filename()))
                    .hasMatch())
        << log_file;

    // The default save folder was made at this first Play, and is locked while the game runs.
    EXPECT_TRUE(fs::is_directory(default_save_root(scene) / "slot0"));
    EXPECT_TRUE(fs::is_directory(default_save_root(scene) / "slot1"));
    EXPECT_TRUE(fs::exists(default_save_root(scene) / GameProcess::lock_file_name));
    // Hiding happens once the start has been reported, so the event loop has to run until then.
    EXPECT_TRUE(run_events_until([&] { return !scene.window->isVisible(); })) << "the window hides while the game runs";
    {
        // A second game process with its own runner and locks stands for another launcher aimed at
        // the same save folder. It must be refused by the lock file alone, before its runner
        // starts anything.
        kesh::launcher::QtProcessRunnerProvider runner;
        kesh::launcher::QtFileLockProvider locks;
        GameProcess second(runner, locks);
        QString error;
        EXPECT_FALSE(second.start(StubGame::program(), shelf().jp.tree, default_save_root(scene), paths.data_directory(),
                                  paths.logs_directory() / "game-second.log", fs::path(), &error));
        EXPECT_EQ(utf8(ui_text::save_locked), utf8(error));
        EXPECT_FALSE(runner.running());
    }

    stub.stub.end(0);
    stub.wait_for_end();
    EXPECT_EQ(InstallScene::Page::Ready, scene.page());
    // The window is back by now, so the lock must already have been let go, along with its file.
    EXPECT_FALSE(fs::exists(default_save_root(scene) / GameProcess::lock_file_name)) << "the lock goes with the game";
    // The stub writes one line to each output channel, and both must end up in the one log.
    const std::string written = kesh::test::read_text(log_file);
    EXPECT_NE(std::string::npos, written.find(StubGame::output_line)) << written;
    EXPECT_NE(std::string::npos, written.find(StubGame::error_line)) << written;
}

TEST(PlayFlow, RecordingGivesTheGameTheSessionsFolder) {
    StubScene stub;
    // The window reads the settings at start; the stub scene started it already, so start again.
    stub.scene.settings.record_sessions = true;
    stub.scene.start();
    stub.scene.finish();
    // The report is not const because operator[] on its environment map may insert. A missing
    // variable would then read as an empty string and fail the comparison.
    std::optional<StubGame::Report> report = stub.play();
    ASSERT_TRUE(report);
    EXPECT_EQ("1", report->environment["KESH_RECORD"]);
    EXPECT_EQ(stub.scene.home.paths().sessions_directory().string(), report->environment["KESH_SESSION_DIR"]);
}

// The child really dies here, so this covers how the runner tells a crash from an exit; the table
// in the next test feeds that answer in by hand.
TEST(PlayFlow, AStubThatCrashesShowsTheCrashProblem) {
    StubScene stub;
    ASSERT_TRUE(stub.play());
    stub.stub.crash();
    stub.wait_for_end();
    const Shown shown(*stub.scene.window);
    EXPECT_EQ(utf8(ui_text::game_crashed_title), utf8(shown.title));
    EXPECT_EQ(utf8(ui_text::report_this_bug), utf8(shown.primary));
    EXPECT_EQ(utf8(ui_text::back), utf8(shown.secondary));
}

// The endings as the runner reports them, through the fake runner.
TEST(PlayFlow, EachEndingShowsItsPage) {
    // Code 4 means missing graphics just when the game exited by itself; with the crash flag set,
    // the same code leads to the crash page. The fake runner writes no log, so code 1 finds no
    // explanation and is shown as a crash too.
    const struct {
        const char *name;
        int code;
        bool crashed;
        const ui_text::Text *title;  // null: the Ready page
        const char *body;            // with %1 the log file
    } cases[] = {
        {"a quit", 0, false, nullptr, ""},
        {"no graphics", 4, false, &ui_text::graphics_unavailable_title,
         "It needs a graphics card and driver that support Vulkan. Updating your graphics driver usually fixes "
         "this.\n\nDetails were written to:\n%1"},
        {"a crash with the graphics code", 4, true, &ui_text::game_crashed_title,
         "The game exited with an error (code 4).\n\nDetails were written to:\n%1"},
        {"an error", 1, false, &ui_text::game_crashed_title,
         "The game exited with an error (code 1).\n\nDetails were written to:\n%1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new scene, as the endings leave the window on different pages.
        InstallScene scene;
        auto *runner = started_by_play(scene);
        ASSERT_NE(nullptr, runner);
        EXPECT_FALSE(scene.window->isVisible());
        // The child is marked as gone before the ending is emitted. The window acts within that
        // emit, which is why the page can be checked on the next line without running events.
        runner->child_running = false;
        emit runner->finished(c.code, c.crashed);
        EXPECT_TRUE(scene.window->isVisible());
        if (c.title == nullptr) {
            EXPECT_EQ(InstallScene::Page::Ready, scene.page());
            continue;
        }
        ASSERT_EQ(InstallScene::Page::Problem, scene.page());
        const Shown shown(*scene.window);
        EXPECT_EQ(utf8(*c.title), utf8(shown.title));
        // The log's path is taken from the request the launcher made, so the page must name the
        // very file the game was given.
        EXPECT_EQ(utf8(QString::fromUtf8(c.body).arg(runner->requests[0].log_file)), utf8(shown.body));
        EXPECT_EQ(utf8(ui_text::report_this_bug), utf8(shown.primary));
        EXPECT_EQ(utf8(ui_text::back), utf8(shown.secondary));
        EXPECT_TRUE(shown.details.isEmpty());
    }
}

// A run that ended before its first frame leaves a system report without a graphics device, or none.
TEST(StartFailure, IsWhatTheGameSaidWhenItStoppedWhileStarting) {
    using kesh::test::GameRun;
    using kesh::test::SystemReport;
    // The last field is the graphics device. Left empty, it marks a run that had not drawn yet; a
    // name there means the game got to its first frame.
    const SystemReport starting{"Debian GNU/Linux 13", "not recording", ""};
    const SystemReport playing{"Debian GNU/Linux 13", "not recording", "llvmpipe"};
    // The bracketed prefix and its space take 14 characters, so the expected line starts at
    // position 14: "mods: " and then 394 of the 500 x's, 400 characters together.
    std::string long_line = "[kesh-native] mods: " + std::string(500, 'x');
    std::string many_lines;
    for (int i = 0; i < 40; ++i) {
        many_lines += "[kesh-native] line " + std::to_string(i) + "\n";
    }
    // A known fault is found wherever it stands in the log, even when other lines of the game
    // follow. Otherwise the last line with the game's prefix is used, skipping lines by libraries.
    // The prefix and any carriage return are removed. The last row is over the size limit by the
    // length of its first line, so it is not searched although it holds a known fault.
    const struct {
        const char *name;
        GameRun run;
        std::optional<Cause> cause;  // none: no start failure
        std::string line;
    } cases[] = {
        {"no sound output, then what follows from it",
         run_with(std::string("SDL: starting\n") + kNoSound + "\n" + kSoundFollowOn + "\n", starting),
         Cause::NoSoundOutput, "Failed to initialize PSRT host audio output."},
        {"a disc folder without the game, and no report",
         run_with("[kesh-native] The disc folder /media/empty holds no SLPS_033.82: start the game with the folder "
                  "that holds the extracted disc's files\n",
                  std::nullopt),
         Cause::GameFilesMissing,
         "The disc folder /media/empty holds no SLPS_033.82: start the game with the folder that holds the extracted "
         "disc's files"},
        {"the resident program missing",
         run_with("[kesh-native] Unable to open resident executable: /g/SLPS_033.82\r\n[kesh-native] TESK/SPU "
                  "initialization failed.\r\n",
                  starting),
         Cause::GameFilesMissing, "Unable to open resident executable: /g/SLPS_033.82"},
        {"another fault: the last line the game said",
         run_with("[kesh-native] mods: one\nvulkan: noise\n[kesh-native] mods: the last word\nSDL: bye\n\n", starting),
         Cause::Other, "mods: the last word"},
        {"a line cut to its first 400 characters", run_with(long_line + "\n", starting), Cause::Other,
         long_line.substr(14, 400)},
        {"a run that got to its first frame", run_with(std::string(kNoSound) + "\n", playing), std::nullopt, ""},
        {"a log without a line of the game's own", run_with("SDL: no\n", starting), std::nullopt, ""},
        {"no log", run_with(std::nullopt, starting), std::nullopt, ""},
        {"a log too long for a run that only started",
         run_with(std::string(kNoSound) + "\n" + std::string(StartFailure::max_log_bytes, '.'), starting),
         std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each row keeps one run's files from being read as another's.
        const kesh::test::TempDir logs;
        const std::optional<StartFailure> failure = StartFailure::of_run(kesh::test::write_game_run(logs.path(), c.run));
        // Both must agree on whether there is a failure before either is dereferenced; the rows
        // without a cause end here.
        ASSERT_EQ(c.cause.has_value(), failure.has_value());
        if (failure) {
            EXPECT_EQ(*c.cause, failure->cause);
            EXPECT_EQ(c.line, utf8(failure->line));
        }
    }

    // The details get the log's last thirty lines.
    const kesh::test::TempDir logs;
    const std::optional<StartFailure> failure =
        StartFailure::of_run(kesh::test::write_game_run(logs.path(), run_with(many_lines, starting)));
    ASSERT_TRUE(failure);
    const QStringList tail = failure->tail.split(QLatin1Char('\n'));
    // Splitting gives exactly the tail's number of lines, so the tail has no line break at its
    // end; one would add an empty last part.
    ASSERT_EQ(StartFailure::tail_lines, tail.size());
    EXPECT_EQ("[kesh-native] line 10", utf8(tail.front()));
    EXPECT_EQ("[kesh-native] line 39", utf8(tail.back()));
}

// The game says why it stopped while starting: the page says it, with what to do, and offers the log. A
// crash, or an error once it played, is still a bug to report.
TEST(PlayFlow, AnErrorBeforeTheFirstFrameShowsWhatTheGameSaidAndTheLog) {
    using kesh::test::GameRun;
    using kesh::test::SystemReport;
    const SystemReport starting{"Debian GNU/Linux 13", "not recording", ""};
    // The explaining page needs three things at once: exit status 1, no crash, and files that show
    // a failed start. Each of the last three rows breaks one of them while the log still names a
    // known fault, and must get the crash page.
    const struct {
        const char *name;
        int code;
        bool crashed;
        std::optional<SystemReport> system;
        std::string log;
        const ui_text::Text *advice;  // null: the crash page
        const char *line;
    } cases[] = {
        {"no sound output", 1, false, starting, std::string(kNoSound) + "\n" + kSoundFollowOn + "\n",
         &ui_text::game_needs_sound, "Failed to initialize PSRT host audio output."},
        {"the game files gone", 1, false, std::nullopt, "[kesh-native] Unable to open resident executable: /g/x\n",
         &ui_text::game_files_unreadable, "Unable to open resident executable: /g/x"},
        {"something else", 1, false, starting, "[kesh-native] mods: a script would not load\n",
         &ui_text::game_start_other, "mods: a script would not load"},
        {"a signal numbered 1", 1, true, starting, std::string(kNoSound) + "\n", nullptr, ""},
        {"status 1 once it played", 1, false, SystemReport{"Debian", "not recording", "llvmpipe"},
         std::string(kNoSound) + "\n", nullptr, ""},
        {"status 3 while starting", 3, false, starting, std::string(kNoSound) + "\n", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        auto *runner = started_by_play(scene);
        ASSERT_NE(nullptr, runner);
        // The launcher chose this name when Play was pressed, and it looks for the run's files
        // under the same stamp when the game ends.
        const fs::path log = AppPaths::to_path(runner->requests[0].log_file);
        // The run's stamp: its log's name between "game-" and ".log".
        const std::string stamp = log.stem().string().substr(5);
        // The files have to be there before the ending is emitted, because the window reads them
        // while handling it.
        kesh::test::write_game_run(log.parent_path(), run_with(c.log, c.system, stamp));
        runner->child_running = false;
        emit runner->finished(c.code, c.crashed);
        ASSERT_EQ(InstallScene::Page::Problem, scene.page());
        const Shown shown(*scene.window);
        if (c.advice == nullptr) {
            EXPECT_EQ(utf8(ui_text::game_crashed_title), utf8(shown.title));
            EXPECT_EQ(utf8(ui_text::report_this_bug), utf8(shown.primary));
            continue;
        }
        EXPECT_EQ(utf8(ui_text::game_start_failed_title), utf8(shown.title));
        // The three values go into one arg() call, which fills all the places in a single pass. A
        // percent sign in the game's own line is then not taken for another place.
        EXPECT_EQ(utf8(QString(ui_text::game_start_failed_body)
                           .arg(QString::fromStdString(c.line), QString(*c.advice), runner->requests[0].log_file)),
                  utf8(shown.body));
        // These logs are shorter than the tail's limit, so the details hold the whole log, without
        // its final line break.
        EXPECT_EQ(utf8(QString::fromStdString(c.log).trimmed()), utf8(shown.details)) << "the log's end";
        EXPECT_EQ(utf8(ui_text::open_logs), utf8(shown.primary));
        EXPECT_EQ(utf8(ui_text::back), utf8(shown.secondary));
        scene.click("problemPrimaryButton");
        // The fake desktop records the folders it is asked to open: one press must give exactly
        // one request, for the logs folder and not for the log itself.
        EXPECT_EQ(QStringList{AppPaths::to_text(scene.home.paths().logs_directory())}, scene.home.fakes.desktop->folders);
    }
}

// The game program as it stops at once without a sound output device: it says so on its error channel,
// along with what follows from it, and ends with status 1.
TEST(PlayFlow, AGameThatSaysWhyItCannotStartIsShownWhatItSaid) {
    // Here the log comes from the child's own output and not from a prepared file, so the whole
    // path is covered, from the error channel through the log to the page.
    StubScene stub;
    ASSERT_TRUE(stub.play());
    stub.stub.end(1, {kNoSound, kSoundFollowOn});
    stub.wait_for_end();
    const Shown shown(*stub.scene.window);
    EXPECT_EQ(utf8(ui_text::game_start_failed_title), utf8(shown.title));
    // The first of the two lines is quoted, as the second merely follows from it. The advice for
    // missing sound comes after an empty line.
    EXPECT_NE(std::string::npos, utf8(shown.body).find("It said:\nFailed to initialize PSRT host audio output.\n\n" +
                                                       utf8(ui_text::game_needs_sound)))
        << utf8(shown.body);
    EXPECT_EQ(utf8(ui_text::open_logs), utf8(shown.primary));
}

// The refusals of the game process before any log exists say only what is wrong; a runner that cannot
// start the program names the log.
TEST(PlayFlow, AGameThatDoesNotStartShowsWhy) {
    const std::string log_body = "no such program\n\nDetails were written to:\n";
    // The first two rows fail in the checks before a start and leave the runner without a request.
    // The third gets as far as the runner, and the failure is then reported by the test.
    const struct {
        const char *name;
        bool program_there;
        bool root_locked;
        bool runner_fails;
        std::string body;  // the log file's path follows when it ends in a line break
    } cases[] = {
        {"no game program", false, false, false, utf8(ui_text::runtime_missing)},
        {"a save folder another game holds", true, true, false, utf8(ui_text::save_locked)},
        {"a program the runner cannot start", true, false, true, log_body},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // The missing program is a path under the scene's root where nothing was put, so the
        // override is set in every row and just the file is absent.
        const fs::path program = c.program_there ? StubGame::program() : scene.home.root() / "no-game";
        ScopedEnv variable(AppPaths::executable_override, program.c_str());
        start_ready(scene);
        // The save folder is normally made by the first Play. It is made here beforehand because
        // the lock file needs a folder to lie in.
        fs::create_directories(default_save_root(scene));
        kesh::launcher::QtFileLockProvider other;
        // The lock is held for as long as this pointer keeps it, so it must stay alive across the
        // press of Play.
        std::unique_ptr<kesh::launcher::FileLockProvider::Lock> held;
        if (c.root_locked) {
            held = other.try_lock(default_save_root(scene) / GameProcess::lock_file_name, nullptr);
            ASSERT_TRUE(held);
        }
        scene.click("playButton");
        auto *runner = scene.home.fakes.processes;
        if (c.runner_fails) {
            ASSERT_EQ(1u, runner->requests.size());
            emit runner->failed(QStringLiteral("no such program"));
        } else {
            EXPECT_TRUE(runner->requests.empty());
        }
        ASSERT_EQ(InstallScene::Page::Problem, scene.page());
        const Shown shown(*scene.window);
        EXPECT_EQ(utf8(ui_text::launch_failed_title), utf8(shown.title));
        // The log's path is known only after the launcher has made its request, so it is added
        // here instead of in the table.
        const std::string body = c.runner_fails ? c.body + runner->requests[0].log_file.toStdString() : c.body;
        EXPECT_EQ(body, utf8(shown.body));
        // There is one button and no offer to report a bug, unlike after a crash: the game never
        // ran.
        EXPECT_EQ(utf8(ui_text::back), utf8(shown.primary));
        EXPECT_TRUE(shown.secondary.isEmpty());
        EXPECT_TRUE(scene.window->isVisible());
        // Lets the folder go in the row that locked it; in the others the pointer is null and this
        // does nothing.
        held.reset();
        if (c.runner_fails) {
            // The lock went with the failed start: another game may take the folder.
            EXPECT_TRUE(other.try_lock(default_save_root(scene) / GameProcess::lock_file_name, nullptr));
        }
    }
}

// Runs are counted, not files: each has four files here, and a run is kept or removed as a whole.
// The two oldest of twelve go, which leaves 40 files of runs and the three others.
TEST(PlayFlow, AStartKeepsEveryFileOfTheTenNewestRuns) {
    InstallScene scene;
    ScopedEnv program(AppPaths::executable_override, StubGame::program().c_str());
    start_ready(scene);
    const fs::path logs = scene.home.paths().logs_directory();
    const char *endings[] = {".log", "-system.txt", "-crash.txt", ".dmp"};
    // Twelve runs; the fake runner writes no log, so the start's own run is not among them.
    std::set<std::string> gone;
    // These names must survive whatever their age. The last one begins like a run's file but has
    // no time stamp, so the prefix alone must not be enough to remove it.
    const std::set<std::string> others = {"launcher.log", "notes.txt", "game-notes.txt"};
    std::set<std::string> kept = others;
    for (int run = 0; run < 12; ++run) {
        // The day runs from 20190110 for the first to 20190121 for the last, so sorting by name is
        // sorting by age, although all the files are written at about the same moment.
        const std::string name = "game-201901" + std::to_string(10 + run) + "-120000";
        for (const char *ending : endings) {
            // The files are written after the scene has started, so it is the press of Play that
            // must remove the old ones.
            kesh::test::write_file(logs / (name + ending), "x");
            (run < 2 ? gone : kept).insert(name + ending);
        }
    }
    for (const std::string &name : others) {
        kesh::test::write_file(logs / name, "x");
    }
    scene.click("playButton");
    ASSERT_EQ(1u, scene.home.fakes.processes->requests.size());
    std::set<std::string> left;
    for (const auto &entry : fs::directory_iterator(logs)) {
        left.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches a file too many as well as one too few.
    EXPECT_EQ(kept, left);
}

// Play stops at the mods and at a chosen save folder that is gone, and starts nothing.
TEST(PlayFlow, ClashingModsAMissingChosenSaveFolderAndAReadOnlyOneStopPlay) {
    using kesh::test::FaultyFiles;
    // Just one of the two mods names the other as incompatible, and that must be enough for a
    // clash. Both are listed in mods.ini, which turns them on; the page then shows their display
    // names, not their folder names.
    const auto clashing_mods = [](InstallScene &scene, FaultyFiles &) {
        const fs::path mods = scene.home.paths().mods_directory();
        kesh::test::ModFolder("a.mod").set("name", Json("Alpha")).relation("incompatible", "c.mod").write(mods);
        kesh::test::ModFolder("c.mod").set("name", Json("Gamma")).write(mods);
        kesh::test::write_file(mods / "mods.ini", "a.mod\nc.mod\n");
    };
    // Neither this folder nor its parent is ever created, like the path of a drive that is not
    // plugged in.
    const auto gone_root = [](const InstallScene &scene) { return scene.home.root() / "usb" / "saves"; };
    const auto locked_root = [](const InstallScene &scene) { return scene.home.root() / "locked"; };
    // The rows hold functions because the paths depend on a scene that does not exist until the
    // loop runs. The lambdas refer to the path helpers above, which outlive the table.
    const struct {
        const char *name;
        std::function<void(InstallScene &, FaultyFiles &)> arrange;
        const ui_text::Text *title;
        std::function<std::string(const InstallScene &)> body;
        const ui_text::Text *primary;
        const ui_text::Text *secondary;
    } cases[] = {
        {"two enabled mods that clash", clashing_mods, &ui_text::mods_clash_title,
         [](const InstallScene &) {
             return std::string("Alpha and Gamma\n\nTurn one of each pair off in Mods, then press Play again.");
         },
         &ui_text::mods, &ui_text::back},
        {"a chosen save folder that is gone",
         [&](InstallScene &scene, FaultyFiles &) { scene.settings.save_roots["jp"] = gone_root(scene); },
         &ui_text::save_missing_title,
         [&](const InstallScene &scene) {
             return utf8(QString(ui_text::save_missing_body).arg(AppPaths::to_text(gone_root(scene))));
         },
         &ui_text::retry, &ui_text::choose_folder},
        // The folder in use is the one refused: no other is kept.
        {"a chosen save folder that is read-only",
         [&](InstallScene &scene, FaultyFiles &faults) {
             fs::create_directories(locked_root(scene));
             // The folder exists and is merely reported as read-only by the fault helper, so the
             // result does not depend on the permissions of the account that runs the tests.
             faults.read_only = {locked_root(scene)};
             scene.settings.save_roots["jp"] = locked_root(scene);
         },
         &ui_text::save_problem_title,
         [](const InstallScene &) { return std::string("It is read-only, so the game could not save there."); },
         &ui_text::choose_folder, &ui_text::back},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // The faults belong to one row; a new object each time keeps the read-only folder from
        // affecting the next.
        FaultyFiles faults;
        ScopedEnv program(AppPaths::executable_override, StubGame::program().c_str());
        // The arranging has to come before the start, because the window reads its settings then.
        c.arrange(scene, faults);
        start_ready(scene);
        scene.click("playButton");
        // Each of these checks must stop Play before the runner is asked for anything.
        EXPECT_TRUE(scene.home.fakes.processes->requests.empty());
        ASSERT_EQ(InstallScene::Page::Problem, scene.page());
        const Shown shown(*scene.window);
        EXPECT_EQ(utf8(*c.title), utf8(shown.title));
        EXPECT_EQ(c.body(scene), utf8(shown.body));
        EXPECT_EQ(utf8(*c.primary), utf8(shown.primary));
        EXPECT_EQ(utf8(*c.secondary), utf8(shown.secondary));
        // Creating the missing folder would hide the problem: the game would start with empty
        // saves while the player's own are on a drive that is not there.
        EXPECT_FALSE(fs::exists(gone_root(scene))) << "a chosen folder is never made";
    }
}

}  // namespace
