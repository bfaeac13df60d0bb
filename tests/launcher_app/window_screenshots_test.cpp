// The main window at its initial size on each of its five pages, with the release notes over a page and
// with the problems a new user meets, and the game files, mods and settings dialogs over it, in the light
// and the dark scheme, written to the build folder's "screenshots" for a person to look at; every text
// and icon in them stands out from what is behind it. The pages and the dialogs are filled through their
// own operations with what a user would see there. The Help menu opens inside the window.

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "launcher/app/dialogs/game_files_dialog.h"
#include "launcher/app/dialogs/mods_dialog.h"
#include "launcher/app/dialogs/settings_dialog.h"
#include "launcher/app/pages/problem_page.h"
#include "launcher/app/pages/problem_text.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/pages/whats_new_panel.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/screenshot_files.h"
#include "tests/launcher_app/window_home.h"
#include "tests/support/mod_folder.h"

using kesh::launcher::LauncherWindow;
using kesh::test::WindowHome;
namespace ui_text = kesh::launcher::ui_text;

namespace {

// The result of identifying a disc image, filled in by hand so that no image is needed; the
// wording itself still comes from ProblemText, as it would for a user. The catalogue is passed in
// because the message for an unknown disc is made from it.
kesh::launcher::ProblemText::Message sample_problem(const kesh::launcher::ReleaseCatalog &catalog) {
    kesh::launcher::DiscImporter::Identification identification;
    identification.status = kesh::launcher::DiscImporter::Identification::Status::UnknownIdentity;
    identification.selected = "/home/player/Discs/Selvane (USA).bin";
    identification.layout = "single-track-raw-2352";
    identification.sha1 = "3f786850e387550fdab836ed7e6dc881de23001b";
    // 700 MiB, that is 700 * 1024 * 1024, the same total as on the progress page.
    identification.bytes = 734'003'200;
    return kesh::launcher::ProblemText::for_image(identification, catalog);
}

// Newest first, and between them a heading of each of two levels, a list, a code block and plain
// paragraphs. The first is the version that WindowHome gives the window by default, so the picture
// includes the marker for the current version.
QList<kesh::launcher::ReleaseHistory::Release> sample_releases() {
    const QUrl page(QStringLiteral("https://github.com/quillet/kesh-native/releases/tag/v1.7.0"));
    return {
        {QStringLiteral("1.7.0"),
         QStringLiteral("# Launcher\n- A page for every problem, with its details.\n- Light and dark schemes.\n\n"
                        "## Game\n- Memory cards read from both slots.\n\n```\nKESH_LAUNCHER_DATA=/opt/kesh\n```"),
         QDate(2026, 7, 4), page},
        {QStringLiteral("1.6.1"), QStringLiteral("Fixes a crash when the disc image was on a removed drive."),
         QDate(2026, 5, 20), page},
        {QStringLiteral("1.6.0"), QStringLiteral("# Saves\nImport saves from emulator memory cards."), QDate(2026, 4, 2),
         page},
    };
}

// Laid over the page by the window itself, which places the notes whenever the page stack is resized.
void open_notes(LauncherWindow &window, QStackedWidget &stack) {
    // open() has to come before show_releases(), since it puts the waiting text in place of any
    // notes.
    auto *panel = window.findChild<kesh::launcher::WhatsNewPanel *>();
    panel->open(QString(ui_text::whats_new_updated).arg(QStringLiteral("1.7.0")));
    panel->show_releases(sample_releases(), QStringLiteral("1.7.0"));
    // Opening the panel does not change the stack's size, so Qt would send no resize event and the
    // notes would not be placed. This one has equal old and new sizes and serves only to trigger
    // the placing; sendEvent() delivers it before returning, so a local event is enough.
    QResizeEvent resized(stack.size(), stack.size());
    QApplication::sendEvent(&stack, &resized);
}

// Past the notice, in English and the given scheme, over the synthetic catalogue.
std::unique_ptr<LauncherWindow> started_window(WindowHome &home, const char *scheme) {
    // The catalogue and the settings are written before the window is made, so that it finds them
    // from the start. The window uses the fakes in `home`, so callers declare `home` first and the
    // window is destroyed before it.
    home.write_catalog();
    // The raw string ends inside the opened value and the last piece closes it, giving "theme":
    // "dark" for dark. The scheme is inserted without escaping, so it must be a plain word.
    home.write_settings(std::string(R"({"ownership_notice_acknowledged": true, "language": "en", "theme": ")") +
                        scheme + "\"}");
    std::unique_ptr<LauncherWindow> window = home.window();
    // window() has only shown it; start() is a separate step that WindowHome leaves to the test.
    window->start();
    return window;
}

}  // namespace

