// The game's process runner against stub scripts: arguments without a shell, the environment, the
// appended log and its limit, exit statuses, crashes, a program that cannot start, and a runner destroyed
// mid-run.

#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "launcher/app/services/process_runner_provider.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/stub_script.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::ProcessRunnerProvider;
using kesh::launcher::QtProcessRunnerProvider;
using kesh::test::run_events_until;
using kesh::test::ScopedEnv;
using kesh::test::TempDir;

namespace {

// Runs the real QtProcessRunnerProvider on small shell scripts in a temporary folder and checks
// both what it signals and what the scripts leave on disk. Each test fills a Request, starts it
// and turns the event loop until Events has recorded the expected words, then reads the log or a
// marker file. The application object has to exist before the runner, and start() returns before
// the run is over, so results are read after the wait. The folder is declared before the runner
// and so outlives it.
QString text(const std::filesystem::path &path) { return QString::fromStdString(path.string()); }

// What the runner said, in order.
struct Events {
    // The lambdas keep `this`, and the connections name no receiver that would end them. An Events
    // object therefore has to stay where it was built for as long as the runner can still signal.
    explicit Events(ProcessRunnerProvider &runner) {
        QObject::connect(&runner, &ProcessRunnerProvider::started, [this] { said.push_back("started"); });
        QObject::connect(&runner, &ProcessRunnerProvider::failed, [this](const QString &message) {
            said.push_back("failed");
            failure = message;
        });
        // A crash is recorded without its exit code, so a normal end reads "exited 4" and a crash
        // just "crashed".
        QObject::connect(&runner, &ProcessRunnerProvider::finished, [this](int exit_code, bool crashed) {
            said.push_back(crashed ? "crashed" : "exited " + std::to_string(exit_code));
        });
    }
    // True after "failed" as well as after an exit or a crash. It looks at the last word, so it is
    // still true from the earlier run when a second one is being started.
    bool ended() const { return !said.empty() && said.back() != "started"; }

    std::vector<std::string> said;
    QString failure;
};

}  // namespace

TEST(ProcessRunner, RunsTheProgramWithItsArgumentsEnvironmentAndAppendedLog) {
    kesh::test::test_application();
    const TempDir root;
    std::filesystem::create_directories(root / "work");
    // Both channels, the arguments one a line, the two variables, the folder, and what standard input holds.
    kesh::test::write_stub_script(root / "game", R"(for a in "$@"; do echo "arg [$a]"; done
echo "A=$KESH_TEST_A B=$KESH_TEST_B" >&2
echo "in [$(pwd)] stdin [$(cat)]"
case "$1" in crash) kill -SEGV $$ ;; esac
exit "$1"
)");
    // The same variable is set in the launcher's own environment and in the request. The log must
    // show "game's", which proves that the request's value wins; KESH_TEST_B shows that a new
    // variable is added.
    const ScopedEnv replaced("KESH_TEST_A", "launcher's");
    QtProcessRunnerProvider runner;
    Events events(runner);
    ProcessRunnerProvider::Request request;
    request.program = text(root / "game");
    request.environment = {{QStringLiteral("KESH_TEST_A"), QStringLiteral("game's")},
                           {QStringLiteral("KESH_TEST_B"), QStringLiteral("added")}};
    request.working_directory = text(root / "work");
    request.log_file = text(root / "game.log");

    // The first argument is the exit status the script returns. The other two would be split, run
    // or expanded if a shell saw them; here each must reach the script as one unchanged argument.
    request.arguments = {QStringLiteral("4"), QStringLiteral("two words"), QStringLiteral("$(touch pwned) *")};
    runner.start(request);
    // Checked before any event is handled: the runner counts as running from the call to start(),
    // not from the "started" signal.
    EXPECT_TRUE(runner.running());
    ASSERT_TRUE(run_events_until([&] { return events.ended(); }));
    EXPECT_FALSE(runner.running());

    request.arguments = {QStringLiteral("crash")};
    runner.start(request);
    // ended() would not do here, because the last word is still "exited 4" until the second
    // "started" arrives. Two runs of two words each make four.
    ASSERT_TRUE(run_events_until([&] { return events.said.size() == 4; }));

    EXPECT_EQ((std::vector<std::string>{"started", "exited 4", "started", "crashed"}), events.said);
    // The "A=" line goes to standard error and the "in" line to standard output, so this also
    // checks that both channels reach one log in the order written. "stdin []" means cat met the
    // end of its input at once; with an open input the script would hang.
    const std::string run = "A=game's B=added\nin [" + (root / "work").string() + "] stdin []\n";
    EXPECT_EQ("arg [4]\narg [two words]\narg [$(touch pwned) *]\n" + run + "arg [crash]\n" + run,
              kesh::test::read_text(root / "game.log"));
    // The script runs in "work", so a shell that ran the touch would have left its file there.
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "pwned"));
}

