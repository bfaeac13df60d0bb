// "Report a bug" and "Report this bug" in the window: the stub game's crashed run packed into the
// bug-reports folder with the folder and the pre-filled issue page opened, the attachment limit, a build
// without an issue page, a desktop without a browser, the busy and nothing-to-report pages, and a folder
// that cannot be written.

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/help_menu.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/ready_scene.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/launcher_app/zip_tools.h"
#include "tests/support/faulty_files.h"
#include "tests/support/folder_tree.h"
#include "tests/support/game_run_files.h"
#include "tests/support/save_root.h"
#include "tests/support/stub_game.h"

namespace {

namespace fs = std::filesystem;
namespace ui_text = kesh::launcher::ui_text;
using kesh::launcher::AppPaths;
using kesh::test::InstallScene;
using kesh::test::run_events_until;
using kesh::test::ScopedEnv;
using kesh::test::Shown;
using kesh::test::StubGame;
using kesh::test::trigger_help_entry;
using kesh::test::utf8;

constexpr const char *kReportABug = "Report a bug";
// 25 * 1024 * 1024 bytes. A zip of this very size still passes as small enough; one byte more
// brings the extra paragraph.
constexpr std::uint64_t kAttachmentLimit = 26'214'400;

// Lists whatever lies in the bug reports folder, not just zips, so a leftover temporary file
// upsets the callers' counts too.
std::vector<fs::path> archives(const InstallScene &scene) {
    const fs::path folder = scene.home.paths().bug_reports_directory();
    std::vector<fs::path> found;
    // A directory_iterator throws on a folder that is not there, and a scene that has made no
    // report may not have one.
    if (fs::is_directory(folder)) {
        found.assign(fs::directory_iterator(folder), fs::directory_iterator());
    }
    return found;
}

// The opening part of the page's body once a report is saved; the tests append the paragraphs that
// their case adds.
QString saved_body(const fs::path &zip) { return QString(ui_text::bug_report_saved_body).arg(AppPaths::to_text(zip)); }

TEST(BugReportFlow, AStubGameThatCrashedIsReportedWithItsCrashFile) {
    InstallScene scene;
    // The crash has to come from an actual child process here, so this is set ahead of start_ready
    // and the click on Play.
    scene.home.fakes.real_processes = true;
    StubGame stub(scene.home.root() / "stub");
    // The first variable makes Play start the stub instead of a game, the second tells the stub
    // where its control folder is; both must be in place before the click.
    const ScopedEnv program(AppPaths::executable_override, StubGame::program().c_str());
    const ScopedEnv control(StubGame::control_variable, stub.control().c_str());
    kesh::test::start_ready(scene);
    scene.click("playButton");
    // The crash is requested once the stub has reported itself, and that report also holds the
    // environment from which the run's name is read below.
    ASSERT_TRUE(run_events_until([&] { return stub.report().has_value(); })) << "the stub game never started";
    stub.crash();
    // The end of the process and the window's return to the screen are separate changes, so both
    // are awaited before the page is read.
    ASSERT_TRUE(run_events_until([&] { return !scene.window->game_running() && scene.window->isVisible(); }));
    // Stops the test when another page is up, since the same button would then do something else.
    ASSERT_EQ(utf8(ui_text::report_this_bug), utf8(Shown(*scene.window).primary));

    scene.click("problemPrimaryButton");
    EXPECT_EQ(InstallScene::Page::Progress, scene.page()) << "the report is made on the background task";
    scene.finish();
    const std::vector<fs::path> written = archives(scene);
    ASSERT_EQ(1u, written.size());
    const fs::path zip = written.front();
    const Shown shown(*scene.window);
    EXPECT_EQ(utf8(ui_text::bug_report_saved_title), utf8(shown.title));
    // With an issue repository set and a browser that opens, the issue paragraph follows the saved
    // text.
    EXPECT_EQ(utf8(saved_body(zip) + QString(ui_text::bug_report_issue)), utf8(shown.body));
    EXPECT_EQ(utf8(ui_text::back), utf8(shown.primary));
    EXPECT_EQ(utf8(ui_text::show_report), utf8(shown.secondary));

    const std::vector<std::string> names = kesh::test::zip_entry_names(zip);
    // The launcher hands the game a path prefix for its report files. Its last component names the
    // run: a prefix ending in game-20260102-030405 leads to the entries
    // game/game-20260102-030405.log and game/game-20260102-030405-crash.txt.
    const std::string run = stub.report()->environment["KESH_REPORT_PREFIX"];
    const std::string run_name = fs::path(run).filename().string();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "game/" + run_name + ".log"));
    EXPECT_EQ(std::string(StubGame::crash_line) + "\n",
              kesh::test::zip_entry(zip, "game/" + run_name + "-crash.txt"));
    // The value on the os line depends on the machine, so the summary is matched at its fixed
    // parts and not as a whole.
    const std::string summary = kesh::test::zip_entry(zip, "report.txt");
    EXPECT_TRUE(summary.starts_with("Selvane Native bug report\n\nlauncher: 1.7.0\nos: ")) << summary;
    EXPECT_NE(std::string::npos, summary.find("\ngame data: jp\n")) << summary;
    EXPECT_NE(std::string::npos, summary.find("\nrecording sessions: no\nremaster: none\nrun: " + run_name +
                                              "\nhow it ended: it stopped with an error"))
        << summary;

    const auto &desktop = *scene.home.fakes.desktop;
    // Comparing the whole list also shows that the folder was opened just once for the report.
    EXPECT_EQ(QStringList{AppPaths::to_text(scene.home.paths().bug_reports_directory())}, desktop.folders);
    ASSERT_EQ(1, desktop.addresses.size());
    const QUrl address(desktop.addresses.front());
    EXPECT_EQ("https://github.com/quillet/kesh-native/issues/new", utf8(address.toString(QUrl::RemoveQuery)));
    EXPECT_EQ("template=bug_report.yml&version=1.7.0", utf8(address.query()))
        << "the stub writes no system report, so there is no os or gpu";

    scene.click("problemSecondaryButton");
    EXPECT_EQ(2, desktop.folders.size()) << "Show report opens the folder again";
}

