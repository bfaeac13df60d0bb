// The single-instance guard within one process: the lock, the server a later launcher reaches, and a
// socket a crashed launcher left behind.

#include <QDir>
#include <QLocalSocket>
#include <gtest/gtest.h>
#include <memory>

#include "launcher/app/services/file_lock_provider.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/single_instance.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limits.h"

using kesh::launcher::QtFileLockProvider;
using kesh::launcher::SingleInstance;
using kesh::test::run_events_until;
using kesh::test::TempDir;

// Two guards on the same folder stand in for two launchers. The second is refused and reaches the
// first each time it tries, until the first is destroyed and the lock is free.
TEST(SingleInstance, ALaterInstanceAsksTheHolderToShowItselfUntilTheHolderGoes) {
    kesh::test::test_application();
    const TempDir root;
    // Neither folder exists yet, so taking the lock has to create them.
    const auto data = root / "deep" / "data";
    QtFileLockProvider locks;
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto first = std::make_unique<SingleInstance>(data, locks);
    int requests = 0;
    QObject::connect(first.get(), &SingleInstance::activation_requested, [&] { ++requests; });
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(std::filesystem::exists(data / "launcher.lock"));

    SingleInstance second(data, locks);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(second.acquire());
        EXPECT_TRUE(second.answered());
        // The request arrives through the event loop, so events must run before it is counted.
        // Comparing with `attempt` expects one more request per refused try: 1, then 2.
        ASSERT_TRUE(run_events_until([&] { return requests == attempt; }));
    }
    EXPECT_EQ("cannot take the lock " + (data / "launcher.lock").string() + ": another process holds it",
              second.failure());

    first.reset();
    EXPECT_FALSE(std::filesystem::exists(data / "launcher.lock"));
    // The object that was refused twice can still take the lock; a refusal is not final.
    EXPECT_TRUE(second.acquire());
    // A successful try has nobody to ask, so the count stays at 2.
    EXPECT_EQ(2, requests);
}

TEST(SingleInstance, TheHolderListensAlthoughACrashedLauncherLeftItsSocket) {
    kesh::test::test_application();
    const TempDir root;
    const QString name = SingleInstance::server_name_for(root.path());
    // An ordinary file at the path where Qt puts the socket for this name on Unix. Listening there
    // fails while the path is taken, so the guard has to clear it first.
    kesh::test::write_file(kesh::launcher::AppPaths::to_path(QDir::tempPath() + QLatin1Char('/') + name), "left over");
    QtFileLockProvider locks;
    SingleInstance instance(root.path(), locks);
    int requests = 0;
    QObject::connect(&instance, &SingleInstance::activation_requested, [&] { ++requests; });
    ASSERT_TRUE(instance.acquire());

    // A bare connection with nothing written to it is already enough to count as a request.
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(kesh::test::scaled_ms(1000))) << client.errorString().toStdString();
    EXPECT_TRUE(run_events_until([&] { return requests == 1; }));
}
