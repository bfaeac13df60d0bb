// The update check and the release history: what the latest release's JSON and the release list turn
// into, the order of version texts, and the feed and the checker against a real releases server on the
// loopback interface: the requests it gets, the failures, the size limit and requests already in flight.

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "launcher/app/services/release_history.h"
#include "launcher/app/services/update_checker.h"
#include "launcher/app/services/update_feed_provider.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/release_feed.h"
#include "tests/support/release_server.h"

using kesh::launcher::GitHubUpdateFeedProvider;
using kesh::launcher::Json;
using kesh::launcher::ReleaseHistory;
using kesh::launcher::UpdateChecker;
using kesh::launcher::UpdateFeedProvider;
using kesh::test::FeedRelease;
using kesh::test::ReleaseServer;
using kesh::test::run_events_until;
using Status = UpdateChecker::Result::Status;

namespace {

// The two paths below spell this name out again, and so do the release pages and the 404 message
// expected further down, so they have to change together.
constexpr const char *kRepository = "quillet/kesh-native";
constexpr const char *kLatestPath = "/repos/quillet/kesh-native/releases/latest";
constexpr const char *kListPath = "/repos/quillet/kesh-native/releases";
constexpr const char *kUnusable = "the latest release is not a usable stable version";

QByteArray bytes(const std::string &text) { return QByteArray::fromStdString(text); }

// Overwrites one member of an otherwise valid release, for values whose type a FeedRelease field
// does not take, such as the text "true" for draft or the number 190 for tag_name.
std::string with(const FeedRelease &release, const char *key, Json value) {
    Json entry = kesh::test::feed_release(release);
    entry[key] = std::move(value);
    return entry.dump();
}

// The third argument points the feed at the local server's root. The result is built directly in
// the caller's variable. Callers declare the server before the feed, so the feed is destroyed
// first.
GitHubUpdateFeedProvider feed_of(const ReleaseServer &server) {
    return GitHubUpdateFeedProvider(QString::fromLatin1(kRepository), nullptr, QString::fromStdString(server.root()));
}

// Waits for the one answer of a request.
struct Answer {
    // Empty until the callback has run, which is also how a test sees that a request is still
    // waiting.
    std::optional<UpdateFeedProvider::Response> response;
    // Counted apart from the response, since a second answer would overwrite the first unnoticed.
    int calls = 0;

    // The callback keeps a pointer to this Answer, so the object must stay where it is for as long
    // as the request may still answer.
    UpdateFeedProvider::Callback callback() {
        return [this](const UpdateFeedProvider::Response &given) {
            response = given;
            ++calls;
        };
    }
    // Runs the event loop, which the network reply needs to make progress. Tests assert the result
    // before they dereference the response.
    bool wait() {
        return run_events_until([this] { return response.has_value(); });
    }
};

}  // namespace

