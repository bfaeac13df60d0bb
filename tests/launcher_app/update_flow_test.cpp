// The window's update check and release notes against a real releases server on the loopback interface:
// what a manual and an automatic check show, the box of an available update and its buttons, the notes
// after an update and on request, and where the notes lie over the pages.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/whats_new_panel.h"
#include "launcher/app/services/update_checker.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/core/common/json.h"
#include "tests/launcher_app/counted_feed.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/help_menu.h"
#include "tests/launcher_app/installer_parts.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/ready_scene.h"
#include "tests/launcher_app/window_home.h"
#include "tests/support/release_feed.h"
#include "tests/support/release_server.h"

using kesh::launcher::LauncherWindow;
using kesh::test::CountedFeed;
using kesh::test::NextMessageBox;
using kesh::test::ReleaseServer;
using kesh::test::run_events_until;
using kesh::test::trigger_help_entry;
using kesh::test::WindowHome;

namespace {

// The two addresses the feed asks for under the test server's root: the first answers with one
// release object, the second with a list. The window makes its update check from the first and
// fills its notes from the second, so a test serves and counts them separately.
constexpr const char *kLatestPath = "/repos/quillet/kesh-native/releases/latest";
constexpr const char *kListPath = "/repos/quillet/kesh-native/releases";
// Past the notice, with no check at start.
constexpr const char *kQuiet = R"({"ownership_notice_acknowledged": true, "check_updates_on_startup": false})";
// The key for checks at start is absent here, yet the tests that use these settings wait for a
// check after start(). They therefore also hold the rule that a missing key means checks are on.
constexpr const char *kChecking = R"({"ownership_notice_acknowledged": true})";

// A window whose feed, when it has one, is the real one on a test server's root.
struct UpdateHome {
    // Tests create the window after this object, so it is destroyed first, while the server and
    // the fakes it was built on still exist. Keep that order in new tests.
    WindowHome home;
    std::optional<ReleaseServer> server;
    // Not owned: it points into the feed that was handed to home.fakes.updates, and tests read its
    // answer counts through it. It stays null when the home is made without a feed, so those cases
    // must not touch it.
    CountedFeed *feed = nullptr;

    // The order matters here. The server has to exist before the feed, which takes its root
    // address, and the raw pointer has to be taken before the move, which leaves `counted` null.
    explicit UpdateHome(bool with_feed = true) {
        home.write_catalog();
        if (with_feed) {
            server.emplace();
            auto counted = std::make_unique<CountedFeed>(server->root());
            feed = counted.get();
            home.fakes.updates = std::move(counted);
        }
    }

    // Without a feed there is no server to answer.
    void serve(const char *path, const ReleaseServer::Reply &reply) {
        if (server) {
            server->serve(path, reply);
        }
    }

    // The settings go to disk before the window is built, so a window never starts from defaults
    // when a test asked for something else.
    std::unique_ptr<LauncherWindow> window(const std::string &settings) {
        home.write_settings(settings);
        return home.window();
    }

    // Reads the settings file again instead of asking the window, to prove that the value was
    // really saved. A file that doesn't parse and a missing key both give an empty string, which
    // differs from every version the test expects, so either one fails the comparison.
    std::string saved_last_seen() const {
        const std::optional<kesh::launcher::Json> saved =
            kesh::launcher::Json::parse(kesh::test::read_text(home.settings_file()));
        const kesh::launcher::Json *value = saved ? saved->find("last_seen_version") : nullptr;
        return value != nullptr ? value->as_string() : std::string();
    }
};

kesh::launcher::WhatsNewPanel &panel_of(LauncherWindow &window) {
    return *window.findChild<kesh::launcher::WhatsNewPanel *>();
}

// The releases the panel shows, by their headings.
QStringList shown_releases(LauncherWindow &window) {
    // Walks the text blocks of the rendered notes and keeps the text of the level 2 headings, in
    // document order. Headings of other levels and plain paragraphs are passed over, so a message
    // in place of the notes gives an empty list, and the order of the releases can be compared as
    // well.
    QStringList versions;
    const QTextDocument *notes = kesh::test::named<QTextBrowser>(window, "whatsNewNotes")->document();
    for (QTextBlock block = notes->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 2) {
            versions << block.text();
        }
    }
    return versions;
}

QString notes_text(LauncherWindow &window) {
    return kesh::test::named<QTextBrowser>(window, "whatsNewNotes")->toPlainText();
}

