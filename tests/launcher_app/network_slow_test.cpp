// The two transfer time-outs, against a releases server that sends a little and then nothing: the feed
// gives up after 10 s without data, a download after 30 s. Slow by nature, so labelled so.

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

#include "launcher/app/services/download_provider.h"
#include "launcher/app/services/update_feed_provider.h"
#include "tests/launcher_app/download_record.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/release_server.h"

using kesh::test::ReleaseServer;

namespace {

// Qt's coarse timers may fire up to 5% early.
constexpr qint64 early_limit(int timeout_ms) { return timeout_ms - timeout_ms / 20; }

}  // namespace

// The time-out must end the fetch by itself: the server keeps the connection open but silent, so
// the outcome has to be a plain failure, told apart from a missing repository, with the clock
// proving it did not fail early.
TEST(SlowNetwork, AFeedReplyWithoutDataForTenSecondsFails) {
    kesh::test::test_application();
    ReleaseServer server;
    // The reply promises 100000 bytes and stops after 100, so it can neither complete nor be taken
    // for an empty one.
    server.serve("/repos/quillet/kesh-native/releases", {.size = 100000, .stall_after = 100});
    kesh::launcher::GitHubUpdateFeedProvider feed(QStringLiteral("quillet/kesh-native"), nullptr,
                                                  QString::fromStdString(server.root()));
    std::optional<kesh::launcher::UpdateFeedProvider::Response> response;
    QElapsedTimer clock;
    clock.start();
    feed.fetch_releases([&](const kesh::launcher::UpdateFeedProvider::Response &given) { response = given; });
    // 60 s is just the ceiling for the wait; running into it means the time-out never fired.
    ASSERT_TRUE(kesh::test::run_events_until([&] { return response.has_value(); }, 60000));
    // With 10000 ms the limit is 10000 - 500 = 9500 ms.
    EXPECT_GE(clock.elapsed(), early_limit(kesh::launcher::GitHubUpdateFeedProvider::transfer_timeout_ms));
    EXPECT_FALSE(response->ok);
    EXPECT_FALSE(response->not_found);
    // The 100 bytes that did arrive are not passed on: a cut feed would be broken text to its
    // reader.
    EXPECT_TRUE(response->body.isEmpty());
    EXPECT_FALSE(response->error.isEmpty());
}

TEST(SlowNetwork, ADownloadWithoutDataForThirtySecondsFails) {
    kesh::test::test_application();
    ReleaseServer server;
    server.serve("/package", {.size = 4 * 1048576, .stall_after = 65536});
    kesh::launcher::QtDownloadProvider downloads;
    kesh::test::DownloadRecord record;
    QElapsedTimer clock;
    clock.start();
    record.start(downloads, QUrl(QString::fromStdString(server.url("/package"))));
    ASSERT_TRUE(record.wait(120000));
    // For 30000 ms this allows 28500 ms at the earliest.
    EXPECT_GE(clock.elapsed(), early_limit(kesh::launcher::QtDownloadProvider::transfer_timeout_ms));
    EXPECT_FALSE(record.done->ok);
    EXPECT_FALSE(record.done->cancelled);
    EXPECT_FALSE(record.done->error.isEmpty());
    // Unlike the feed, a download passes on data as it arrives, so 65536 of the 4194304 bytes are
    // in the record despite the failure.
    EXPECT_EQ(65536, record.data.size()) << "what came before the silence was handed over";
}