// interpret() works on the body and the running version alone, so no server or event loop is
// needed. A usable release has a readable tag without a pre-release part and is flagged neither
// draft nor pre-release. Flags count only as real booleans: a draft of "true" in quotes is taken
// as not a draft.
TEST(UpdateChecker, InterpretsTheLatestReleaseAgainstTheRunningVersion) {
    const FeedRelease plain{.tag = "v1.8.0", .notes = "Faster saves."};
    const struct {
        const char *name;
        std::string body;
        // The version that is running. A candidate orders below its release, so 1.8.0-rc.1 is
        // offered 1.8.0, whereas "dev" cannot be compared and ends the check with an error.
        const char *current;
        Status status;
        // The version in plain form, without a leading v or V and without the build part:
        // "V2.0.0+build.7" gives "2.0.0". It is empty in the rows that could not be checked, and
        // filled even when the release is older than the running one.
        const char *latest;
        const char *error;
    } cases[] = {
        {"newer", kesh::test::feed_release_json(plain), "1.7.0", Status::UpdateAvailable, "1.8.0", ""},
        {"the same", kesh::test::feed_release_json({.tag = "1.7.0"}), "1.7.0", Status::UpToDate, "1.7.0", ""},
        {"older", kesh::test::feed_release_json({.tag = "1.6.9"}), "1.7.0", Status::UpToDate, "1.6.9", ""},
        {"release after its candidate", kesh::test::feed_release_json({.tag = "1.8.0"}), "1.8.0-rc.1",
         Status::UpdateAvailable, "1.8.0", ""},
        {"build part", kesh::test::feed_release_json({.tag = "V2.0.0+build.7"}), "1.7.0", Status::UpdateAvailable,
         "2.0.0", ""},
        {"pre-release tag", kesh::test::feed_release_json({.tag = "1.9.0-beta.1"}), "1.7.0", Status::CouldNotCheck, "",
         kUnusable},
        {"pre-release flag", kesh::test::feed_release_json({.tag = "1.9.0", .prerelease = true}), "1.7.0",
         Status::CouldNotCheck, "", kUnusable},
        {"draft", kesh::test::feed_release_json({.tag = "1.9.0", .draft = true}), "1.7.0", Status::CouldNotCheck, "",
         kUnusable},
        {"draft as a word", with({.tag = "1.9.0"}, "draft", Json("true")), "1.7.0", Status::UpdateAvailable, "1.9.0",
         ""},
        {"tag not a string", with({.tag = "1.9.0"}, "tag_name", Json(190)), "1.7.0", Status::CouldNotCheck, "",
         kUnusable},
        {"unreadable tag", kesh::test::feed_release_json({.tag = "latest"}), "1.7.0", Status::CouldNotCheck, "",
         kUnusable},
        {"no tag", R"({"name": "1.9.0"})", "1.7.0", Status::CouldNotCheck, "", kUnusable},
        {"not an object", R"(["v1.9.0"])", "1.7.0", Status::CouldNotCheck, "", kUnusable},
        {"malformed", R"({"tag_name": "v1.9.0")", "1.7.0", Status::CouldNotCheck, "",
         "the release information was malformed"},
        {"no running version", kesh::test::feed_release_json(plain), "dev", Status::CouldNotCheck, "",
         "this build has no release version"},
        // The body is looked at first.
        {"malformed, no running version", "", "dev", Status::CouldNotCheck, "", "the release information was malformed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateChecker::Result result = UpdateChecker::interpret(bytes(c.body), QString::fromLatin1(c.current));
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(QLatin1String(c.latest), result.latest_version);
        EXPECT_EQ(QLatin1String(c.error), result.error);
    }
}

TEST(UpdateChecker, KeepsTheNotesAndOnlyHttpsLinks) {
    // Varies only the page and the assets; tag and notes stay fixed, so differences in the result
    // come from the links.
    const auto assets_of = [](const char *page, std::vector<std::pair<std::string, std::string>> assets) {
        return UpdateChecker::interpret(
            bytes(kesh::test::feed_release_json({.tag = "1.8.0", .notes = "## Fixes\n- the map", .page = page,
                                                 .assets = std::move(assets)})),
            QStringLiteral("1.7.0"));
    };
    // Of these five assets two remain. notes.txt goes for its http link, the nameless one for its
    // empty name, and the two AppImage entries share one key in the map.
    const UpdateChecker::Result result = assets_of(
        "https://github.com/quillet/kesh-native/releases/tag/v1.8.0",
        {{"kesh-native-1.8.0-linux-x86_64.AppImage", "https://example.org/old.AppImage"},
         {"SHA256SUMS", "https://example.org/SHA256SUMS"},
         {"notes.txt", "http://example.org/notes.txt"},
         {"", "https://example.org/nameless"},
         {"kesh-native-1.8.0-linux-x86_64.AppImage", "https://example.org/kesh-native-1.8.0-linux-x86_64.AppImage"}});
    EXPECT_EQ(QStringLiteral("## Fixes\n- the map"), result.release_notes);
    EXPECT_EQ(QUrl(QStringLiteral("https://github.com/quillet/kesh-native/releases/tag/v1.8.0")), result.release_page);
    // A later asset of the same name wins.
    EXPECT_EQ((QMap<QString, QUrl>{
                  {"SHA256SUMS", QUrl("https://example.org/SHA256SUMS")},
                  {"kesh-native-1.8.0-linux-x86_64.AppImage",
                   QUrl("https://example.org/kesh-native-1.8.0-linux-x86_64.AppImage")},
              }),
              result.assets);

    // The page follows the same https rule as the assets: the link is left empty.
    EXPECT_TRUE(assets_of("http://github.com/quillet/kesh-native/releases/tag/v1.8.0", {}).release_page.isEmpty());

    // Asset entries that are not objects, or whose name is no text, are passed over.
    Json entry = kesh::test::feed_release({.tag = "1.8.0"});
    // A bare string and an object without a name stand for two broken shapes; the third, a name
    // that is a number, is added below.
    entry["assets"] = Json(Json::Array{Json("SHA256SUMS"), Json(Json::Object{})});
    Json named_by_number;
    named_by_number["name"] = Json(7);
    // The link itself is a good https one, so only the name can be the reason this entry is left
    // out.
    named_by_number["browser_download_url"] = Json("https://example.org/7");
    entry["assets"].push_back(std::move(named_by_number));
    EXPECT_TRUE(UpdateChecker::interpret(bytes(entry.dump()), QStringLiteral("1.7.0")).assets.isEmpty());
}

// Nine entries go in and four come out. The bare string, the draft, the flagged pre-release, the
// rc tag and the unreadable "nightly" are skipped one by one, without failing the list as a whole.
TEST(ReleaseHistory, TheListKeepsStableReleasesNewestFirst) {
    Json list = Json(Json::Array{});
    // Not an object, though its text reads as a version. If it were taken it would head the result
    // as the newest.
    list.push_back(Json("v9.0.0"));
    // The entries are deliberately out of version order, so the sorting shows. The first was
    // published at 23:30 on 1 March, two hours behind UTC, which is 01:30 on 2 March in UTC.
    // "yesterday" is no date at all.
    for (const FeedRelease &release : std::vector<FeedRelease>{
             {.tag = "v1.6.0", .notes = "first 1.6.0", .published_at = "2025-03-01T23:30:00-02:00"},
             {.tag = "1.4.0", .notes = "old", .published_at = "yesterday"},
             {.tag = "2.0.0", .draft = true},
             {.tag = "1.9.0", .prerelease = true},
             {.tag = "1.8.0-rc.1"},
             {.tag = "nightly"},
             {.tag = "1.7.0", .page = "http://github.com/quillet/kesh-native/releases/tag/1.7.0"},
             {.tag = "1.6.0+rebuilt", .notes = "second 1.6.0"},
         }) {
        list.push_back(kesh::test::feed_release(release));
    }
    // Filled beforehand to show that interpret() leaves the error alone when it succeeds.
    QString error = QStringLiteral("untouched");
    const std::optional<QList<ReleaseHistory::Release>> releases = ReleaseHistory::interpret(bytes(list.dump()), &error);
    ASSERT_TRUE(releases.has_value());
    EXPECT_EQ(QStringLiteral("untouched"), error);
    // Notes are joined to the version because "1.6.0+rebuilt" loses its build part and then reads
    // the same as "v1.6.0"; only the notes tell which came first.
    QStringList seen;
    for (const ReleaseHistory::Release &release : *releases) {
        seen << release.version + QLatin1Char('|') + release.notes;
    }
    // Equal versions keep the feed's order.
    EXPECT_EQ(QStringList({"1.7.0|", "1.6.0|first 1.6.0", "1.6.0|second 1.6.0", "1.4.0|old"}), seen);
    EXPECT_TRUE((*releases)[0].page.isEmpty()) << "an http page is dropped";
    EXPECT_EQ(QUrl(QStringLiteral("https://github.com/quillet/kesh-native/releases/tag/v1.6.0")), (*releases)[1].page);
    // The day in UTC.
    EXPECT_EQ(QDate(2025, 3, 2), (*releases)[1].published);
    // An unreadable date does not cost the release its place: 1.4.0 stays in the list with an
    // invalid date.
    EXPECT_FALSE((*releases)[3].published.isValid());

    // Only an array at the top level is a release list. An object is refused even when it wraps
    // such an array, and so are cut-off and empty bodies.
    for (const char *body : {"{}", "{\"releases\": []}", "[", ""}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(ReleaseHistory::interpret(QByteArray(body), &error).has_value());
        EXPECT_EQ(QStringLiteral("the release list was malformed"), error);
        // The error pointer is optional, so the failing path must check it before writing.
        EXPECT_FALSE(ReleaseHistory::interpret(QByteArray(body), nullptr).has_value());
    }
}

TEST(ReleaseHistory, VersionTextsCompareAndPlainReleasesAreKnown) {
    const struct {
        const char *a;
        const char *b;
        // Exactly 1, 0 or -1, where 1 means that the first text is the newer. Parts compare as
        // numbers, so 1.10.0 is above 1.9.0. A text that is no version orders below any readable
        // one, even 0.0.1, and two such texts are equal.
        int order;
    } orders[] = {
        {"1.7.0", "1.6.9", 1},      {"1.7.0", "v1.7.0", 0},        {"1.7.0-rc.1", "1.7.0", -1},
        {"1.7.0", "", 1},           {"nightly", "0.0.1", -1},      {"nightly", "", 0},
        {"1.10.0", "1.9.0", 1},
    };
    for (const auto &c : orders) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        EXPECT_EQ(c.order, ReleaseHistory::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b)));
        // Swapping the arguments must flip the sign, or sorting by this order would depend on how
        // the list came in.
        EXPECT_EQ(-c.order, ReleaseHistory::compare(QString::fromLatin1(c.b), QString::fromLatin1(c.a)));
    }
    const struct {
        const char *version;
        // Stricter than what the update check takes from a feed: a build part such as "+local" is
        // enough to make a version no plain release, although the same kind of tag is usable
        // there.
        bool release;
    } releases[] = {{"1.7.0", true}, {"v1.7.0", true}, {"1.7.0+local", false}, {"1.7.0-rc.1", false}, {"dev", false}};
    for (const auto &c : releases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(c.release, ReleaseHistory::is_release(QString::fromLatin1(c.version)));
    }
}