// Counts what reached the server, not what the feed answered, so it also shows a request that was
// sent needlessly. Each comparison adds 0 or 1.
int requests_to(const ReleaseServer &server, const char *path) {
    int count = 0;
    for (const ReleaseServer::Request &request : server.requests()) {
        count += request.path == path;
    }
    return count;
}

// The widget's rectangle in the coordinates of `ancestor`, so that widgets with different parents
// can be compared. mapTo requires `ancestor` to be a parent of the widget, directly or further up.
QRect rect_in(const QWidget &widget, const QWidget &ancestor) {
    return QRect(widget.mapTo(&ancestor, QPoint(0, 0)), widget.size());
}

}  // namespace

// Each case runs twice with the same answer from the server, once asked for from the menu and once
// by the start of the window. In the feed 1.6.9 is below the running 1.7.0 and counts as up to
// date, while 1.9.0-beta.1 is above it but not stable, so it gives a warning and not an offer.
TEST(UpdateFlow, AManualCheckShowsItsAnswerAndAnAutomaticOneShowsNothing) {
    const struct {
        const char *name;
        bool feed;
        ReleaseServer::Reply latest;
        QMessageBox::Icon icon;
        const char *text;
    } cases[] = {
        {"up to date", true, {.body = kesh::test::feed_release_json({.tag = "v1.7.0"})}, QMessageBox::Information,
         "You have the latest version (1.7.0)."},
        {"older in the feed", true, {.body = kesh::test::feed_release_json({.tag = "1.6.9"})},
         QMessageBox::Information, "You have the latest version (1.7.0)."},
        {"not found", true, {.status = 404}, QMessageBox::Warning,
         "Could not check for updates: GitHub couldn't find the releases of quillet/kesh-native"},
        {"malformed", true, {.body = "{\"tag_name\": "}, QMessageBox::Warning,
         "Could not check for updates: the release information was malformed"},
        {"a pre-release", true, {.body = kesh::test::feed_release_json({.tag = "1.9.0-beta.1"})}, QMessageBox::Warning,
         "Could not check for updates: the latest release is not a usable stable version"},
        {"not configured", false, {}, QMessageBox::Information, "Update checks are not configured in this build."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each half has a home, server and window of its own, so nothing the manual check
            // stored or answered can influence the automatic one.
            UpdateHome home(c.feed);
            home.serve(kLatestPath, c.latest);
            auto window = home.window(kQuiet);
            window->start();
            // Created before the menu entry is triggered, so that it is already waiting when the
            // box opens. The checks inside run while the box is on screen.
            const NextMessageBox box([&](QMessageBox &shown) {
                EXPECT_EQ(QStringLiteral("Check for updates"), shown.windowTitle());
                EXPECT_EQ(c.icon, shown.icon());
                EXPECT_EQ(Qt::PlainText, shown.textFormat());
                EXPECT_EQ(QLatin1String(c.text), shown.text());
                EXPECT_EQ(1, shown.buttons().size());
            });
            trigger_help_entry(*window, "Check for updates");
            ASSERT_TRUE(run_events_until([&] { return box.seen(); }));
            EXPECT_TRUE(window->banner().isEmpty());
        }
        {
            UpdateHome home(c.feed);
            home.serve(kLatestPath, c.latest);
            auto window = home.window(kChecking);
            // Silence can't be waited for, so the test waits for the checker's own signal and then
            // looks for a box. The connection is made before start() so the signal can't be
            // missed. The case without a feed waits for it too, so the checker has to report an
            // ending even when there is nothing to ask.
            int checks = 0;
            QObject::connect(window->findChild<kesh::launcher::UpdateChecker *>(),
                             &kesh::launcher::UpdateChecker::checked, [&] { ++checks; });
            const NextMessageBox box([](QMessageBox &shown) { ADD_FAILURE() << shown.text().toStdString(); });
            window->start();
            ASSERT_TRUE(run_events_until([&] { return checks == 1; }));
            EXPECT_FALSE(box.seen());
            EXPECT_TRUE(window->banner().isEmpty());
        }
    }
}

