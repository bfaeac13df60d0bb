// Real launcher programs on the offscreen platform: one launcher per data folder, its end when asked, the
// wait after an update, the lock that cannot be taken, the log's first line and its size rule, and portable
// mode.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <regex>

#include "launcher/app/services/file_lock_provider.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/single_instance.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/launcher_home.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/edition_catalog.h"
#include "tests/support/run_program.h"
#include "tests/support/time_limits.h"

using kesh::launcher::QtFileLockProvider;
using kesh::launcher::SingleInstance;
using kesh::test::LauncherHome;
using kesh::test::ProgramResult;
using kesh::test::run_events_until;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Starts the built launcher as a process of its own, on temporary folders, and judges it from
// outside by exit status, error output and the files it leaves. Polling the log for a start line
// is the usual sign that a launcher holds its lock and runs. Where a launcher has to find the lock
// taken, either a first launcher, a SingleInstance in the test process or a bare file lock holds
// it. Waits run the test's own event loop, which also delivers the signals of QProcess and
// SingleInstance. The pattern here matches the line without its line feed; its users add that.
constexpr const char *kStartLine = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d info launcher 1\.7\.0 starting)";

// A line counts from its own beginning to its line feed, so a poll that reads the log while the
// line is half written finds nothing yet and tries again.
std::size_t start_lines(const std::string &log) {
    const std::regex line(std::string("(^|\n)") + kStartLine + "\n");
    return std::size_t(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

// A launcher that runs until the test is done with it.
class RunningLauncher {
public:
    // Returns without waiting for the program to come up; a test that needs it running waits for
    // its start line in the log.
    explicit RunningLauncher(const LauncherHome &home, const QStringList &arguments = {}) {
        home.start(process_, arguments);
    }
    // Asks with SIGTERM and gives the launcher 10 s, scaled, to leave in order; if it is still
    // there after that, QProcess kills it in its own destructor.
    ~RunningLauncher() {
        process_.terminate();
        process_.waitForFinished(kesh::test::scaled_ms(10000));
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // Takes what has arrived since the last call, so a caller that looks for text over several
    // calls has to collect the pieces itself.
    std::string errors() { return process_.readAllStandardError().toStdString(); }

private:
    QProcess process_;
};

}  // namespace

TEST(LauncherProcess, ASecondLauncherOfTheSameDataFolderEndsAtOnce) {
    kesh::test::test_application();
    const LauncherHome home;
    // Declared after `home`, so the process is ended before the folders it writes to are
    // destroyed.
    RunningLauncher first(home);
    // The start line shows the first launcher is past the lock. A second one started before that
    // could win the lock itself.
    ASSERT_TRUE(run_events_until([&] { return start_lines(home.log()) == 1; })) << first.errors();

    QElapsedTimer clock;
    clock.start();
    // The limit of 30 s is longer than the 15 s wait, so a launcher that did wait would end by
    // itself and fail on the clock below.
    const ProgramResult second = home.run({}, 30s);
    EXPECT_TRUE(second.exited) << second.err;
    EXPECT_EQ(0, second.exit_status) << second.err;
    // Without "--after-update" it tries once; waiting would take 15 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(first.running());
    // The second launcher never opened the first one's log.
    EXPECT_EQ(1u, start_lines(home.log()));
}

TEST(LauncherProcess, ASecondLauncherAsksTheHolderToShowItself) {
    kesh::test::test_application();
    const LauncherHome home;
    QtFileLockProvider locks;
    SingleInstance holder(home.data_folder(), locks);
    int requests = 0;
    QObject::connect(&holder, &SingleInstance::activation_requested, [&] { ++requests; });
    ASSERT_TRUE(holder.acquire());

    const ProgramResult second = home.run({}, 30s);
    EXPECT_EQ(0, second.exit_status) << second.err;
    // The request arrives as a signal in this process, so the event loop has to run before it can
    // be counted.
    EXPECT_TRUE(run_events_until([&] { return requests == 1; }));
    EXPECT_EQ("", home.log());
}

TEST(LauncherProcess, AfterAnUpdateItWaitsForTheLockAndThenRuns) {
    kesh::test::test_application();
    const LauncherHome home;
    QtFileLockProvider locks;
    auto holder = std::make_unique<SingleInstance>(home.data_folder(), locks);
    int requests = 0;
    QObject::connect(holder.get(), &SingleInstance::activation_requested, [&] { ++requests; });
    ASSERT_TRUE(holder->acquire());

    RunningLauncher updated(home, {QStringLiteral("--after-update")});
    // Each failed attempt asks the holder to show itself; it goes on trying while the holder stays.
    ASSERT_TRUE(run_events_until([&] { return requests >= 1; })) << updated.errors();
    // One request could come from a single attempt. A further second of events leaves time for the
    // next attempt, which raises the count to 2 or more.
    kesh::test::run_events_for(1000);
    EXPECT_GE(requests, 2);
    EXPECT_TRUE(updated.running());
    EXPECT_EQ("", home.log());
    // Destroying the holder frees the lock. The log was still empty just before, so the start line
    // that follows belongs to a launcher that got the lock by waiting.
    holder.reset();
    ASSERT_TRUE(run_events_until([&] { return start_lines(home.log()) == 1; })) << updated.errors();
    EXPECT_TRUE(updated.running());
}

TEST(LauncherProcess, ALockThatCannotBeTakenIsReportedAndEndsWithStatusOne) {
    kesh::test::test_application();
    struct Case {
        const char *name;
        bool data_under_a_file;  // else another process holds the lock and listens nowhere
        const char *reason;
    };
    // Both cases end with status 1 and the system's or the lock's reason. A holder that answers
    // gives status 0 instead, as the test with a listening holder shows.
    const Case cases[] = {
        {"the data folder cannot be made", true, "Not a directory"},
        {"held, and nobody answers", false, "another process holds it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LauncherHome home;
        fs::path data_folder = home.data_folder();
        QtFileLockProvider locks;
        // Declared outside the branch so that the lock stays held while the launcher runs below.
        std::unique_ptr<QtFileLockProvider::Lock> lock;
        if (c.data_under_a_file) {
            // A regular file in the middle of the path makes creating the folders beneath it fail
            // with "Not a directory".
            kesh::test::write_file(home.root() / "file", "");
            home.set_data_home(home.root() / "file" / "data");
            data_folder = home.root() / "file" / "data" / "kesh-native";
        } else {
            fs::create_directories(data_folder);
            // Takes the bare lock file without a SingleInstance, so the lock is held but nothing
            // listens for the launcher's request.
            lock = locks.try_lock(data_folder / "launcher.lock", nullptr);
            ASSERT_NE(nullptr, lock);
        }
        const ProgramResult r = home.run({}, 60s);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(1, r.exit_status);
        const std::string line = "kesh-native-launcher: cannot take the lock " + (data_folder / "launcher.lock").string() +
                                 ": " + c.reason + "\n";
        EXPECT_NE(std::string::npos, r.err.find(line)) << r.err;
        EXPECT_EQ("", home.log());
    }
}

TEST(LauncherProcess, TheLogGrowsUntilItPassesOneMebibyte) {
    kesh::test::test_application();
    struct Case {
        const char *name;
        std::size_t before;  // bytes of an earlier log; 0: no log yet
        bool kept;
    };
    const Case cases[] = {
        {"first start", 0, false},
        {"exactly 1 MiB", 1'048'576, true},
        {"one byte more", 1'048'577, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LauncherHome home;
        // The line feed is part of the size: 1,048,576 gives 1,048,575 letters and one line feed.
        // It also lets the new start line begin a line of its own, which start_lines needs. Size 0
        // is handled apart because `before - 1` would wrap around.
        const std::string earlier = c.before == 0 ? "" : std::string(c.before - 1, 'x') + "\n";
        if (c.before != 0) {
            kesh::test::write_file(home.log_file(), earlier);
        }
        {
            RunningLauncher launcher(home);
            ASSERT_TRUE(run_events_until([&] { return start_lines(home.log()) == 1; })) << launcher.errors();
        }
        // The launcher has ended with the block above, so the log is read in its final state.
        const std::string log = home.log();
        const std::size_t kept = c.kept ? earlier.size() : 0;
        // Must hold before the substr below, which throws when its start lies beyond the end of
        // the text.
        ASSERT_GE(log.size(), kept);
        EXPECT_EQ(0, log.compare(0, kept, earlier, 0, kept));
        // The whole rest has to be one start line. With 1,048,577 earlier bytes `kept` is 0, so a
        // single old byte left in the log would fail the match.
        EXPECT_TRUE(std::regex_match(log.substr(kept), std::regex(std::string(kStartLine) + "\n")))
            << "after " << kept << " bytes: " << log.substr(kept, 200);
    }
}

TEST(LauncherProcess, WithoutALogFileMessagesGoToTheErrorStream) {
    kesh::test::test_application();
    const LauncherHome home;
    // A file named "logs" stands where the log's folder belongs, so no log can be opened there.
    kesh::test::write_file(home.data_folder() / "logs", "not a folder");
    RunningLauncher launcher(home);
    std::string errors;
    EXPECT_TRUE(run_events_until([&] {
        // Each poll adds to the text, because errors() hands out a piece once and the line may
        // arrive in parts.
        errors += launcher.errors();
        return errors.find("launcher 1.7.0 starting\n") != std::string::npos;
    })) << errors;
    EXPECT_TRUE(launcher.running());
}

TEST(LauncherProcess, APortableLauncherKeepsItsDataBesideItself) {
    kesh::test::test_application();
    const LauncherHome home;
    const fs::path program = home.root() / "portable" / "kesh-native-launcher";
    fs::create_directories(program.parent_path());
    fs::copy_file(kesh::test::built_program("kesh-native-launcher"), program);
    // The empty file beside the program switches portable mode on. The XDG variables are still
    // set, and the last check shows that no data went to the folder they name.
    kesh::test::write_file(program.parent_path() / "portable.txt", "");

    QProcess process;
    home.start(process, {}, program);
    const fs::path log = program.parent_path() / "user" / "logs" / "launcher.log";
    // Existence is asked first because polling begins before the launcher has made the file.
    EXPECT_TRUE(run_events_until([&] { return fs::exists(log) && start_lines(kesh::test::read_text(log)) == 1; }))
        << process.readAllStandardError().toStdString();
    process.terminate();
    process.waitForFinished(kesh::test::scaled_ms(10000));
    EXPECT_FALSE(fs::exists(home.data_folder()));
}

TEST(LauncherProcess, TheWindowStandsUntilTheLauncherIsEndedAndLogsOnlyItsStart) {
    kesh::test::test_application();
    const LauncherHome home;
    kesh::test::write_edition_catalog(home.root() / "resources");
    kesh::test::ProgramOptions options;
    options.env_set = home.variables();
    options.timeout = 30s;
    // As a user's shell would end it: the launcher is still up when the time runs out.
    const ProgramResult r = kesh::test::run_program(
        "/usr/bin/timeout", {std::to_string(5 * kesh::test::time_factor()), kesh::test::built_program("kesh-native-launcher").string()}, options);
    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_EQ(124, r.exit_status) << r.err;
    EXPECT_TRUE(std::regex_match(home.log(), std::regex(std::string(kStartLine) + "\n"))) << home.log();
    EXPECT_FALSE(fs::exists(home.root() / "config" / "kesh-native" / "launcher.json")) << "nothing was answered";
}

TEST(LauncherProcess, AskedToEndItLeavesAsWhenItsWindowClosesWithItsLockAndSocketGone) {
    kesh::test::test_application();
    const LauncherHome home;
    QProcess process;
    home.start(process);
    ASSERT_TRUE(run_events_until([&] { return start_lines(home.log()) == 1; }))
        << process.readAllStandardError().toStdString();
    // On Unix a QLocalServer with a plain name puts its socket in the temporary folder, here under
    // the name derived from the data folder.
    const fs::path socket = kesh::launcher::AppPaths::to_path(QDir::tempPath()) /
                            SingleInstance::server_name_for(home.data_folder()).toStdString();
    // Checked while the launcher runs, so that the socket's absence afterwards means it was
    // removed.
    EXPECT_TRUE(fs::exists(socket));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(kesh::test::scaled_ms(10000)));
    // An unhandled SIGTERM would be reported as a crash exit. A normal exit with 0 shows the
    // launcher caught the request and left through its usual end.
    EXPECT_EQ(QProcess::NormalExit, process.exitStatus());
    EXPECT_EQ(0, process.exitCode());
    EXPECT_FALSE(fs::exists(socket));
    QtFileLockProvider locks;
    SingleInstance next(home.data_folder(), locks);
    EXPECT_TRUE(next.acquire()) << "the lock was released";
}