// Each scheme gets one window whose pages are all filled first; the loop over the shots then only
// switches between them and takes the pictures.
TEST(WindowScreenshots, EveryPageAndTheReleaseNotesInBothSchemes) {
    for (const char *scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        WindowHome home;
        // Declared before the window so that messages logged while it is built count too in the
        // check at the end of the loop.
        const kesh::test::QtMessages messages;
        const std::unique_ptr<LauncherWindow> window = started_window(home, scheme);
        // Without this, a theme setting that was not applied would give two sets of the same
        // pictures under different names.
        ASSERT_EQ(std::string(scheme) == "dark", kesh::launcher::Theme::is_dark());
        auto *stack = window->findChild<QStackedWidget *>();
        // A catalogue of the test's own, read from the same file as the window's, because
        // sample_problem() needs one.
        kesh::launcher::ReleaseCatalog catalog;
        std::string error;
        ASSERT_TRUE(catalog.load(home.paths().catalog_file(), &error)) << error;

        auto *welcome = window->findChild<kesh::launcher::WelcomePage *>();
        welcome->set_image_path(QStringLiteral("/home/player/Discs/Selvane (USA).cue"));
        auto *progress = window->findChild<kesh::launcher::ProgressPage *>();
        progress->begin(ui_text::extracting, QStringLiteral("Selvane (USA).cue"));
        progress->set_edition(QString(ui_text::recognized_edition).arg(QStringLiteral("Selvane NTSC-U edition")));
        // 288 of 700 MiB, so the bar stands at about 41 percent, neither empty nor full.
        progress->set_progress(301'989'888, 734'003'200);
        auto *ready = window->findChild<kesh::launcher::ReadyPage *>();
        ready->set_edition(QStringLiteral("Selvane NTSC-U edition"));
        ready->set_remaster_status(ui_text::remaster_hint);
        ready->set_save_folder(QStringLiteral("/home/player/.local/share/kesh-native/cards"));
        const kesh::launcher::ProblemText::Message problem = sample_problem(catalog);
        window->findChild<kesh::launcher::ProblemPage *>()->show_problem(
            problem.title, problem.body, problem.details, ui_text::choose_another, ui_text::back);

        // The order matters, since nothing is undone between shots: the details stay open once
        // opened, so "problem" comes before "problem-details", and the notes stay over the page
        // stack, so "whats-new" is last.
        const struct {
            const char *name;
            LauncherWindow::Page page;
            bool notes;
            bool details;
        } shots[] = {
            {"notice", LauncherWindow::Page::Notice, false, false},
            {"welcome", LauncherWindow::Page::Welcome, false, false},
            {"progress", LauncherWindow::Page::Progress, false, false},
            {"ready", LauncherWindow::Page::Ready, false, false},
            {"problem", LauncherWindow::Page::Problem, false, false},
            {"problem-details", LauncherWindow::Page::Problem, false, true},
            {"whats-new", LauncherWindow::Page::Welcome, true, false},
        };
        for (const auto &shot : shots) {
            SCOPED_TRACE(shot.name);
            // The enumerator is used as the index in the stack, so the stack must hold its pages
            // in the order of LauncherWindow::Page. This goes past the window's own navigation.
            stack->setCurrentIndex(int(shot.page));
            if (shot.details) {
                // Takes the first tool button found in the problem page, so another one placed
                // before the details button would be switched instead.
                window->findChild<kesh::launcher::ProblemPage *>()->findChild<QToolButton *>()->setChecked(true);
            }
            if (shot.notes) {
                open_notes(*window, *stack);
            }
            // Layout and repainting wait in the event queue after a page change, so they are let
            // through before the picture is taken.
            QApplication::processEvents();
            const QImage image = kesh::test::shoot(*window, QStringLiteral("window-%1-%2").arg(shot.name, scheme));
            // The image is measured in device pixels and the window in logical ones: at a ratio of
            // 2 the image is twice as wide and high. The check also fails if some page has forced
            // the window to grow beyond its initial size.
            EXPECT_EQ(QSize(LauncherWindow::initial_width, LauncherWindow::initial_height) * image.devicePixelRatio(),
                      image.size());
        }
        EXPECT_TRUE(messages.list().isEmpty()) << messages.text();
    }
}