// A menu request that arrives while the automatic check is under way joins it: one request goes
// out, and its answer, which would otherwise have been silent, is shown in a box.
TEST(UpdateFlow, AManualRequestDuringTheAutomaticCheckGetsThatChecksAnswer) {
    UpdateHome home;
    // The gate holds back the server's answer, which keeps the automatic check unfinished until
    // the menu entry has been triggered. Without it the check could end first, and the menu would
    // start a second one.
    home.server->serve(kLatestPath, {.body = kesh::test::feed_release_json({.tag = "1.7.0"}), .gate = "latest"});
    auto window = home.window(kChecking);
    window->start();
    const NextMessageBox box([](QMessageBox &shown) {
        EXPECT_EQ(QStringLiteral("You have the latest version (1.7.0)."), shown.text());
    });
    trigger_help_entry(*window, "Check for updates");
    home.server->open_gate("latest");
    ASSERT_TRUE(run_events_until([&] { return home.feed->latest_answers == 1; }));
    EXPECT_TRUE(box.seen());
    EXPECT_EQ(1, requests_to(*home.server, kLatestPath)) << "no second check";
}

// Unlike the other answers, an available update opens a box even when nobody asked for the check.
// With no installable package the box can only offer the download page, and the cases follow what
// each button does with it.
TEST(UpdateFlow, AnAvailableUpdateShowsTheBannerAndTheBoxAfterAnAutomaticCheck) {
    const char *page = "https://github.com/quillet/kesh-native/releases/tag/v1.8.0";
    const struct {
        const char *name;
        bool installer;
        const char *page;
        const char *answer;
        // The addresses the desktop should have been asked to open. The http case expects none
        // although its button is pressed: only an https page is ever handed on.
        QStringList opened;
    } cases[] = {
        {"open the page", false, page, "Open download page", {page}},
        {"not now", false, page, "Not now", {}},
        // A copy that cannot update itself names no package, so nothing is installable.
        {"an installer without a target", true, page, "Open download page", {page}},
        {"an http page", false, "http://github.com/quillet/kesh-native/releases/tag/v1.8.0", "Open download page", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateHome home;
        if (c.installer) {
            kesh::test::give_installer(home.home.fakes, std::nullopt);
        }
        // The release does list an AppImage and its checksums, so the missing offer to install
        // comes from this copy having no target and not from an incomplete release.
        home.server->serve_text(
            kLatestPath, kesh::test::feed_release_json(
                             {.tag = "v1.8.0",
                              .notes = "Faster saves.",
                              .page = c.page,
                              .assets = {{"kesh-native-1.8.0-linux-x86_64.AppImage", "https://example.org/package"},
                                         {"SHA256SUMS", "https://example.org/SHA256SUMS"}}}));
        auto window = home.window(kChecking);
        const NextMessageBox box(
            [&](QMessageBox &shown) {
                EXPECT_EQ(QStringLiteral("Version 1.8.0 is available."), window->banner()) << "set before the box";
                EXPECT_EQ(QStringLiteral("A new version is available"), shown.windowTitle());
                EXPECT_EQ(QMessageBox::Information, shown.icon());
                EXPECT_EQ(QStringLiteral("Selvane Native 1.8.0 is available. You have 1.7.0.\nOpen the download page?"),
                          shown.text());
                EXPECT_EQ(QStringLiteral("Faster saves."), shown.detailedText());
                // Each button becomes its text and the number of its role, for example "Not now:1"
                // for RejectRole. That way a button with the right text but the wrong role fails
                // too. The list is sorted because the order of buttons in a box depends on the
                // platform's style.
                QStringList buttons;
                for (QAbstractButton *button : shown.buttons()) {
                    // The box's own button that shows the notes.
                    if (button->text() != QLatin1String("Show Details...")) {
                        buttons << QStringLiteral("%1:%2").arg(button->text()).arg(int(shown.buttonRole(button)));
                    }
                }
                buttons.sort();
                EXPECT_EQ(QStringList({QStringLiteral("Not now:%1").arg(int(QMessageBox::RejectRole)),
                                       QStringLiteral("Open download page:%1").arg(int(QMessageBox::AcceptRole))}),
                          buttons);
            },
            QLatin1String(c.answer));
        window->start();
        ASSERT_TRUE(run_events_until([&] { return home.feed->latest_answers == 1; }));
        EXPECT_TRUE(box.seen());
        EXPECT_EQ(QStringLiteral("Version 1.8.0 is available."), window->banner());
        EXPECT_EQ(c.opened, home.home.fakes.desktop->addresses);
    }
}

// The notes shown are those above the last version seen and up to the running one. With 1.5.0 seen
// and 1.7.0 running, that leaves 1.7.0, 1.6.1 and 1.6.0: 1.8.0 is not installed yet, and 1.5.0 and
// 1.4.0 are old news.
TEST(UpdateFlow, AfterAnUpdateTheNotesOfTheReleasesMissedShowOnce) {
    const std::string list = kesh::test::feed_list_json({{.tag = "v1.8.0"},
                                                         {.tag = "v1.7.0", .notes = "Seven"},
                                                         {.tag = "v1.6.1"},
                                                         {.tag = "v1.6.0"},
                                                         {.tag = "v1.5.0"},
                                                         {.tag = "v1.4.0"}});
    const struct {
        const char *name;
        bool checks_at_start;
        ReleaseServer::Reply releases;
        QStringList shown;
        // The last seen version moves to 1.7.0 only once the notes were shown or when no lookup is
        // wanted. After a failed lookup it stays at 1.5.0, so the notes are still due at a later
        // start.
        const char *last_seen;
    } cases[] = {
        {"shown", true, {.body = list}, {"1.7.0", "1.6.1", "1.6.0"}, "1.7.0"},
        {"the list not found", true, {.status = 404}, {}, "1.5.0"},
        {"a malformed list", true, {.body = "{\"message\": \"rate limited\"}"}, {}, "1.5.0"},
        // Without checks at start the feed is not asked; this version counts as seen.
        {"no checks at start", false, {.body = list}, {}, "1.7.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateHome home;
        // The latest release is the running version, so the check at start finds no update and no
        // box gets in the way of the notes.
        home.server->serve_text(kLatestPath, kesh::test::feed_release_json({.tag = "v1.7.0"}));
        home.server->serve(kListPath, c.releases);
        auto window = home.window(std::string(R"({"ownership_notice_acknowledged": true, "last_seen_version": "1.5.0",)") +
                                  R"("check_updates_on_startup": )" + (c.checks_at_start ? "true" : "false") + "}");
        window->start();
        if (c.checks_at_start) {
            // A start with checks on sends two requests, one for the latest release and one for
            // the list, and they may be answered in either order. Both have to be in before the
            // panel and the settings are final.
            ASSERT_TRUE(run_events_until([&] { return home.feed->list_answers == 1 && home.feed->latest_answers == 1; }));
        }
        EXPECT_EQ(!c.shown.isEmpty(), panel_of(*window).isVisible());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(QStringLiteral("You're on version 1.7.0 now. Here's what changed."),
                      kesh::test::named<QLabel>(*window, "whatsNewSummary")->text());
            EXPECT_EQ(c.shown, shown_releases(*window));
        }
        // Compared in memory and on disk, since a value that only changed in the window would
        // bring the same notes back at the next start.
        EXPECT_EQ(c.last_seen, window->settings().last_seen_version);
        EXPECT_EQ(c.last_seen, home.saved_last_seen());
        EXPECT_EQ(c.checks_at_start ? 1 : 0, requests_to(*home.server, kListPath));
    }
}

// On request the notes are not limited to what was missed: 1.8.0 is listed although 1.7.0 is
// running. The feed gives 1.7.0 first and the panel shows 1.8.0 first, so the panel's order is by
// version, and the draft 1.9.0 is left out.
TEST(UpdateFlow, WhatsNewShowsTheFeedsReleasesOrWhyNot) {
    const struct {
        const char *name;
        bool feed;
        ReleaseServer::Reply releases;
        QStringList shown;
        const char *message;
    } cases[] = {
        {"releases",
         true,
         {.body = kesh::test::feed_list_json({{.tag = "1.7.0"}, {.tag = "1.8.0"}, {.tag = "1.9.0", .draft = true}})},
         {"1.8.0", "1.7.0"},
         ""},
        {"not found", true, {.status = 404}, {},
         "I couldn't get the release notes right now: GitHub couldn't find the releases of quillet/kesh-native"},
        {"malformed", true, {.body = "{}"}, {}, "I couldn't get the release notes right now: the release list was malformed"},
        {"no feed", false, {}, {}, "This build doesn't look up releases, so there are no notes to show here."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateHome home(c.feed);
        home.serve(kListPath, c.releases);
        auto window = home.window(kQuiet);
        window->start();
        trigger_help_entry(*window, "What's new");
        // The panel and its summary are there at once, before the feed has answered. Only the
        // notes below them have to wait for the list, and without a feed there is no answer to
        // wait for.
        EXPECT_TRUE(panel_of(*window).isVisible());
        EXPECT_EQ(QStringLiteral("You have version 1.7.0."), kesh::test::named<QLabel>(*window, "whatsNewSummary")->text());
        if (c.feed) {
            ASSERT_TRUE(run_events_until([&] { return home.feed->list_answers == 1; }));
        }
        EXPECT_EQ(c.shown, shown_releases(*window));
        if (*c.message != '\0') {
            EXPECT_EQ(QLatin1String(c.message), notes_text(*window));
        }
    }
}

TEST(UpdateFlow, OverAnyPageButTheReadyPageTheNotesAreCentredAndAtMost960Wide) {
    UpdateHome home(false);
    auto window = home.window(kQuiet);
    window->start();
    ASSERT_EQ(LauncherWindow::Page::Welcome, window->page());
    auto *stack = window->findChild<QStackedWidget *>();
    kesh::launcher::WhatsNewPanel &panel = panel_of(*window);
    trigger_help_entry(*window, "What's new");

    // The inset is 80 narrower than the stack. At 1200 it is 1120, and a panel of 960 leaves 80 on
    // both sides. At 1201 it is 1121, where 961 again leaves an even 160. At 1000 the inset of 920
    // is below the limit and is filled completely.
    const struct {
        int stack_width;
        int panel_width;
    } cases[] = {{1200, 960}, {1201, 961}, {1000, 920}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stack_width);
        window->resize(c.stack_width, 700);
        // The stack gets its new width when the layout runs, not with certainty inside resize(),
        // so the geometry is only compared after the stack has it.
        ASSERT_TRUE(run_events_until([&] { return stack->width() == c.stack_width; }));
        const QRect inset = rect_in(*stack, *panel.parentWidget()).adjusted(40, 26, -40, -22);
        EXPECT_EQ(QRect(inset.left() + (inset.width() - c.panel_width) / 2, inset.top(), c.panel_width, inset.height()),
                  panel.geometry());
        EXPECT_FALSE(stack->currentWidget()->isVisible()) << "the page under the notes is hidden";
    }

    // Another page that becomes current is covered in its turn; closing the notes uncovers it.
    QWidget *welcome = stack->currentWidget();
    // The page's enumerator is used as its index in the stack, so the pages have to be added to
    // the stack in the order of the enumeration.
    stack->setCurrentIndex(int(LauncherWindow::Page::Problem));
    EXPECT_FALSE(stack->currentWidget()->isVisible());
    kesh::test::named<QPushButton>(panel, "whatsNewClose")->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(stack->currentWidget()->isVisible());
    EXPECT_FALSE(welcome->isVisible());
}

// The ready page is the exception to hiding the page underneath: its controls stay visible below
// the notes, and only its heading makes way until the notes are closed.
TEST(UpdateFlow, OverTheReadyPageTheNotesTakeTheRoomAboveItsControls) {
    kesh::test::InstallScene scene;
    kesh::test::start_ready(scene);
    LauncherWindow &window = *scene.window;
    auto *ready = window.findChild<kesh::launcher::ReadyPage *>();
    auto *heading = kesh::test::named<QLabel>(*ready, "pageHeading");
    kesh::launcher::WhatsNewPanel &panel = panel_of(window);
    ASSERT_TRUE(heading->isVisible());
    trigger_help_entry(window, "What's new");

    // The heading goes, the controls move up and the notes follow them.
    const auto placed = [&] {
        const QRect controls = rect_in(*ready->controls(), *panel.parentWidget());
        return panel.geometry().left() == controls.left() && panel.geometry().right() == controls.right() &&
               panel.geometry().bottom() == controls.top() - 16;
    };
    // The controls and the panel move in separate layout steps, so the test waits until they agree
    // and only then compares the top edge.
    ASSERT_TRUE(run_events_until(placed));
    const QRect inset = rect_in(*window.findChild<QStackedWidget *>(), *panel.parentWidget()).adjusted(40, 26, -40, -22);
    EXPECT_EQ(inset.top(), panel.geometry().top());
    EXPECT_FALSE(heading->isVisible());
    EXPECT_TRUE(ready->isVisible()) << "the ready page stays usable";

    kesh::test::named<QPushButton>(panel, "whatsNewClose")->click();
    EXPECT_TRUE(heading->isVisible());
    EXPECT_TRUE(ready->isVisible());
}
