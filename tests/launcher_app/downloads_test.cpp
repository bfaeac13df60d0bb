// Streaming downloads against a real releases server on the loopback interface: the pieces make up the
// served file (checked with cmp), the totals with and without a length, redirects and TLS, a 404, a
// cancel, and a provider destroyed while it downloads.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "launcher/app/services/download_provider.h"
#include "tests/launcher_app/download_record.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/release_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::QtDownloadProvider;
using kesh::test::DownloadRecord;
using kesh::test::ReleaseServer;
using kesh::test::run_events_until;

namespace {

// The seed is fixed, so every run gets the same bytes. Each byte is the low eight bits of one
// draw.
kesh::test::Bytes random_bytes(std::size_t size) {
    std::mt19937 random(141);
    kesh::test::Bytes data(size);
    for (uint8_t &byte : data) {
        byte = uint8_t(random());
    }
    return data;
}

QUrl url_of(const ReleaseServer &server, const std::string &path) {
    return QUrl(QString::fromStdString(server.url(path)));
}

}  // namespace

// Each case downloads the same file through a fresh server, as the scheme is given when the server
// is made, and then compares the saved copy with the original.
TEST(Downloads, ThePiecesMakeUpTheServedFile) {
    kesh::test::test_application();
    const kesh::test::TempDir dir;
    const std::filesystem::path served = dir / "kesh-native-1.8.0-linux-x86_64.AppImage";
    // 5242957 bytes: the 77 keep the file from ending on a whole mebibyte, so a short last piece
    // that got lost would show.
    const std::size_t size = 5 * 1048576 + 77;
    kesh::test::write_file(served, random_bytes(size));

    const struct {
        const char *name;
        ReleaseServer::Scheme scheme;
        bool length;
        bool redirect;
    } cases[] = {
        {"with a length", ReleaseServer::Scheme::Http, true, false},
        {"without a length", ReleaseServer::Scheme::Http, false, false},
        {"after a redirect", ReleaseServer::Scheme::Http, true, true},
        {"over TLS", ReleaseServer::Scheme::Https, true, false},
        {"over TLS, without a length", ReleaseServer::Scheme::Https, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseServer server(c.scheme);
        server.serve("/files/package", {.file = served, .length = c.length});
        // The redirect is set up in every case but asked for only where the case says so. Its
        // target is built from this server's own address, so it keeps the case's scheme.
        server.serve("/download/package", {.status = 302, .location = server.url("/files/package")});
        QtDownloadProvider downloads;
        DownloadRecord record;
        record.start(downloads, url_of(server, c.redirect ? "/download/package" : "/files/package"));
        // This has to stop the test on failure, because the lines below read through the optional
        // end.
        ASSERT_TRUE(record.wait());

        ASSERT_TRUE(record.done->ok) << record.done->error.toStdString();
        EXPECT_FALSE(record.done->cancelled);
        EXPECT_TRUE(record.done->error.isEmpty());
        EXPECT_EQ(1, record.done_calls);
        EXPECT_FALSE(record.after_done) << "nothing comes after done";
        const std::filesystem::path downloaded = dir / "downloaded";
        record.save(downloaded);
        // cmp exits with 0 only when both files have the same bytes and the same length.
        const kesh::test::ProgramResult cmp = kesh::test::run_program("/usr/bin/cmp", {served.string(), downloaded.string()});
        EXPECT_EQ(0, cmp.exit_status) << cmp.out << cmp.err;
        EXPECT_GT(record.pieces, 1) << "handed over piece by piece";
        ASSERT_FALSE(record.totals.empty());
        for (const qint64 total : record.totals) {
            // Without a length the total has to be 0, where Qt's own progress signal gives -1.
            // With one, each report must already name the full 5242957 bytes, also after a
            // redirect, so the redirect's own answer may not show up as progress.
            EXPECT_EQ(c.length ? qint64(size) : 0, total);
        }
        EXPECT_EQ(qint64(size), record.last_received);
    }
}

// Sizes are only added up here, without a DownloadRecord, which would keep all 268435456 bytes in
// memory. With pieces of at most 1048576 bytes, the download takes at least 256 of them.
TEST(Downloads, AFastDownloadComesInPiecesOfAtMostOneMebibyte) {
    kesh::test::test_application();
    ReleaseServer server;
    const qint64 size = qint64(256) << 20;
    server.serve("/package", {.size = uint64_t(size)});
    QtDownloadProvider downloads;
    qint64 received = 0;
    qint64 largest = 0;
    std::optional<kesh::launcher::DownloadProvider::Done> done;
    downloads.get(
        url_of(server, "/package"),
        [&](const QByteArray &piece) {
            received += piece.size();
            largest = std::max<qint64>(largest, piece.size());
        },
        [](qint64, qint64) {}, [&](const kesh::launcher::DownloadProvider::Done &end) { done = end; });
    ASSERT_TRUE(run_events_until([&] { return done.has_value(); }, 120000));
    EXPECT_TRUE(done->ok) << done->error.toStdString();
    EXPECT_EQ(size, received);
    // The loopback server outruns the event loop: unbounded, the library held back hundreds of MiB.
    EXPECT_LE(largest, qint64(1) << 20);
}

TEST(Downloads, A404FailsWithTheLibrarysText) {
    kesh::test::test_application();
    ReleaseServer server;
    QtDownloadProvider downloads;
    DownloadRecord record;
    // No answer was set up for this path, which is what makes the server reply with a 404.
    record.start(downloads, url_of(server, "/missing"));
    ASSERT_TRUE(record.wait());
    EXPECT_FALSE(record.done->ok);
    EXPECT_FALSE(record.done->cancelled);
    // Only the reason phrase is looked for, so the rest of the library's wording may change.
    EXPECT_TRUE(record.done->error.contains(QStringLiteral("Not Found"))) << record.done->error.toStdString();
    EXPECT_EQ(1, record.done_calls);
}

// Cancels from inside the piece callback, the hardest moment, since the provider is then still in
// the middle of handing over data.
TEST(Downloads, ACancelEndsTheDownloadInFlightOnce) {
    kesh::test::test_application();
    ReleaseServer server;
    // Part of the body, then nothing: only the cancel ends it.
    server.serve("/package", {.size = 4 * 1048576, .stall_after = 65536});
    QtDownloadProvider downloads;
    downloads.cancel();  // nothing in flight: nothing happens

    DownloadRecord record;
    bool cancelling = false;
    record.on_piece = [&] {
        // The flag is true only while the two cancel calls run, so on_done can tell whether it was
        // called from within them. The second call checks that cancelling twice still gives one
        // end.
        cancelling = true;
        downloads.cancel();
        downloads.cancel();
        cancelling = false;
        record.on_piece = nullptr;
    };
    record.on_done = [&] { EXPECT_FALSE(cancelling) << "done comes from the event loop, not from inside cancel"; };
    record.start(downloads, url_of(server, "/package"));
    ASSERT_TRUE(record.wait());
    EXPECT_TRUE(record.done->cancelled);
    EXPECT_FALSE(record.done->ok);
    // A cancel is told apart from a failure by this: neither ok nor an error text, just the
    // cancelled flag.
    EXPECT_TRUE(record.done->error.isEmpty()) << record.done->error.toStdString();
    EXPECT_EQ(1, record.done_calls);

    // The provider downloads again afterwards, and a cancel with nothing in flight still changes nothing.
    server.serve("/package", {.size = 1000});
    DownloadRecord next;
    next.start(downloads, url_of(server, "/package"));
    ASSERT_TRUE(next.wait());
    EXPECT_TRUE(next.done->ok);
    EXPECT_FALSE(next.done->cancelled);
    downloads.cancel();
    EXPECT_EQ(1, record.done_calls);
    EXPECT_EQ(1, next.done_calls);
}

// The record outlives the provider here, so any late callback would still land in it and change
// its counts.
TEST(Downloads, ADestroyedProviderCallsNothing) {
    kesh::test::test_application();
    ReleaseServer server;
    server.serve("/stalled", {.size = 4 * 1048576, .stall_after = 65536});
    server.serve("/small", {.size = 1000});
    auto downloads = std::make_unique<QtDownloadProvider>();
    DownloadRecord stalled;
    stalled.start(*downloads, url_of(server, "/stalled"));
    // Waiting for a piece makes sure the transfer is really under way. The server stops after
    // 65536 of 4194304 bytes, so it cannot finish before the provider is destroyed.
    ASSERT_TRUE(run_events_until([&] { return stalled.pieces > 0; }));
    downloads.reset();
    const int pieces = stalled.pieces;
    const std::size_t totals = stalled.totals.size();

    // Another download from start to end lets every event the first could still cause go by.
    QtDownloadProvider other;
    DownloadRecord small;
    small.start(other, url_of(server, "/small"));
    ASSERT_TRUE(small.wait());
    EXPECT_TRUE(small.done->ok);
    // Destroying the provider is not a cancel: not even a cancelled end is reported.
    EXPECT_FALSE(stalled.done.has_value());
    EXPECT_EQ(pieces, stalled.pieces);
    EXPECT_EQ(totals, stalled.totals.size());
}