TEST(UpdateFeed, AsksTheRestInterfaceWithItsHeaders) {
    kesh::test::test_application();
    ReleaseServer server;
    server.serve_text(kLatestPath, kesh::test::feed_release_json({.tag = "v1.8.0"}));
    server.serve_text(kListPath, kesh::test::feed_list_json({{.tag = "v1.8.0"}, {.tag = "v1.7.0"}}));
    GitHubUpdateFeedProvider feed = feed_of(server);
    Answer latest;
    Answer list;
    // Both requests are under way before any event is run, so either may reach the server first.
    // The checks below therefore go by path and not by position.
    feed.fetch_latest_release(latest.callback());
    feed.fetch_releases(list.callback());
    ASSERT_TRUE(latest.wait());
    ASSERT_TRUE(list.wait());

    EXPECT_TRUE(latest.response->ok);
    EXPECT_EQ(bytes(kesh::test::feed_release_json({.tag = "v1.8.0"})), latest.response->body);
    EXPECT_TRUE(list.response->ok);
    EXPECT_EQ(2, ReleaseHistory::interpret(list.response->body, nullptr)->size());
    const std::vector<ReleaseServer::Request> requests = server.requests();
    // Asserted, not just expected, because the last check indexes both requests.
    ASSERT_EQ(2u, requests.size());
    for (const ReleaseServer::Request &request : requests) {
        SCOPED_TRACE(request.path);
        EXPECT_EQ("GET", request.method);
        EXPECT_EQ("application/vnd.github+json", request.header("Accept"));
        EXPECT_EQ("kesh-native-launcher", request.header("User-Agent"));
        // Only the list is asked for with a page size; the request for the latest release carries
        // no query.
        EXPECT_EQ(request.path == kListPath ? "per_page=20" : "", request.query);
    }
    // Both requests could pass the loop with the same path. Two requests with different paths mean
    // that one of each kind was made.
    EXPECT_NE(requests[0].path, requests[1].path);
}

