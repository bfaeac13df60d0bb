// The launcher log's message handler in this process: level words, and whole lines from many threads.
// Once installed the handler stays: later messages of this program go to the test's log file.

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/launcher_log.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::AppPaths;

TEST(LauncherLog, EveryMessageIsOneWholeLineWithItsLevel) {
    kesh::test::test_application();
    const kesh::test::TempDir root;
    const AppPaths paths("/c", root.path(), "/r", "/p");
    ASSERT_TRUE(kesh::launcher::open_launcher_log(paths));
    qDebug("to debug");
    qInfo("to inform");
    qWarning("to warn");
    qCritical("to complain");

    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                qWarning("thread %d line %d", t, i);
            }
        });
    }
    // Reading starts only after all writers have ended, or the count below could miss lines.
    for (std::thread &thread : threads) {
        thread.join();
    }

    const QStringList lines = QString::fromStdString(kesh::test::read_text(paths.launcher_log_file()))
                                  .split(QLatin1Char('\n'));
    // Each message ends in a newline, so the split gives 4 + 4 * 500 lines and one empty string
    // after the last newline: 2005 parts.
    ASSERT_EQ(4 + kThreads * kLines + 1, lines.size());
    EXPECT_EQ(QString(), lines.back());
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "));
    const char *levels[] = {"debug to debug", "info to inform", "warning to warn", "critical to complain"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(stamp.match(lines[i]).hasMatch()) << lines[i].toStdString();
        // The stamp takes 19 characters and the space one more, so the level word starts at 20.
        EXPECT_EQ(QString::fromLatin1(levels[i]), lines[i].mid(20));
    }
    const QRegularExpression threaded(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d warning thread (\\d) line (\\d+)$"));
    std::set<QString> seen;
    for (int i = 4; i < lines.size() - 1; ++i) {
        const QRegularExpressionMatch match = threaded.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        // The set drops repeated keys such as 3/499, so its size reaches 2000 only if no message
        // was lost or written twice.
        seen.insert(match.captured(1) + QLatin1Char('/') + match.captured(2));
    }
    EXPECT_EQ(std::size_t(kThreads * kLines), seen.size());
}
