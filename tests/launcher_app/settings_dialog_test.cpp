// The launcher settings dialog on its own (what it shows, that building it says nothing) and as the
// window runs it from the Ready page: each change saved at once, Dark shown while the dialog is open,
// and a new language rebuilding the window once after Close, unless a game runs.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "launcher/app/dialogs/settings_dialog.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/ready_scene.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/stub_game.h"

namespace {

namespace ui_text = kesh::launcher::ui_text;
using kesh::launcher::LauncherSettings;
using kesh::launcher::SettingsDialog;
using kesh::test::InstallScene;
using kesh::test::named;
using kesh::test::utf8;

QComboBox &language_box(SettingsDialog &dialog) { return *named<QComboBox>(dialog, "languageBox"); }

// The appearance box is found by exclusion, as the combo box that is not named "languageBox". This
// holds only while the dialog has no third combo box. A reference has to be returned even when the
// search fails, so the failure is recorded and the language box stands in.
QComboBox &theme_box(SettingsDialog &dialog) {
    for (QComboBox *box : dialog.findChildren<QComboBox *>()) {
        if (box->objectName() != QLatin1String("languageBox")) {
            return *box;
        }
    }
    ADD_FAILURE() << "no appearance box";
    return language_box(dialog);
}

// The same search by exclusion, for check boxes: another unnamed one in the dialog could be
// returned in place of the update check.
QCheckBox &updates_check(SettingsDialog &dialog) {
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        if (box->objectName() != QLatin1String("recordSessionsCheck")) {
            return *box;
        }
    }
    ADD_FAILURE() << "no update check box";
    return *named<QCheckBox>(dialog, "recordSessionsCheck");
}

// The dialog is built from explicit values, with no window or stored settings involved, and read
// back through its widgets.
TEST(SettingsDialog, ShowsTheGivenChoicesAndBuildingItEmitsNothing) {
    kesh::test::test_application();
    SettingsDialog dialog(LauncherSettings::Theme::Light, false, true);
    QSignalSpy language(&dialog, &SettingsDialog::language_changed);
    QSignalSpy theme(&dialog, &SettingsDialog::theme_changed);
    QSignalSpy updates(&dialog, &SettingsDialog::check_updates_changed);
    QSignalSpy recording(&dialog, &SettingsDialog::record_sessions_changed);

    EXPECT_EQ(utf8(ui_text::settings_title), utf8(dialog.windowTitle()));
    QComboBox &languages = language_box(dialog);
    // Row 0 is the system entry with empty data, so language i of the list sits in row i + 1: the
    // first language is in row 1. The count is asserted because the loop below reads rows by that
    // index.
    ASSERT_EQ(static_cast<int>(ui_text::languages().size()) + 1, languages.count());
    EXPECT_EQ(utf8(ui_text::language_system), utf8(languages.itemText(0)));
    EXPECT_EQ("", utf8(languages.itemData(0).toString()));
    for (std::size_t i = 0; i < ui_text::languages().size(); ++i) {
        EXPECT_EQ(ui_text::languages()[i].name, utf8(languages.itemText(static_cast<int>(i) + 1)));
        EXPECT_EQ(ui_text::languages()[i].code, utf8(languages.itemData(static_cast<int>(i) + 1).toString()));
    }
    // The item's data is the theme's number, 1 for Light. The window test further down picks Dark
    // by looking up 2.
    EXPECT_EQ(1, theme_box(dialog).currentData().toInt());
    EXPECT_EQ(3, theme_box(dialog).count());
    EXPECT_FALSE(updates_check(dialog).isChecked());
    EXPECT_TRUE(named<QCheckBox>(dialog, "recordSessionsCheck")->isChecked());

    // A code selects its row only when it matches exactly; any other code falls back to the system
    // entry. "DE" comes right after "zh_TW", so it also shows that an unknown code moves the
    // selection back and does not leave the last one standing.
    const struct {
        const char *code;
        const char *shown;  // the item's data
    } codes[] = {{"de", "de"}, {"zh_TW", "zh_TW"}, {"DE", ""}, {"xx", ""}, {"", ""}};
    for (const auto &c : codes) {
        SCOPED_TRACE(c.code);
        dialog.set_language(QString::fromLatin1(c.code));
        EXPECT_EQ(c.shown, utf8(languages.currentData().toString()));
    }
    // The calls to set_language above moved the selection several times, yet none of it may count
    // as a user's choice. Counts cannot be negative, so a sum of 0 means that each of the four is
    // 0.
    EXPECT_EQ(0, language.count() + theme.count() + updates.count() + recording.count());

    dialog.show();
    // Wrapped text needs more height the narrower the dialog is, so the needed height is asked for
    // at the width the dialog really got.
    EXPECT_GE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width())) << "the note shows whole";
}

// A window on its Ready page, with a way to run checks inside its modal settings dialog.
class SettingsScene {
public:
    SettingsScene() { kesh::test::start_ready(scene); }

    // Opens the dialog from the Ready page, runs `inside` while it is open, then closes it with Close.
    void in_settings(const std::function<void(SettingsDialog &)> &inside) {
        bool seen = false;
        // The click below returns only after the dialog has closed, so the work has to be queued
        // before it. The timer then fires in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no settings dialog is open";
                return;
            }
            seen = true;
            inside(*dialog);
            // Ends the dialog's event loop; without it the click that opened the dialog would not
            // return.
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        });
        scene.click("settingsButton");
        // If `inside` never ran, none of its expectations did either, and the test would pass
        // without having checked anything.
        EXPECT_TRUE(seen);
    }

    InstallScene scene;
};