// The limit is 1048576 bytes and is inclusive: a body of that size is delivered whole, and one
// more byte fails the request with nothing delivered.
TEST(UpdateFeed, FailuresAndTheSizeLimit) {
    kesh::test::test_application();
    // The text Qt gives to a reply that was aborted, so the oversized rows show that the download
    // is broken off.
    const QString cancelled = QStringLiteral("Operation canceled");
    const struct {
        const char *name;
        // Rows with length off do not announce their size, so there the limit can only be kept by
        // counting the bytes as they arrive.
        ReleaseServer::Reply reply;
        bool ok;
        // Set for a 404 but not for a 500, which lets a caller tell a missing repository from a
        // failing server.
        bool not_found;
        // Size of the delivered body. It is 0 in each failing row, even for the 404, whose reply
        // does have a JSON body.
        qsizetype body;
        QString error;  // empty: any text, as long as there is one on failure
    } cases[] = {
        {"not found", {.status = 404, .body = "{\"message\": \"Not Found\"}"}, false, true, 0, {}},
        {"server error", {.status = 500}, false, false, 0, {}},
        {"exactly the limit", {.size = 1048576}, true, false, 1048576, {}},
        {"the limit, no length", {.size = 1048576, .length = false}, true, false, 1048576, {}},
        {"one byte over", {.size = 1048577}, false, false, 0, cancelled},
        {"over, no length", {.size = 3 * 1048576, .length = false}, false, false, 0, cancelled},
    };
    ReleaseServer server;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The one server is given a new reply under the same path for each row, while the feed and
        // the answer are made afresh, so no request state carries over.
        server.serve(kLatestPath, c.reply);
        GitHubUpdateFeedProvider feed = feed_of(server);
        Answer answer;
        feed.fetch_latest_release(answer.callback());
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(c.ok, answer.response->ok);
        EXPECT_EQ(c.not_found, answer.response->not_found);
        EXPECT_EQ(c.body, answer.response->body.size());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(c.error, answer.response->error);
        }
        // The error text is empty exactly when the request succeeded.
        EXPECT_EQ(c.ok, answer.response->error.isEmpty()) << answer.response->error.toStdString();
    }
}

