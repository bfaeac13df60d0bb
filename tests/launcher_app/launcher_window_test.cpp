// The main window's frame over temporary folders: the ownership notice once, what start-up does with
// broken settings and a broken catalogue, the notice answer that cannot be saved, the theme toggle, the
// start-up update check, the progress line of a job, the help menu and its two message boxes, and a
// close while the game runs.

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>

#include "launcher/app/pages/notice_page.h"
#include "launcher/app/pages/problem_page.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/services/update_checker.h"
#include "launcher/app/window/background_task.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/json.h"
#include "tests/launcher_app/message_boxes.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/launcher_app/window_home.h"

using kesh::launcher::Json;
using kesh::launcher::LauncherSettings;
using kesh::launcher::LauncherWindow;
using kesh::launcher::Theme;
using kesh::test::WindowHome;
using Page = LauncherWindow::Page;
namespace fs = std::filesystem;

using kesh::test::named;
using kesh::test::read_message_box;
using kesh::test::Shown;

namespace {

// Drives LauncherWindow inside the test process, over temporary folders and with fakes for the
// desktop and the game process. A test first puts the settings and the catalogue on disk, then
// makes the window and calls start(), because start-up acts on what it finds there. From then on
// it clicks widgets found by object name or text and checks the page, the banner and the settings.
// Checks through saved_settings read the file, those through window->settings() the state in
// memory, and the two differ when a save fails. The text here is a settings file that gets past
// the notice.
constexpr const char *kAcknowledged = R"({"schema": 1, "ownership_notice_acknowledged": true})";

// Reads the file itself, so a test sees what a later start would find. If it does not parse, the
// failure is recorded and a default Json returned.
Json saved_settings(const WindowHome &home) {
    std::string error;
    const std::optional<Json> document = Json::parse(kesh::test::read_text(home.settings_file()), &error);
    EXPECT_TRUE(document.has_value()) << error;
    return document.value_or(Json());
}

// Counts the checks reported while `during` runs. The checker is looked up before that, so the
// window must already exist, and start() belongs inside `during` for its check to be counted.
int update_checks(LauncherWindow &window, const std::function<void()> &during) {
    int checks = 0;
    QObject::connect(window.findChild<kesh::launcher::UpdateChecker *>(), &kesh::launcher::UpdateChecker::checked,
                     [&] { ++checks; });
    during();
    return checks;
}

}  // namespace

TEST(LauncherWindow, AFirstRunShowsTheNoticeAndAcceptingItSavesTheAnswerOnce) {
    WindowHome home;
    home.write_catalog();
    auto window = home.window();
    window->start();
    EXPECT_EQ(Page::Notice, window->page());
    EXPECT_FALSE(fs::exists(home.settings_file())) << "nothing is written before the answer";

    QTest::mouseClick(named<QPushButton>(*window, "noticeAcceptButton"), Qt::LeftButton);
    EXPECT_EQ(Page::Welcome, window->page());
    const Json saved = saved_settings(home);
    // Asserted rather than expected, because the next line follows the pointer.
    ASSERT_NE(nullptr, saved.find("ownership_notice_acknowledged"));
    EXPECT_TRUE(saved.find("ownership_notice_acknowledged")->as_bool(false));
    ASSERT_NE(nullptr, saved.find("last_seen_version"));
    EXPECT_EQ("1.7.0", saved.find("last_seen_version")->as_string());
    // isHidden asks for the widget's own state; isVisible would also be false merely because a
    // parent is not shown.
    EXPECT_TRUE(named<QWidget>(*window, "whatsNew")->isHidden()) << "a first run has no release notes to show";
    // The labels and the button below are looked up within this page, not the whole window.
    const auto *welcome = window->findChild<kesh::launcher::WelcomePage *>();
    EXPECT_EQ(kesh::launcher::AppPaths::to_text(home.paths().default_games_root()),
              named<QLabel>(*welcome, "destinationFolder")->text());
    EXPECT_EQ(QString(kesh::launcher::ui_text::welcome_body), named<QLabel>(*welcome, "welcomeBody")->text());
    EXPECT_TRUE(named<QPushButton>(*welcome, "welcomeBackButton")->isHidden()) << "no installation to go back to";

    // A second window over the same folders goes straight to the welcome page, which it can know
    // only from the saved file.
    auto later = home.window();
    later->start();
    EXPECT_EQ(Page::Welcome, later->page());
}