// The archive is made to the byte around GitHub's limit with an incompressible card: a first report
// tells what everything else weighs.
TEST(BugReportFlow, TheZipIsTooBigForGitHubOnlyPastTwentyFiveMegabytes) {
    InstallScene scene;
    kesh::test::start_ready(scene);
    // Without a run in the logs folder the menu entry leads to the nothing-to-report page and no
    // zip would be made.
    kesh::test::write_game_run(scene.home.paths().logs_directory(), kesh::test::GameRun{});
    // Slot 0 of the default save root, where the report picks up cards, so the card's bytes end up
    // in the zip.
    const fs::path card = kesh::test::default_save_root(scene) / kesh::test::slot_path(0, "BISLPS-00000");
    // Makes a report with a card of the given size. Earlier reports are removed first, so that the
    // folder holds the new zip alone; on failure the empty path makes the caller's fs::file_size
    // throw.
    const auto report_with_card = [&](std::uint64_t card_bytes) {
        fs::remove_all(scene.home.paths().bug_reports_directory());
        kesh::test::write_file(card, kesh::test::random_bytes(card_bytes, 3));
        trigger_help_entry(*scene.window, kReportABug);
        scene.finish();
        const std::vector<fs::path> written = archives(scene);
        EXPECT_EQ(1u, written.size());
        return written.empty() ? fs::path() : written.front();
    };
    // The weight of the zip without the card's bytes. If the first zip has 3,500 bytes, base is
    // 2,500, and a card of 26,214,400 - 2,500 = 26,211,900 bytes brings the next one exactly to
    // the limit.
    const std::uint64_t base = fs::file_size(report_with_card(1000)) - 1000;

    // The two sizes lie one byte apart on either side of the comparison; 26,214,401 / 1,048,576
    // still rounds to 25.0.
    const struct {
        std::uint64_t size;
        const char *too_big;  // the megabytes shown, or null for no paragraph
    } cases[] = {{kAttachmentLimit, nullptr}, {kAttachmentLimit + 1, "25.0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path zip = report_with_card(c.size - base);
        // Proves that the card's bytes entered the zip one for one; without the exact size the
        // text check would say nothing about the boundary.
        ASSERT_EQ(c.size, fs::file_size(zip));
        QString body = saved_body(zip);
        // The size paragraph stands between the saved text and the issue paragraph.
        if (c.too_big != nullptr) {
            body += QString(ui_text::bug_report_too_big).arg(QLatin1String(c.too_big));
        }
        EXPECT_EQ(utf8(body + QString(ui_text::bug_report_issue)), utf8(Shown(*scene.window).body));
    }
}

TEST(BugReportFlow, WithoutAnIssueRepositoryOnlyTheFolderOpens) {
    InstallScene scene;
    // An empty repository is a build with no issue page: the body ends after the saved text, the
    // folder still opens and no address is requested.
    scene.home.fakes.issue_repository.clear();
    kesh::test::start_ready(scene);
    kesh::test::write_game_run(scene.home.paths().logs_directory(), kesh::test::GameRun{});
    trigger_help_entry(*scene.window, kReportABug);
    scene.finish();
    const std::vector<fs::path> written = archives(scene);
    ASSERT_EQ(1u, written.size());
    EXPECT_EQ(utf8(saved_body(written.front())), utf8(Shown(*scene.window).body));
    EXPECT_EQ(1, scene.home.fakes.desktop->folders.size());
    EXPECT_TRUE(scene.home.fakes.desktop->addresses.isEmpty());
}

// A desktop without a browser or a file manager: the page gives the issue page's address and the zip's
// path to copy, and Show report gives the folder's.
TEST(BugReportFlow, WithoutABrowserThePageGivesTheIssueAddressAndTheZip) {
    InstallScene scene;
    kesh::test::start_ready(scene);
    scene.home.fakes.desktop->opens_addresses = false;
    scene.home.fakes.desktop->opens_folders = false;
    kesh::test::write_game_run(scene.home.paths().logs_directory(), kesh::test::GameRun{});
    trigger_help_entry(*scene.window, kReportABug);
    scene.finish();
    const std::vector<fs::path> written = archives(scene);
    ASSERT_EQ(1u, written.size());
    const Shown shown(*scene.window);
    // The no-browser paragraph takes the place of the issue paragraph.
    EXPECT_EQ(utf8(saved_body(written.front()) + QString(ui_text::bug_report_no_browser)), utf8(shown.body));
    ASSERT_EQ(1, scene.home.fakes.desktop->addresses.size());
    EXPECT_EQ("Issue page: " + utf8(scene.home.fakes.desktop->addresses.front()) +
                  "\nZip: " + utf8(AppPaths::to_text(written.front())),
              utf8(shown.details));

    const QString folder = AppPaths::to_text(scene.home.paths().bug_reports_directory());
    // The click is passed in as a callback because the box has to be read while it is open.
    kesh::test::read_message_box([&] { scene.click("problemSecondaryButton"); },
                                 [&](QMessageBox &box) { EXPECT_NE(-1, box.text().indexOf(folder)) << utf8(box.text()); });
}

// The pages that write nothing, and the one for a folder that cannot be written.
TEST(BugReportFlow, PagesWithoutAReport) {
    // The body is left empty for the read-only row, where it depends on the scene's folder and on
    // the clock and is put together in the loop.
    const struct {
        const char *name;
        bool run_in_logs;
        bool game_running;
        bool folder_read_only;
        const ui_text::Text *title;
        QString body;
    } cases[] = {
        {"nothing played yet", false, false, false, &ui_text::nothing_to_report_title, ui_text::nothing_to_report_body},
        {"the game is running", true, true, false, &ui_text::busy_title, ui_text::report_while_running},
        {"a folder that cannot be written", true, false, true, &ui_text::bug_report_failed_title, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // Gives Play a program to start, although the process itself is played by the fake.
        const ScopedEnv program(AppPaths::executable_override, StubGame::program().c_str());
        kesh::test::start_ready(scene);
        const AppPaths paths = scene.home.paths();
        if (c.run_in_logs) {
            kesh::test::write_game_run(paths.logs_directory(), kesh::test::GameRun{});
        }
        if (c.game_running) {
            scene.click("playButton");
            // The flag is set before the signal goes out, so that a slot asking whether the child
            // runs gets the matching answer.
            scene.home.fakes.processes->child_running = true;
            emit scene.home.fakes.processes->started();
            ASSERT_TRUE(scene.window->game_running());
        }
        kesh::test::FaultyFiles faults;
        QString body = c.body;
        if (c.folder_read_only) {
            // The folder is made before it turns read-only, so the failure comes from writing the
            // archive and not from creating its folder.
            fs::create_directories(paths.bug_reports_directory());
            faults.read_only = {paths.bug_reports_directory()};
            // The archive is named by the second of the report.
            body = QRegularExpression::escape(QString(ui_text::bug_report_failed_body)
                                                  .arg(AppPaths::to_text(paths.bug_reports_directory() /
                                                                         "kesh-native-bug-"))) +
                   QStringLiteral("\\d{8}-\\d{6}\\.zip");
        }
        trigger_help_entry(*scene.window, kReportABug);
        scene.finish();
        const Shown shown(*scene.window);
        EXPECT_EQ(utf8(*c.title), utf8(shown.title));
        if (c.folder_read_only) {
            // Anchored at both ends, so text before or after fails. The date and time digits are
            // appended to the escaped message, which therefore has to end with the zip's name, as
            // in kesh-native-bug-20260102-030405.zip.
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(body)).match(shown.body).hasMatch())
                << utf8(shown.body);
        } else {
            EXPECT_EQ(utf8(body), utf8(shown.body));
        }
        EXPECT_EQ(utf8(ui_text::back), utf8(shown.primary));
        EXPECT_TRUE(shown.secondary.isEmpty());
        // Holds for the read-only folder as well, where a half-written zip would show up.
        EXPECT_TRUE(archives(scene).empty());
        EXPECT_TRUE(scene.home.fakes.desktop->folders.isEmpty());
        EXPECT_TRUE(scene.home.fakes.desktop->addresses.isEmpty());
        if (c.game_running) {
            // Ends the pretended game, flag first and signal second as at its start, so that the
            // scene is not taken down with a game still running.
            scene.home.fakes.processes->child_running = false;
            emit scene.home.fakes.processes->finished(0, false);
        }
    }
}

}  // namespace