TEST(ProcessRunner, AProgramThatCannotStartFails) {
    kesh::test::test_application();
    const TempDir root;
    QtProcessRunnerProvider runner;
    Events events(runner);
    ProcessRunnerProvider::Request request;
    request.program = text(root / "missing");
    request.working_directory = text(root.path());
    request.log_file = text(root / "game.log");
    runner.start(request);
    ASSERT_TRUE(run_events_until([&] { return events.ended(); }));
    // The loop turns a little longer so that a late second word, such as an exit reported after
    // the failure, would still be recorded.
    kesh::test::run_events_for(50);
    EXPECT_EQ(std::vector<std::string>{"failed"}, events.said);
    EXPECT_FALSE(events.failure.isEmpty());
    EXPECT_FALSE(runner.running());
}

TEST(ProcessRunner, DestroyingTheRunnerWaitsForTheGameWithoutAWord) {
    kesh::test::test_application();
    const TempDir root;
    // The file is written after the sleep, so it exists only if the script was allowed to run on
    // to its end.
    kesh::test::write_stub_script(root / "game", "sleep 0.3\necho ended > \"$1\"\n");
    auto runner = std::make_unique<QtProcessRunnerProvider>();
    Events events(*runner);
    ProcessRunnerProvider::Request request;
    request.program = text(root / "game");
    request.arguments = {text(root / "ended")};
    request.working_directory = text(root.path());
    request.log_file = text(root / "game.log");
    runner->start(request);
    // Waits for the first word of either kind. A failed start would end the wait too and is caught
    // by the comparison at the end.
    ASSERT_TRUE(run_events_until([&] { return !events.said.empty(); }));
    runner.reset();
    // The game was not killed: it ran to its end before the runner went.
    EXPECT_EQ("ended\n", kesh::test::read_text(root / "ended"));
    // Gives anything still queued a chance to arrive: an "exited 0" after the runner has gone
    // would show up as a second word.
    kesh::test::run_events_for(50);
    EXPECT_EQ(std::vector<std::string>{"started"}, events.said);
}

TEST(ProcessRunner, ALogFloodIsCutAtTheLimitWithOneLineAndTheGameRunsOn) {
    kesh::test::test_application();
    const TempDir root;
    // A mebibyte past the limit, then a last word once the flood is over.
    kesh::test::write_stub_script(root / "game", "head -c $((64 * 1024 * 1024 + 1048576)) /dev/zero | tr '\\0' x\n"
                                                 "echo done > \"$1\"\nexit 3\n");
    QtProcessRunnerProvider runner;
    Events events(runner);
    ProcessRunnerProvider::Request request;
    request.program = text(root / "game");
    request.arguments = {text(root / "done")};
    request.working_directory = text(root.path());
    request.log_file = text(root / "game.log");
    runner.start(request);
    // A program blocks when it writes to a full pipe that nobody empties. Reaching the exit status
    // and the "done" file shows that output beyond the limit did not hold the script up.
    ASSERT_TRUE(run_events_until([&] { return events.ended(); }));
    EXPECT_EQ((std::vector<std::string>{"started", "exited 3"}), events.said);
    EXPECT_EQ("done\n", kesh::test::read_text(root / "done"));
    const std::string log = kesh::test::read_text(root / "game.log");
    // The flood holds no line break, so the note brings its own in front and stands on a separate
    // line.
    const std::string cut = "\n[kesh-native-launcher] the game's log reached 64 MiB, so the rest of this run's output was cut.\n";
    // This has to stop the test on a mismatch: with a log shorter than the note, the subtraction
    // in the last check would wrap round and substr() would throw.
    ASSERT_EQ(static_cast<size_t>(ProcessRunnerProvider::kLogLimit) + cut.size(), log.size());
    // Positions count from zero, so the first other character at kLogLimit means exactly that many
    // bytes of the flood were kept: 64 * 1,048,576 = 67,108,864.
    EXPECT_EQ(static_cast<size_t>(ProcessRunnerProvider::kLogLimit), log.find_first_not_of('x'));
    EXPECT_EQ(cut, log.substr(log.size() - cut.size()));
}