TEST(LauncherWindow, TheNoticeIsInTheLanguageOfTheSettingsFile) {
    WindowHome home;
    home.write_catalog();
    // The file sets a language but no acknowledgement, so the notice is still due and has to
    // appear in German at once.
    home.write_settings(R"({"language": "de"})");
    auto window = home.window();
    window->start();
    EXPECT_EQ(QStringLiteral("Ich besitze das Spiel rechtmäßig"), named<QPushButton>(*window, "noticeAcceptButton")->text());
}

TEST(LauncherWindow, ANoticeAnswerThatCannotBeSavedCanBeGivenAgain) {
    WindowHome home;
    home.write_catalog();
    // A file where the configuration folder belongs: nothing can be written there.
    const fs::path config_folder = home.settings_file().parent_path();
    // With a regular file at the folder's path, neither the folder nor the settings file in it can
    // be created.
    kesh::test::write_file(config_folder, "");
    auto window = home.window();
    window->start();
    named<QPushButton>(*window, "noticeAcceptButton")->click();

    EXPECT_EQ(Page::Problem, window->page());
    // An answer that was not saved does not count in memory either, unlike a theme change, which
    // stays in force when its save fails.
    EXPECT_FALSE(window->settings().ownership_notice_acknowledged);
    const Shown shown(*window);
    EXPECT_EQ(QStringLiteral("Your answer could not be saved"), shown.title);
    // The beginning and the end of the text are fixed. What stands between them is the reason for
    // the failure, which is left open here.
    EXPECT_TRUE(shown.body.startsWith(QStringLiteral("The launcher could not save that you acknowledged the notice:\n")))
        << shown.body.toStdString();
    EXPECT_TRUE(shown.body.endsWith(QStringLiteral(
        "\n\nTry again, or quit and check that your user folder is writable.")));
    EXPECT_FALSE(shown.details_toggle);
    EXPECT_EQ(QStringLiteral("Try again"), shown.primary);
    EXPECT_EQ(QStringLiteral("Quit"), shown.secondary);

    // Once the blocking file is gone, the save can make the folder. "Try again" then saves the
    // answer already given and goes on to the welcome page, without asking a second time.
    fs::remove(config_folder);
    named<QPushButton>(*window, "problemPrimaryButton")->click();
    EXPECT_EQ(Page::Welcome, window->page());
    EXPECT_TRUE(window->settings().ownership_notice_acknowledged);
    EXPECT_TRUE(saved_settings(home).find("ownership_notice_acknowledged")->as_bool(false));
}

TEST(LauncherWindow, ACorruptSettingsFileIsKeptAsideAndNamedInTheBanner) {
    WindowHome home;
    home.write_catalog();
    // JSON cut off inside `true`, so the whole file fails to parse, not one value of it.
    home.write_settings("{\"ownership_notice_acknowledged\": tru");
    auto window = home.window();
    window->start();

    const QString prefix = QStringLiteral("Your launcher settings could not be read and were reset: ");
    EXPECT_TRUE(window->banner().startsWith(prefix)) << window->banner().toStdString();
    EXPECT_GT(window->banner().size(), prefix.size()) << "the loader's reason follows";
    EXPECT_FALSE(named<QLabel>(*window, "banner")->isHidden());
    EXPECT_EQ(Page::Notice, window->page()) << "the defaults are in force";
    int kept = 0;
    for (const auto &entry : fs::directory_iterator(home.settings_file().parent_path())) {
        // The copy's name ends in a number that is not known beforehand, hence the pattern. The
        // copy must hold the damaged text unchanged, and there must be exactly one.
        if (std::regex_match(entry.path().filename().string(), std::regex(R"(launcher\.json\.corrupt-\d+)"))) {
            ++kept;
            EXPECT_EQ("{\"ownership_notice_acknowledged\": tru", kesh::test::read_text(entry.path()));
        }
    }
    EXPECT_EQ(1, kept);
}