TEST(UpdateFeed, ARequestOfAKindAlreadyInFlightIsDropped) {
    kesh::test::test_application();
    ReleaseServer server;
    // The gate holds this reply back until the test opens it. That keeps the first request in
    // flight for as long as needed, without relying on timing.
    server.serve(kLatestPath, {.body = kesh::test::feed_release_json({.tag = "1.8.0"}), .gate = "latest"});
    server.serve_text(kListPath, "[]");
    GitHubUpdateFeedProvider feed = feed_of(server);
    Answer first;
    Answer second;
    Answer list;
    feed.fetch_latest_release(first.callback());
    // Dropped without a word: its callback is not called, neither now with an error nor later with
    // the first request's answer.
    feed.fetch_latest_release(second.callback());
    // The other kind goes ahead meanwhile.
    feed.fetch_releases(list.callback());
    ASSERT_TRUE(list.wait());
    // The list has answered while the latest release is still held, so each kind has its own
    // in-flight state.
    EXPECT_FALSE(first.response.has_value());

    server.open_gate("latest");
    ASSERT_TRUE(first.wait());
    EXPECT_TRUE(first.response->ok);
    // Once the first has answered, the kind may be asked again.
    Answer third;
    // The gate is still open from before, so this reply comes without opening it again.
    feed.fetch_latest_release(third.callback());
    ASSERT_TRUE(third.wait());
    // Looked at only after the third request has run the event loop once more, so a late answer to
    // the dropped request would have been counted.
    EXPECT_EQ(0, second.calls);
    EXPECT_EQ(1, first.calls);
    int latest_requests = 0;
    for (const ReleaseServer::Request &request : server.requests()) {
        latest_requests += request.path == kLatestPath;
    }
    // The first and the third request. The list request has another path and is not counted, and
    // the dropped one did not reach the server.
    EXPECT_EQ(2, latest_requests);
}

