// The tools provider against real programs: one that is missing, one that exits, one that crashes, one
// that overruns its time-out, and detached starts.

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "launcher/app/services/tools_provider.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/stub_script.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::QtToolsProvider;
using kesh::launcher::ToolsProvider;
using kesh::test::TempDir;

// The script and /bin/sleep give four endings, told apart by the flags of Run. A program that
// cannot start leaves all three flags false, exit code -1 and an error text. A crash still counts
// as finished, while an overrun has started but not finished.
TEST(ToolsProvider, RunReportsHowTheProgramEnded) {
    kesh::test::test_application();
    const TempDir root;
    // The expected output holds "err" as well as "out", so run() has to merge standard error into
    // standard output in the order written. The brackets show that "a b" arrives as one argument
    // and is not split at the space. With "crash" the shell kills itself by signal before it gets
    // to exit 3.
    kesh::test::write_stub_script(root / "tool", "echo out; echo err >&2; echo \"[$1]\"\n"
                                                 "case \"$1\" in crash) kill -SEGV $$ ;; esac\nexit 3\n");
    const QString tool = QString::fromStdString((root / "tool").string());
    struct Case {
        const char *name;
        QString program;
        QStringList arguments;
        int timeout_ms;
        bool started, finished, crashed;
        int exit_code;
        QString output;
    };
    const Case cases[] = {
        {"missing", QString::fromStdString((root / "missing").string()), {}, 1000, false, false, false, -1, {}},
        {"exit 3", tool, {QStringLiteral("a b")}, 30000, true, true, false, 3, QStringLiteral("out\nerr\n[a b]\n")},
        {"crash", tool, {QStringLiteral("crash")}, 30000, true, true, true, 0, QStringLiteral("out\nerr\n[crash]\n")},
        {"overrun", QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 100, true, false, false, -1, {}},
    };
    QtToolsProvider tools;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        // Started just before run(), which blocks. The overrun case sleeps 5 s with a time-out of
        // 100 ms, so the bound of 4000 ms below can only be met if run() gives up early.
        clock.start();
        const ToolsProvider::Run run = tools.run(c.program, c.arguments, c.timeout_ms);
        EXPECT_EQ(c.started, run.started);
        EXPECT_EQ(c.finished, run.finished);
        EXPECT_EQ(c.crashed, run.crashed);
        if (!c.crashed) {  // a crash has no exit status of its own
            EXPECT_EQ(c.exit_code, run.exit_code);
        }
        EXPECT_EQ(c.output, run.output);
        // The error text belongs to a failed start alone: a crash and an overrun leave it empty
        // and show in the flags.
        EXPECT_EQ(c.started, run.error.isEmpty()) << run.error.toStdString();
        // An overrun program is killed, not waited for.
        EXPECT_LT(clock.elapsed(), 4000);
    }
}

TEST(ToolsProvider, DetachedProgramsRunOnTheirOwn) {
    kesh::test::test_application();
    const TempDir root;
    kesh::test::write_stub_script(root / "tool", "echo \"[$1]\" > \"$2\"\n");
    QtToolsProvider tools;
    const auto marker = root / "marker";
    EXPECT_TRUE(tools.start_detached(QString::fromStdString((root / "tool").string()),
                                     {QStringLiteral("one arg"), QString::fromStdString(marker.string())}));
    // The shell creates the marker when it opens the redirection, before echo has written to it.
    // Existence alone could therefore be seen with the file still empty, so the condition also
    // wants the whole line.
    EXPECT_TRUE(kesh::test::run_events_until([&] {
        return std::filesystem::exists(marker) && kesh::test::read_text(marker) == "[one arg]\n";
    }));
    // A program that cannot be started is reported by the return value itself, with no events run.
    EXPECT_FALSE(tools.start_detached(QString::fromStdString((root / "missing").string()), {}));
}