TEST(WindowScreenshots, TheGameFilesDialogInBothSchemes) {
    for (const char *scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        WindowHome home;
        const kesh::test::QtMessages messages;
        const std::unique_ptr<LauncherWindow> window = started_window(home, scheme);
        // One edition has a very long folder and the other an empty one, so both kinds of row are
        // in the picture. The dialog is a local with the window as its parent; declared after the
        // window, it is destroyed first, and the parent never tries to delete it.
        kesh::launcher::GameFilesDialog dialog(
            {{QStringLiteral("us"), QStringLiteral("Selvane NTSC-U edition"),
              QStringLiteral("/home/player/.local/share/kesh-native/games/us/3f786850e387550fdab836ed7e6dc881de23001b/"
                             "1734567890-0a3f9c/data")},
             {QStringLiteral("jp"), QStringLiteral("Selvane NTSC-J edition"), QString()}},
            QStringLiteral("us"), QStringLiteral("/home/player/.local/share/kesh-native/games"), false, window.get());
        dialog.set_remaster(true, QString(ui_text::remaster_found)
                                      .arg(QStringLiteral("/home/player/.local/share/Steam/steamapps/common/Selvane")));
        dialog.show();
        QApplication::processEvents();
        EXPECT_GE(dialog.width(), kesh::launcher::GameFilesDialog::minimum_width);
        // Wrapped text needs more height the narrower the dialog is, so the need is asked for at
        // the width it really has, not taken from a size hint.
        EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width())) << "nothing is cut off";
        kesh::test::shoot(dialog, QStringLiteral("game-files-%1").arg(scheme));
        EXPECT_TRUE(messages.list().isEmpty()) << messages.text();
    }
}