TEST(UpdateFeed, ReachesAnHttpsRoot) {
    kesh::test::test_application();
    // The feed takes the scheme from the server's root, so this covers the same request as above
    // but over TLS.
    ReleaseServer server(ReleaseServer::Scheme::Https);
    server.serve_text(kLatestPath, kesh::test::feed_release_json({.tag = "1.8.0"}));
    GitHubUpdateFeedProvider feed = feed_of(server);
    Answer answer;
    feed.fetch_latest_release(answer.callback());
    ASSERT_TRUE(answer.wait());
    EXPECT_TRUE(answer.response->ok) << answer.response->error.toStdString();
    EXPECT_EQ(QStringLiteral("1.8.0"), UpdateChecker::interpret(answer.response->body, "1.7.0").latest_version);
}

// Follows the checker from call to signal in three situations: no feed, two calls during one
// request, and a new call after an answer. The spies have to be connected before check(), since
// without a feed the signal is sent inside that call.
TEST(UpdateChecker, ReportsEachCheckOnceAndNamesTheRepositoryOfA404) {
    kesh::test::test_application();
    // A null feed is allowed and gives the status NotConfigured, not an error.
    UpdateChecker unconfigured(nullptr, QStringLiteral("1.7.0"), QString::fromLatin1(kRepository));
    QSignalSpy unconfigured_spy(&unconfigured, &UpdateChecker::checked);
    unconfigured.check();
    ASSERT_EQ(1, unconfigured_spy.size()) << "without a feed the answer comes at once";
    EXPECT_EQ(Status::NotConfigured, unconfigured_spy[0][0].value<UpdateChecker::Result>().status);

    ReleaseServer server;
    // Held at the gate so that the second check() surely falls into the time of the first.
    server.serve(kLatestPath, {.status = 404, .gate = "latest"});
    GitHubUpdateFeedProvider feed = feed_of(server);
    UpdateChecker checker(&feed, QStringLiteral("1.7.0"), QString::fromLatin1(kRepository));
    QSignalSpy spy(&checker, &UpdateChecker::checked);
    checker.check();
    // No event has run since the first call, so its request is still open and this one must add
    // neither a request nor a signal.
    checker.check();
    server.open_gate("latest");
    ASSERT_TRUE(run_events_until([&] { return !spy.isEmpty(); }));
    // The signal's one argument is the result, so spy[n][0] is the outcome of the n-th report,
    // counted from 0.
    const auto result = spy[0][0].value<UpdateChecker::Result>();
    EXPECT_EQ(Status::CouldNotCheck, result.status);
    EXPECT_EQ(QStringLiteral("GitHub couldn't find the releases of quillet/kesh-native"), result.error);

    // The next check asks again.
    server.serve_text(kLatestPath, kesh::test::feed_release_json({.tag = "1.7.0"}));
    checker.check();
    // If the doubled call had sent a signal of its own, the spy could reach two with another 404
    // result, and the status check below would fail.
    ASSERT_TRUE(run_events_until([&] { return spy.size() == 2; }));
    EXPECT_EQ(Status::UpToDate, spy[1][0].value<UpdateChecker::Result>().status);
    // Three calls on this checker made two requests: one for the doubled call and one for the
    // last.
    EXPECT_EQ(2u, server.requests().size());
}