// Settings are read back twice: inside the dialog, to show that a change does not wait for Close,
// and again afterwards, to show that closing does not undo it.
TEST(SettingsDialog, EveryChoiceIsSavedAtOnceAndDarkShowsWhileOpen) {
    SettingsScene settings;
    InstallScene &scene = settings.scene;
    QSignalSpy rebuilds(scene.window.get(), &kesh::launcher::LauncherWindow::rebuild_requested);
    // This button belongs to the window behind the dialog. Its text names the scheme it would
    // switch to, so "to light" means that Dark is showing.
    auto *toggle = named<QToolButton>(*scene.window, "themeToggle");
    settings.in_settings([&](SettingsDialog &dialog) {
        theme_box(dialog).setCurrentIndex(theme_box(dialog).findData(2));
        EXPECT_EQ(utf8(ui_text::toggle_to_light), utf8(toggle->text())) << "dark while the dialog is open";
        EXPECT_EQ(LauncherSettings::Theme::Dark, scene.saved().theme);

        updates_check(dialog).setChecked(true);
        EXPECT_TRUE(scene.saved().check_updates_on_startup);
        QCheckBox &recording = *named<QCheckBox>(dialog, "recordSessionsCheck");
        recording.setChecked(true);
        EXPECT_TRUE(scene.saved().record_sessions);
        recording.setChecked(false);
        EXPECT_FALSE(scene.saved().record_sessions) << "toggled twice ends where it started";
        // Left on, so that the check after Close expects a value other than the one the toggling
        // passed through last.
        recording.setChecked(true);
    });
    const LauncherSettings saved = scene.saved();
    EXPECT_EQ(LauncherSettings::Theme::Dark, saved.theme);
    EXPECT_TRUE(saved.check_updates_on_startup);
    EXPECT_TRUE(saved.record_sessions);
    EXPECT_EQ("", saved.language);
    EXPECT_EQ(0, rebuilds.count()) << "the language stayed";
}

// Each row starts a window with a stored language code, may choose another in the dialog, and
// compares the code saved and the number of rebuilds after closing.
TEST(SettingsDialog, ANewLanguageRebuildsTheWindowOnceAfterClose) {
    const struct {
        const char *name;
        const char *stored;   // in the settings the window starts from
        const char *chosen;   // null: no choice
        const char *saved;
        int rebuilds;
    } cases[] = {
        {"another language", "", "de", "de", 1},
        {"an unknown stored code stays until a choice", "xx", nullptr, "xx", 0},
        {"back to the system's language, which is in force", "", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // Set before the window starts, because the window takes its language from these settings.
        scene.settings.language = c.stored;
        kesh::test::start_ready(scene);
        QSignalSpy rebuilds(scene.window.get(), &kesh::launcher::LauncherWindow::rebuild_requested);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, not the test. `seen` then stays false,
            // and the assertion after the click stops the test.
            ASSERT_NE(nullptr, dialog);
            seen = true;
            // True for each row: an empty code is the system entry itself, and "xx" has no row of
            // its own.
            EXPECT_EQ(0, language_box(*dialog).currentIndex()) << "the system entry shows first";
            if (c.chosen != nullptr) {
                // Through another entry and back, so the choice is a change.
                language_box(*dialog).setCurrentIndex(language_box(*dialog).count() - 1);
                // For the empty code this finds row 0 again. The box has then changed twice but
                // ends on the language in force, so no rebuild is due; "de" ends on a different
                // one and causes exactly one.
                language_box(*dialog).setCurrentIndex(language_box(*dialog).findData(QString::fromLatin1(c.chosen)));
            }
            EXPECT_EQ(0, rebuilds.count()) << "nothing happens before Close";
            dialog->reject();
        });
        scene.click("settingsButton");
        ASSERT_TRUE(seen);
        EXPECT_EQ(c.saved, scene.saved().language);
        EXPECT_EQ(c.rebuilds, rebuilds.count());
        // The language is shared by the whole test program, so it goes back to the system's before
        // the next row or test.
        kesh::launcher::ui_text::set_language(QString());
    }
}

// The same kind of choice that rebuilds the window in the test above must here leave it alone,
// since a game is running; only the saved code changes.
TEST(SettingsDialog, ALanguageChosenWhileTheGameRunsIsOnlySaved) {
    InstallScene scene;
    // Points the launcher at the stub program for the length of this test, and is in place before
    // the window starts.
    const kesh::test::ScopedEnv program(kesh::launcher::AppPaths::executable_override,
                                        kesh::test::StubGame::program().c_str());
    kesh::test::start_ready(scene);
    scene.click("playButton");
    // The process is a fake, so its start is played by hand: first the state, then the signal, so
    // that whatever reacts to the signal already finds a running child.
    scene.home.fakes.processes->child_running = true;
    emit scene.home.fakes.processes->started();
    ASSERT_TRUE(scene.window->game_running());
    scene.window->show();  // the window hid itself, as it does while a game runs

    QSignalSpy rebuilds(scene.window.get(), &kesh::launcher::LauncherWindow::rebuild_requested);
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        language_box(*dialog).setCurrentIndex(language_box(*dialog).findData(QStringLiteral("fr")));
        dialog->reject();
    });
    scene.click("settingsButton");
    EXPECT_EQ("fr", scene.saved().language);
    EXPECT_EQ(0, rebuilds.count());
    // Ends the pretended game in the same order, state before signal, so that the scene is not
    // torn down with a game still running.
    scene.home.fakes.processes->child_running = false;
    emit scene.home.fakes.processes->finished(0, false);
}

}  // namespace