// A list a user might have: a mod with everything to say selected, one that sets a switch the first
// also sets, one that cannot run, one the game refuses, one off in the game's menu and an example mod.
TEST(WindowScreenshots, TheModsDialogInBothSchemes) {
    using kesh::launcher::Json;
    using kesh::test::ModFolder;
    for (const char *scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        WindowHome home;
        // The user's mods and the bundled ones lie in separate folders, and ModLibrary below is
        // given both.
        const std::filesystem::path mods = home.paths().mods_directory();
        ModFolder("mira.faster-days")
            .set("name", Json("Faster Days"))
            .set("version", Json("1.4.2"))
            .set("author", Json("Mira"))
            .set("description", Json("Days on the world map pass twice as fast, and movies you have seen are skipped."))
            .set("in_game_toggle", Json(true))
            .set("seed", Json(true))
            .switches({"skip_movies"})
            .script("main.lua")
            .write(mods);
        ModFolder("tomas.no-movies")
            .set("name", Json("No Movies"))
            .switches({"skip_movies"})
            .write(mods);
        // No folder for kai.core is written, so this requirement cannot be met.
        ModFolder("kai.hard-mode")
            .set("name", Json("Hard Mode"))
            .set("requires", Json(Json::Object{{"kai.core", Json(">=2.0.0")}}))
            .write(mods);
        // Only the api number is set, so this mod has no display name beyond what its folder
        // gives.
        ModFolder("old.thing").set("api", Json(9)).write(mods);
        ModFolder("lena.quiet-town").set("name", Json("Quiet Town")).write(mods);
        ModFolder("example.hello").set("name", Json("Hello, mods")).write(home.paths().bundled_mods_directory());
        // The plain lines give the order of four mods. lena.quiet-town is named twice, once in the
        // order and once as off, so it keeps its place while switched off; old.thing and
        // example.hello are not named at all.
        kesh::test::write_file(mods / "mods.ini",
                               "mira.faster-days\ntomas.no-movies\nkai.hard-mode\nlena.quiet-town\n"
                               "off=lena.quiet-town\nseed=1234567\n");
        const kesh::test::QtMessages messages;
        const std::unique_ptr<LauncherWindow> window = started_window(home, scheme);
        ASSERT_EQ(std::string(scheme) == "dark", kesh::launcher::Theme::is_dark());

        // The chooser and the desktop are the fakes of `home`, the same ones the window has, so
        // nothing outside the test is opened.
        kesh::launcher::ModsDialog dialog(
            kesh::launcher::ModLibrary(mods, home.paths().bundled_mods_directory(), "SLPS-03382"), *home.fakes.dialogs,
            *home.fakes.desktop, window.get());
        dialog.show();
        QApplication::processEvents();
        EXPECT_GE(dialog.width(), kesh::launcher::ModsDialog::minimum_width);
        EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width())) << "nothing is cut off";
        kesh::test::shoot(dialog, QStringLiteral("mods-dialog-%1").arg(scheme));
        EXPECT_TRUE(messages.list().isEmpty()) << messages.text();
    }
}

// One box on and one off, and the Close button, which a dialog's button box may give an icon.
TEST(WindowScreenshots, TheSettingsDialogInBothSchemes) {
    for (const char *scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        WindowHome home;
        const kesh::test::QtMessages messages;
        const std::unique_ptr<LauncherWindow> window = started_window(home, scheme);
        // System is the entry the dialog is given to show; the scheme in the picture comes from
        // the settings file the window started with.
        kesh::launcher::SettingsDialog dialog(kesh::launcher::LauncherSettings::Theme::System, true, false, window.get());
        dialog.show();
        QApplication::processEvents();
        kesh::test::shoot(dialog, QStringLiteral("settings-%1").arg(scheme));
        EXPECT_TRUE(messages.list().isEmpty()) << messages.text();
    }
}

// The Help button stands at the window's right edge; its menu opens leftwards from there, inside the window.
TEST(WindowScreenshots, TheHelpMenuOpensInsideTheWindow) {
    WindowHome home;
    const std::unique_ptr<LauncherWindow> window = started_window(home, "light");
    // At the screen's left edge there is the most room to the right. Qt shifts a menu that would
    // cross the edge of the screen, which could hide that it opened past the window.
    window->move(0, 0);
    QApplication::processEvents();
    QToolButton *help = nullptr;
    // The window has other tool buttons, such as the one for a problem's details, so Help is
    // recognised by its menu. If a second button had a menu, the last one found would be taken.
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->menu() != nullptr) {
            help = button;
        }
    }
    ASSERT_NE(nullptr, help);
    QRect opened;
    // Has to be set before showMenu(), which returns only when the menu has closed. The timer
    // fires in the menu's own event loop, notes where it opened and closes it; without the close
    // the test would hang here.
    QTimer::singleShot(0, help->menu(), [&] {
        opened = help->menu()->geometry();
        help->menu()->close();
    });
    help->showMenu();
    // An open menu is a window of its own with its geometry in screen coordinates, so the window's
    // corner is mapped to the screen as well.
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    // Still empty if the timer never ran or the menu had no size; the comparisons below would then
    // mean nothing.
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_LE(opened.right(), inside.right()) << "the menu ends at " << opened.right() << ", the window at "
                                              << inside.right();
    // QRect::right() is the last column inside, while the button's width maps to the first column
    // beyond it. A button over columns 800 to 899 maps to 900, and a menu ending at 899 matches
    // with the 1 added.
    EXPECT_EQ(help->mapToGlobal(QPoint(help->width(), 0)).x(), opened.right() + 1) << "under the button's right edge";
}