TEST(LauncherWindow, AMissingOrDamagedCatalogueLeavesOnlyQuit) {
    // A file that is absent or does not parse is reported by its name. One that parses but has
    // schema 2 is reported by the schema.
    const struct {
        const char *name;
        const char *catalog;  // null: no file
        const char *details;  // a part of the reason shown
    } cases[] = {
        {"missing", nullptr, "supported-discs.json"},
        {"not JSON", "{\"schema\": ", "supported-discs.json"},
        {"another schema", "{\"schema\": 2, \"releases\": []}", "unsupported release catalog schema"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowHome home;
        if (c.catalog != nullptr) {
            kesh::test::write_file(home.resources() / "supported-discs.json", c.catalog);
        }
        auto window = home.window();
        // start() runs inside the counter, so an update check begun in spite of the damaged
        // catalogue would show as 1.
        const int checks = update_checks(*window, [&] { window->start(); });

        EXPECT_EQ(Page::Problem, window->page());
        const Shown shown(*window);
        EXPECT_EQ(QStringLiteral("The launcher's data files are damaged"), shown.title);
        EXPECT_EQ(QStringLiteral("The launcher's data files are missing or damaged. Reinstall the launcher."),
                  shown.body);
        EXPECT_TRUE(shown.details.contains(QLatin1String(c.details))) << shown.details.toStdString();
        // The details hold the technical reason behind a toggle, while the body tells the user
        // what to do.
        EXPECT_TRUE(shown.details_toggle);
        EXPECT_EQ(QStringLiteral("Quit"), shown.primary);
        EXPECT_EQ(QString(), shown.secondary);
        EXPECT_EQ(0, checks) << "nothing else starts";
        EXPECT_FALSE(fs::exists(home.settings_file()));

        // The hidden second button has no action.
        named<QPushButton>(*window, "problemSecondaryButton")->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Page::Problem, window->page());
        // With this problem the first button is Quit, and the window being gone is the sign that
        // it worked.
        named<QPushButton>(*window, "problemPrimaryButton")->click();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST(LauncherWindow, TheThemeToggleSwitchesToTheOtherSchemeAndSavesIt) {
    // The offscreen platform reports no desktop scheme, so System is light there.
    const struct {
        const char *stored;
        const char *toggle_before;
        LauncherSettings::Theme after;
        const char *saved;
        const char *toggle_after;
    } cases[] = {
        {"system", "Dark mode", LauncherSettings::Theme::Dark, "dark", "Light mode"},
        {"light", "Dark mode", LauncherSettings::Theme::Dark, "dark", "Light mode"},
        {"dark", "Light mode", LauncherSettings::Theme::Light, "light", "Dark mode"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        WindowHome home;
        home.write_catalog();
        // For "dark" this gives {"ownership_notice_acknowledged": true, "theme": "dark"}.
        home.write_settings(std::string(R"({"ownership_notice_acknowledged": true, "theme": ")") + c.stored + "\"}");
        auto window = home.window();
        window->start();
        auto *toggle = named<QToolButton>(*window, "themeToggle");
        EXPECT_EQ(QLatin1String(c.toggle_before), toggle->text());

        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(c.after, window->settings().theme);
        // Theme::is_dark() is asked of the theme itself, not of this window's settings, so the new
        // scheme must have been applied as well as stored.
        EXPECT_EQ(c.after == LauncherSettings::Theme::Dark, Theme::is_dark());
        // The label names the scheme the next click would bring, so it changes with every toggle.
        EXPECT_EQ(QLatin1String(c.toggle_after), toggle->text());
        EXPECT_EQ(toggle->text(), toggle->accessibleName());
        EXPECT_EQ(c.saved, saved_settings(home).find("theme")->as_string());
        // An empty banner means the save raised no complaint.
        EXPECT_EQ(QString(), window->banner());
    }
}

TEST(LauncherWindow, AFailedSettingsSaveShowsInTheBannerAndKeepsTheChange) {
    WindowHome home;
    home.write_catalog();
    home.write_settings(kAcknowledged);
    auto window = home.window();
    window->start();
    // The settings file's folder replaced by a file once the window is up.
    const fs::path config_folder = home.settings_file().parent_path();
    // Done after start(), so the settings were read normally and the first save to fail is the
    // toggle's.
    fs::remove_all(config_folder);
    kesh::test::write_file(config_folder, "");

    named<QToolButton>(*window, "themeToggle")->click();
    EXPECT_EQ(LauncherSettings::Theme::Dark, window->settings().theme);
    EXPECT_TRUE(window->banner().startsWith(QStringLiteral("Your settings could not be saved: ")))
        << window->banner().toStdString();

    // A later save that works leaves the banner as it is.
    fs::remove(config_folder);
    // The stored theme was the default, and the failed save still left dark in memory. This click
    // therefore leads to light, and the file says "light".
    named<QToolButton>(*window, "themeToggle")->click();
    EXPECT_EQ("light", saved_settings(home).find("theme")->as_string());
    EXPECT_TRUE(window->banner().startsWith(QStringLiteral("Your settings could not be saved: ")));
}

TEST(LauncherWindow, AfterTheNoticeStartUpChecksForUpdatesAtMostOnceAndClearsOldStaging) {
    // The first row says nothing about update checks, and one is made, so they are on by default.
    const struct {
        const char *settings;
        int checks;
    } cases[] = {
        {kAcknowledged, 1},
        {R"({"ownership_notice_acknowledged": true, "check_updates_on_startup": false})", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        WindowHome home;
        home.write_catalog();
        home.write_settings(c.settings);
        const fs::path staging = home.paths().default_games_root() / ".staging";
        // Files as an interrupted installation could leave them. Start-up has to remove the
        // staging folder with everything in it.
        kesh::test::write_file(staging / "1234" / "data" / "SYSTEM.CNF", "BOOT");
        auto window = home.window();
        const int checks = update_checks(*window, [&] {
            // The second start() must not check again: the first row still expects 1.
            window->start();
            window->start();
        });
        EXPECT_EQ(c.checks, checks);
        EXPECT_EQ(Page::Welcome, window->page());
        EXPECT_FALSE(fs::exists(staging));
        // The clean-up stops at ".staging"; the games folder around it stays.
        EXPECT_TRUE(fs::exists(home.paths().default_games_root()));
    }
}

TEST(LauncherWindow, AJobsStagesNameTheirLineAndTheOthersKeepTheFlowsOwn) {
    WindowHome home;
    home.write_catalog();
    auto window = home.window();
    window->start();
    // No job runs in this test. The task's signal is emitted by hand, and the window passes it on
    // to the progress page as it would for a real job.
    auto *task = window->findChild<kesh::launcher::BackgroundTask *>();
    auto *progress = window->findChild<kesh::launcher::ProgressPage *>();
    auto *bar = progress->findChild<QProgressBar *>();
    // The bar counts in thousandths: 1 of 4 gives 250 and 9 of 10 gives 900. Stages 0 to 2 have
    // lines of their own; 3, 4 and 9 leave the line given to begin().
    const struct {
        int stage;
        quint64 done, total;
        const char *line;
        int bar;
    } cases[] = {
        {0, 1, 4, "Checking disc image...", 250},
        {1, 5, 10, "Extracting game files...", 500},
        {2, 9, 10, "Verifying files...", 900},
        {3, 3, 10, "The flow's own line", 300},
        {4, 7, 10, "The flow's own line", 700},
        {9, 1, 10, "The flow's own line", 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stage);
        // Begun anew for each case. Otherwise "Verifying files..." from stage 2 would still stand
        // when stage 3 arrives, and the flow's own line could not show.
        progress->begin(QStringLiteral("The flow's own line"), QStringLiteral("disc.cue"));
        emit task->progressed(c.stage, c.done, c.total);
        EXPECT_EQ(QLatin1String(c.line), progress->stage());
        EXPECT_EQ(c.bar, bar->value());
    }
}

TEST(LauncherWindow, TheHelpMenuOpensTheLogsFolderAndShowsTheNoticeAndTheAboutBox) {
    WindowHome home;
    home.write_catalog();
    home.write_settings(kAcknowledged);
    // The version contains a tag, so the About box at the end can show whether the text is escaped
    // before it is set as rich text.
    auto window = home.window(QStringLiteral("1.7.0<b>"));
    window->start();
    QToolButton *help = nullptr;
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->text() == QLatin1String("Help")) {
            help = button;
        }
    }
    ASSERT_NE(nullptr, help);
    ASSERT_NE(nullptr, help->menu());
    // Separators are written as "-", so that the comparison covers the order and the grouping as
    // well as the texts.
    QStringList entries;
    for (const QAction *action : help->menu()->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(QStringList({"Ownership notice", "What's new", "Check for updates", "Open logs folder", "Report a bug",
                           "-", "About"}),
              entries);
    // Finds an action by its text. If there is none, the failure is recorded and the first action
    // returned, so the caller still has something to trigger.
    const auto entry = [&](const char *text) {
        for (QAction *action : help->menu()->actions()) {
            if (action->text() == QLatin1String(text)) {
                return action;
            }
        }
        ADD_FAILURE() << text;
        return help->menu()->actions().front();
    };

    entry("Open logs folder")->trigger();
    // Nothing in this test made the folder, so it must exist by the time the menu entry has been
    // used.
    EXPECT_TRUE(fs::is_directory(home.paths().logs_directory()));
    const QString logs = kesh::launcher::AppPaths::to_text(home.paths().logs_directory());
    EXPECT_EQ(QStringList{logs}, home.fakes.desktop->folders);
    // A desktop with no program for folders: the folder's path, to copy.
    home.fakes.desktop->opens_folders = false;
    read_message_box([&] { entry("Open logs folder")->trigger(); },
                     [&](QMessageBox &box) {
                         EXPECT_EQ(QString(kesh::launcher::ui_text::open_folder_failed_title), box.windowTitle());
                         EXPECT_EQ(QString(kesh::launcher::ui_text::open_folder_failed_body).arg(logs), box.text());
                         // The path is of use only if it can be copied, so the text must be
                         // selectable with the mouse.
                         EXPECT_TRUE(box.textInteractionFlags() & Qt::TextSelectableByMouse);
                     });
    home.fakes.desktop->opens_folders = true;

    // Taken before the notice is opened from the menu. Reading it again must change no setting,
    // unlike answering it on the first run.
    const LauncherSettings before = window->settings();
    read_message_box([&] { entry("Ownership notice")->trigger(); },
                     [](QMessageBox &box) {
                         EXPECT_EQ(QMessageBox::NoIcon, box.icon());
                         EXPECT_EQ(QStringLiteral("Own the game before you play"), box.windowTitle());
                         EXPECT_EQ(Qt::RichText, box.textFormat());
                         EXPECT_EQ(QString(kesh::launcher::ui_text::notice_body), box.text());
                         // A single button: here the notice is read and closed, with no choice
                         // between accepting and quitting.
                         EXPECT_EQ(1, box.buttons().size());
                     });
    EXPECT_EQ(before, window->settings());

    read_message_box([&] { entry("About")->trigger(); },
                     [](QMessageBox &box) {
                         EXPECT_EQ(QStringLiteral("About"), box.windowTitle());
                         // The tag must come out as "&lt;b&gt;", shown as typed, while the line
                         // break after it is real markup.
                         EXPECT_TRUE(box.text().contains(QStringLiteral("Version 1.7.0&lt;b&gt;<br>")))
                             << box.text().toStdString();
                     });
}

TEST(LauncherWindow, WhileTheGameRunsACloseOnlyHidesTheWindow) {
    WindowHome home;
    home.write_catalog();
    home.write_settings(kAcknowledged);
    auto window = home.window();
    window->start();

    // The window learns of the game through the processes provider, so changing this flag starts
    // or ends the game as far as it can tell.
    home.fakes.processes->child_running = true;
    EXPECT_TRUE(window->game_running());
    // close() returns false because the close is refused, yet the window disappears. The launcher
    // therefore lives on and can be shown again on the same page.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Page::Welcome, window->page());

    // Shown again first, so that the last check sees the window go because of the second close,
    // which is accepted now that no game runs.
    window->show();
    home.fakes.processes->child_running = false;
    EXPECT_FALSE(window->game_running());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST(LauncherWindow, TheNoticesQuitButtonClosesTheWindow) {
    WindowHome home;
    home.write_catalog();
    auto window = home.window();
    window->start();
    named<QPushButton>(*window, "noticeQuitButton")->click();
    EXPECT_FALSE(window->isVisible());
    // Quitting leaves no answer behind, so the next start shows the notice again.
    EXPECT_FALSE(fs::exists(home.settings_file()));
}