// The pages a new user meets when the game cannot start, when no browser opens for a bug report and when
// the asked-for check finds changed files, with the details open where the page opens them.
TEST(WindowScreenshots, TheProblemsOfANewUserInBothSchemes) {
    // The paths here and below are only text for the pages; none of the files is made.
    const QString log = QStringLiteral("/home/player/.local/share/kesh-native/logs/game-20260704-101500.log");
    const QString zip = QStringLiteral("/home/player/.local/share/kesh-native/bug-reports/kesh-native-bug-20260704-"
                                       "101502.zip");
    // The texts are put together as the launcher's own sentences with sample values. Only
    // "files-changed" opens its details, and it comes last, so they cannot carry over into another
    // shot of the same window.
    const struct {
        const char *name;
        QString title, body, details, primary, secondary;
        bool open;
    } shots[] = {
        {"game-stopped-starting", ui_text::game_start_failed_title,
         QString(ui_text::game_start_failed_body)
             .arg(QStringLiteral("Failed to initialize PSRT host audio output."), QString(ui_text::game_needs_sound), log),
         QStringLiteral("[kesh-native] Failed to initialize PSRT host audio output."), ui_text::open_logs,
         ui_text::back, false},
        {"no-browser", ui_text::bug_report_saved_title,
         QString(ui_text::bug_report_saved_body).arg(zip) + QString(ui_text::bug_report_no_browser),
         QStringLiteral("Issue page: https://github.com/quillet/kesh-native/issues/new?template=bug_report.yml&"
                        "version=1.7.0&os=Debian%20GNU/Linux%2013%20(trixie)&gpu=unknown\nZip: ") +
             zip,
         ui_text::back, ui_text::show_report, false},
        {"files-changed", ui_text::folder_changed_title,
         QString(ui_text::folder_changed_body).arg(QStringLiteral("/home/player/Games/Selvane")),
         QStringLiteral("Folder: /home/player/Games/Selvane\nMissing (1):\n  BIN/FIELD.BIN\nDifferent contents or "
                        "size (1):\n  README.TXT\n"),
         ui_text::retry, ui_text::choose_another, true},
    };
    for (const char *scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        WindowHome home;
        const kesh::test::QtMessages messages;
        const std::unique_ptr<LauncherWindow> window = started_window(home, scheme);
        auto *page = window->findChild<kesh::launcher::ProblemPage *>();
        // The page is brought to the front once and then refilled for each shot.
        window->findChild<QStackedWidget *>()->setCurrentWidget(page);
        for (const auto &shot : shots) {
            SCOPED_TRACE(shot.name);
            page->show_problem(shot.title, shot.body, shot.details, shot.primary, shot.secondary);
            if (shot.open) {
                // After show_problem(), so that the details opened are this shot's.
                page->open_details();
            }
            QApplication::processEvents();
            kesh::test::shoot(*window, QStringLiteral("window-%1-%2").arg(shot.name, scheme));
            const auto *body = window->findChild<QLabel *>(QStringLiteral("problemBody"));
            // The height the wrapped text needs at the label's present width; a lower label would
            // lose its last lines. It holds only after the events above have laid the new text
            // out.
            EXPECT_GE(body->height(), body->heightForWidth(body->width())) << "nothing is cut off";
        }
        EXPECT_TRUE(messages.list().isEmpty()) << messages.text();
    }
}
