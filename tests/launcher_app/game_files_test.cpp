// The game files dialog, on its own and as the window runs it over synthetic editions: its rows and what
// each enables, what a running game locks, the follow-ups after it closes and their order, opening an
// edition's files and changing the games folder, and the remastered edition found in a Steam library,
// chosen by hand, not found, or turned off; and what the check the user asks for found.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

#include "launcher/app/dialogs/game_files_dialog.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/install_scene.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/steam_library.h"

using kesh::launcher::AppPaths;
using kesh::launcher::GameFilesDialog;
using kesh::launcher::GameFilesEdition;
using kesh::test::InstallScene;
using kesh::test::Listing;
using kesh::test::named;
using kesh::test::shelf;
using Page = InstallScene::Page;
namespace fs = std::filesystem;

namespace {

// Both the answers given to the fake folder picker and the expected label texts go through this
// one conversion, so a path put in and the path read back from the dialog are compared in the same
// form.
QString text(const fs::path &path) { return AppPaths::to_text(path); }

// Matches the whole label and returns the first button that has it. Several rows carry a "Show
// files" button, so a label that repeats gives the one found first. A miss is recorded as a test
// failure naming the label, and null is returned.
QPushButton *button(const QWidget &dialog, const char *label) {
    for (QPushButton *found : dialog.findChildren<QPushButton *>()) {
        if (found->text() == QLatin1String(label)) {
            return found;
        }
    }
    ADD_FAILURE() << "no button " << label;
    return nullptr;
}

template <typename W>
W *edition_widget(const QWidget &dialog, const QString &name) {
    // The Latin-1 copy is a temporary that lives until the end of this full expression, so the
    // pointer into it is valid for the lookup but must not be kept in a variable.
    return named<W>(dialog, name.toLatin1().constData());
}

// How one edition's row stands.
struct RowState {
    // The case tables fill these fields by position, so their order matters: {false, false, true,
    // false, ...} is a row that is not chosen, has a disabled radio button, can be set up and has
    // no files to show.
    bool checked, radio_enabled, set_up_enabled, show_files_enabled;
    QString status, set_up_label;
};

// Collects a row's state from widgets found by the edition's id. It reads through every widget it
// looks up, so call it only for an edition that has a row in the dialog.
RowState row_state(const QWidget &dialog, const QString &id) {
    const auto *radio = edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(id));
    const auto *set_up = edition_widget<QPushButton>(dialog, GameFilesDialog::set_up_name(id));
    // The show-files button follows its set-up button in the same row.
    const QList<QPushButton *> shows = dialog.findChildren<QPushButton *>();
    // The cast only lets the pointer be searched for in a list of non-const buttons; nothing is
    // changed through it. Taking the next index relies on the order of the dialog's buttons, so a
    // button added between these two in a row would be read in place of "Show files".
    const QPushButton *show_files = shows.at(shows.indexOf(const_cast<QPushButton *>(set_up)) + 1);
    return {radio->isChecked(),
            radio->isEnabled(),
            set_up->isEnabled(),
            show_files->isEnabled(),
            edition_widget<QLabel>(dialog, GameFilesDialog::status_name(id))->text(),
            set_up->text()};
}

// Compares field by field with non-fatal checks, so one run reports every field that differs. The
// caller's SCOPED_TRACE tells which case it was.
void expect_row(const RowState &expected, const RowState &seen) {
    EXPECT_EQ(expected.checked, seen.checked);
    EXPECT_EQ(expected.radio_enabled, seen.radio_enabled);
    EXPECT_EQ(expected.set_up_enabled, seen.set_up_enabled);
    EXPECT_EQ(expected.show_files_enabled, seen.show_files_enabled);
    EXPECT_EQ(expected.status, seen.status);
    EXPECT_EQ(expected.set_up_label, seen.set_up_label);
}

// A Steam library, named by the client's list under the scene's Steam root, that holds the remaster.
fs::path steam_remaster(const InstallScene &scene) {
    // The client's list under the Steam root is what leads to this library, so the list and the
    // folder tree have to name the same path. Both callers build it before they start the window.
    const fs::path library = scene.home.root() / "SteamLibrary";
    kesh::test::write_steam_library_folders(scene.home.steam_root(), {library.string()});
    const fs::path game = library / "steamapps" / "common" / "Selvane";
    // Empty folders are enough: the tests expect "Found in" for this tree although no art, music
    // or text file is written. The game folder is returned, not windata, because that is the path
    // the dialog's line names.
    fs::create_directories(game / "windata" / "hdmap");
    return game;
}

QString where(const GameFilesDialog &dialog) { return named<QLabel>(dialog, "remasterWhere")->text(); }

}  // namespace

// Builds the dialog directly, without a window, so the rows depend only on the constructor's four
// arguments: the editions, the active id, the games folder and whether a game runs.
TEST(GameFilesDialog, EachRowShowsWhatItsEditionHasAndAllowsWhatItCan) {
    kesh::test::test_application();
    // The expected texts below are written in English, so the language is fixed before a dialog
    // creates its labels.
    kesh::launcher::ui_text::set_language(QStringLiteral("en"));
    // The third field is the folder of the edition's files. The first edition has none and so
    // counts as not set up; the second has one, which its status line repeats after "Files: ".
    const std::vector<GameFilesEdition> editions = {
        {QStringLiteral("us"), QStringLiteral("Selvane NTSC-U edition"), QString()},
        {QStringLiteral("jp"), QStringLiteral("Selvane NTSC-J edition"), QStringLiteral("/games/jp/data")},
    };
    const QString none = QStringLiteral("Not set up yet.");
    const QString files = QStringLiteral("Files: /games/jp/data");
    const struct {
        const char *name;
        std::vector<GameFilesEdition> editions;
        const char *active;
        bool playing;
        RowState us, jp;
        // In these cases the check button follows whether an edition is chosen, not whether a game
        // runs: it stays enabled in the third case, where setting up is disabled.
        bool verify;
    } cases[] = {
        {"nothing set up", {{editions[0].id, editions[0].name, {}}, {editions[1].id, editions[1].name, {}}}, "", false,
         {false, false, true, false, none, "Set up..."}, {false, false, true, false, none, "Set up..."}, false},
        {"one set up and chosen", editions, "jp", false, {false, false, true, false, none, "Set up..."},
         {true, true, true, true, files, "Set up again..."}, true},
        {"while a game runs", editions, "jp", true, {false, false, false, false, none, "Set up..."},
         {true, false, false, true, files, "Set up again..."}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GameFilesDialog dialog(c.editions, QLatin1String(c.active), QStringLiteral("/games"), c.playing);
        EXPECT_EQ(QStringLiteral("Game files"), dialog.windowTitle());
        EXPECT_EQ(QStringLiteral("Play the Selvane NTSC-U edition"),
                  edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(QStringLiteral("us")))->text());
        expect_row(c.us, row_state(dialog, QStringLiteral("us")));
        expect_row(c.jp, row_state(dialog, QStringLiteral("jp")));
        EXPECT_EQ(c.verify, named<QPushButton>(dialog, "verifySelectedButton")->isEnabled());
        // The games folder and the remaster stay open to change whatever runs.
        for (const char *label : {"Change folder...", "Choose folder...", "Look in Steam"}) {
            EXPECT_TRUE(button(dialog, label)->isEnabled()) << label;
        }
        EXPECT_TRUE(named<QCheckBox>(dialog, "useRemasterCheck")->isEnabled());
        EXPECT_EQ(QStringLiteral("Folder: /games"), named<QLabel>(dialog, "gamesRoot")->text());
    }
}

TEST(GameFilesDialog, OnlyAnotherEditionsRadioAndOnlyTheUsersTickSpeak) {
    kesh::test::test_application();
    GameFilesDialog dialog({{QStringLiteral("us"), QStringLiteral("U"), QStringLiteral("/u")},
                            {QStringLiteral("jp"), QStringLiteral("J"), QStringLiteral("/j")}},
                           QStringLiteral("jp"), QStringLiteral("/games"), false);
    // The spies have to exist before the first click, since they record only what is emitted after
    // they are connected.
    QSignalSpy chosen(&dialog, &GameFilesDialog::version_chosen);
    QSignalSpy ticked(&dialog, &GameFilesDialog::use_remaster_changed);
    // The NTSC-J edition is already the active one, so clicking its radio button changes nothing
    // and must not be reported as a choice.
    edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(QStringLiteral("jp")))->click();
    EXPECT_EQ(0, chosen.count());
    // Two clicks, one signal: the first moves the choice from jp to us, the second finds us
    // already chosen.
    edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(QStringLiteral("us")))->click();
    edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(QStringLiteral("us")))->click();
    ASSERT_EQ(1, chosen.count());
    EXPECT_EQ(QStringLiteral("us"), chosen.at(0).at(0).toString());

    // Setting the box from code must stay silent. If it emitted the signal, showing the stored
    // state would look like a choice made by the user.
    dialog.set_remaster(true, QStringLiteral("Found in /steam"));
    EXPECT_TRUE(named<QCheckBox>(dialog, "useRemasterCheck")->isChecked());
    EXPECT_EQ(QStringLiteral("Found in /steam"), where(dialog));
    EXPECT_EQ(0, ticked.count());
    // The box was ticked by set_remaster above, so this click clears it and the signal carries
    // false.
    named<QCheckBox>(dialog, "useRemasterCheck")->click();
    ASSERT_EQ(1, ticked.count());
    EXPECT_FALSE(ticked.at(0).at(0).toBool());
}

TEST(GameFilesFlow, TheWindowListsOnlyTheEditionsThisBuildCanPlay) {
    const struct {
        const char *name;
        Listing listing;
        bool jp_row;
    } cases[] = {
        {"both playable", Listing::Both, true},
        {"no game program for one", Listing::JpWithoutRuntime, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene(c.listing);
        // Only the NTSC-U edition is set up, so where the NTSC-J edition has a row, that row is
        // expected to say "Not set up yet." with its radio button disabled.
        scene.settings.installations["us"] = kesh::test::external_installation(shelf().us);
        scene.settings.active_installation = scene.settings.installations["us"];
        scene.start();
        // Starting leads to work that is still under way; it has to end before the Ready page can
        // be expected.
        scene.finish();
        ASSERT_EQ(Page::Ready, scene.page());
        scene.in_game_files([&](GameFilesDialog &dialog) {
            // An edition that cannot be played has no row at all, rather than a disabled one, so
            // the lookup itself must give null.
            EXPECT_EQ(c.jp_row, dialog.findChild<QRadioButton *>(GameFilesDialog::radio_name(QStringLiteral("jp"))) != nullptr);
            expect_row({true, true, true, true, QStringLiteral("Files: ") + text(shelf().us.tree), "Set up again..."},
                       row_state(dialog, QStringLiteral("us")));
            // row_state reads through the widgets it finds, so the NTSC-J row is compared only
            // where it exists.
            if (c.jp_row) {
                expect_row({false, false, true, false, QStringLiteral("Not set up yet."), "Set up..."},
                           row_state(dialog, QStringLiteral("jp")));
            }
        });
    }
}

TEST(GameFilesFlow, WhileAGameRunsTheEditionCannotChangeButItsFilesCanBeShown) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "a game runs" : "no game runs");
        InstallScene scene;
        // Both editions have files and jp is active, so with no game running every radio and
        // set-up button is enabled, and a disabled one can only come from the running game.
        scene.set_up_both(shelf().jp);
        scene.start();
        scene.finish();
        // Set after the startup work and before the dialog opens, because the dialog is told at
        // construction whether a game runs.
        scene.home.fakes.processes->child_running = running;
        const fs::path moved = scene.home.root() / "moved";
        // Queued ahead of time: the "Change folder..." click further down takes this answer as the
        // folder the user picked.
        scene.home.fakes.dialogs->answers << text(moved);
        scene.in_game_files([&](GameFilesDialog &dialog) {
            for (const QString &id : {QStringLiteral("jp"), QStringLiteral("us")}) {
                EXPECT_EQ(!running, edition_widget<QRadioButton>(dialog, GameFilesDialog::radio_name(id))->isEnabled());
                EXPECT_EQ(!running, edition_widget<QPushButton>(dialog, GameFilesDialog::set_up_name(id))->isEnabled());
            }
            EXPECT_TRUE(named<QPushButton>(dialog, "verifySelectedButton")->isEnabled());
            // With the radio buttons disabled a click could not ask for a switch, so the signal is
            // emitted by hand to test the window's own refusal. The saved edition must still be
            // jp.
            if (running) {
                // Even asked, the window does not switch the edition under a running game.
                emit dialog.version_chosen(QStringLiteral("us"));
                EXPECT_EQ("jp", scene.saved().active_installation->release_id);
            }
            button(dialog, "Show files")->click();  // the first row's: the NTSC-J edition
            EXPECT_EQ(QStringList{text(shelf().jp.tree)}, scene.home.fakes.desktop->folders);
            button(dialog, "Change folder...")->click();
            EXPECT_EQ(QStringLiteral("Folder: ") + text(moved), named<QLabel>(dialog, "gamesRoot")->text());
        });
        // The new folder is saved in both runs, with or without a game, and changing it starts no
        // follow-up work, so the page is still Ready.
        EXPECT_EQ(moved, scene.saved().games_root);
        EXPECT_EQ(Page::Ready, scene.page());
    }
}

// The page right after closing shows which request won. A switch alone shows "Checking your game
// files...", but a switch followed by verify shows "Checking all game files...", and a switch
// followed by set up goes to the Welcome page instead of a check.
TEST(GameFilesFlow, AfterCloseSetUpComesFirstThenVerifyThenASwitch) {
    const struct {
        const char *name;
        bool pick_us;              // click the NTSC-U edition's radio button first
        const char *then;          // then this button, or null to close
        Page page;                 // right after the dialog closed
        const char *line;          // the welcome body or progress line shown then
        const char *active_after;  // the saved active edition
    } cases[] = {
        {"the chosen edition again", false, nullptr, Page::Ready, nullptr, "jp"},
        {"another edition", true, nullptr, Page::Progress, "Checking your game files...", "us"},
        {"verify", false, "verifySelectedButton", Page::Progress, "Checking all game files...", "jp"},
        {"another edition, then verify", true, "verifySelectedButton", Page::Progress, "Checking all game files...",
         "us"},
        {"another edition, then set up", true, "setUpButton_jp", Page::Welcome,
         "Choose the disc image or extracted folder of the Selvane NTSC-J edition.", "us"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        scene.set_up_both(shelf().jp);
        scene.start();
        scene.finish();
        ASSERT_EQ(Page::Ready, scene.page());
        scene.in_game_files([&](GameFilesDialog &dialog) {
            // With pick_us false this clicks the edition that is already active. That is no
            // switch, so closing then leaves the Ready page without a check.
            const QString clicked = GameFilesDialog::radio_name(c.pick_us ? QStringLiteral("us") : QStringLiteral("jp"));
            edition_widget<QRadioButton>(dialog, clicked)->click();
            // A switch is saved while the dialog is still open.
            EXPECT_EQ(c.pick_us ? "us" : "jp", scene.saved().active_installation->release_id);
            if (c.then != nullptr) {
                named<QPushButton>(dialog, c.then)->click();
            }
        });
        // Read before finish(), which lets the check run to its end and takes the progress line
        // away with it.
        EXPECT_EQ(c.page, scene.page());
        if (c.page == Page::Progress) {
            EXPECT_EQ(QLatin1String(c.line), scene.stage());
        } else if (c.page == Page::Welcome) {
            EXPECT_EQ(QLatin1String(c.line), named<QLabel>(*scene.window, "welcomeBody")->text());
        }
        scene.finish();
        // A check ends on Ready, while the Welcome page waits for the user to choose an image or
        // folder and so stays.
        EXPECT_EQ(c.page == Page::Welcome ? Page::Welcome : Page::Ready, scene.page());
        // Asking to set up jp after picking us does not undo the switch: the Welcome page is about
        // jp while us remains the saved active edition.
        EXPECT_EQ(c.active_after, scene.saved().active_installation->release_id);
    }
}

// The dialog's line says where the remaster is and the ready page's line says whether it is in
// use, so the two can differ: when turned off, the dialog still says "Found in" the Steam folder.
TEST(GameFilesFlow, TheRemasterLineSaysWhereTheRemasterIsAndWhetherItIsUsed) {
    const struct {
        const char *name;
        bool in_steam;
        const char *chosen;  // a folder below the scene's root, or null
        bool chosen_has_data;
        bool use;
        const char *where;  // %1: the folder
        const char *ready;  // the ready page's line; empty: hidden
    } cases[] = {
        {"found in Steam", true, nullptr, false, true, "Found in %1", "With the Remaster's art, music and text"},
        {"not in Steam", false, nullptr, false, true, "Not found in Steam. If it's installed somewhere else, choose its folder.",
         "Own the Selvane Remaster? Link it in Game files."},
        {"a chosen folder without its data", true, "Elsewhere", false, true,
         "%1 doesn't look like the Remaster's folder: it should have windata/hdmap in it.",
         "Own the Selvane Remaster? Link it in Game files."},
        {"a chosen folder with it", false, "Remaster", true, true, "Using %1", "With the Remaster's art, music and text"},
        {"turned off", true, nullptr, false, false, "Found in %1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        scene.set_up_both(shelf().jp);
        fs::path folder;
        if (c.in_steam) {
            folder = steam_remaster(scene);
        }
        // A chosen folder takes precedence over Steam. The third case has both, and the expected
        // line names Elsewhere although the Steam copy has its data; the launcher does not fall
        // back to it.
        if (c.chosen != nullptr) {
            folder = scene.home.root() / c.chosen;
            // The data goes directly below the chosen folder, as Remaster/hdmap without a windata
            // level. The case expects "Using", so choosing the windata folder itself is accepted
            // as well.
            fs::create_directories(c.chosen_has_data ? folder / "hdmap" : folder);
            scene.settings.remaster_root = folder;
        }
        scene.settings.use_remaster = c.use;
        scene.start();
        scene.finish();
        const auto *line = named<QLabel>(*scene.window, "remasterStatus");
        EXPECT_EQ(QString::fromUtf8(c.ready), line->text());
        EXPECT_EQ(*c.ready != '\0', line->isVisible());
        scene.in_game_files([&](GameFilesDialog &dialog) {
            // The "not in Steam" text has no %1, so the replacement leaves it as it is and the
            // unset folder does not matter.
            EXPECT_EQ(QString::fromUtf8(c.where).replace(QStringLiteral("%1"), text(folder)), where(dialog));
            EXPECT_EQ(c.use, named<QCheckBox>(dialog, "useRemasterCheck")->isChecked());
        });
    }
}

// Walks one open dialog through found, refused, cancelled and found again. Each step starts from
// the state the one before it left, so the order of the blocks matters.
TEST(GameFilesFlow, RemasterChangesAreSavedWhileTheDialogIsOpen) {
    InstallScene scene;
    scene.set_up_both(shelf().jp);
    const fs::path in_steam = steam_remaster(scene);
    const fs::path not_it = scene.home.root() / "Downloads";
    fs::create_directories(not_it);
    scene.start();
    scene.finish();
    scene.in_game_files([&](GameFilesDialog &dialog) {
        const QString found = QStringLiteral("Found in ") + text(in_steam);
        ASSERT_EQ(found, where(dialog));

        // One answer for one click. The next "Choose folder..." click relies on the queue being
        // empty again.
        scene.home.fakes.dialogs->answers << text(not_it);
        button(dialog, "Choose folder...")->click();
        const QString refused =
            text(not_it) + QStringLiteral(" doesn't look like the Remaster's folder: it should have windata/hdmap in it.");
        EXPECT_EQ(refused, where(dialog));
        // The folder is saved even though its data is missing, so the refusal describes a stored
        // choice and is not just a passing message.
        EXPECT_EQ(not_it, scene.saved().remaster_root);

        button(dialog, "Choose folder...")->click();  // cancelled: no answer left
        EXPECT_EQ(refused, where(dialog));
        EXPECT_EQ(not_it, scene.saved().remaster_root);

        button(dialog, "Look in Steam")->click();
        EXPECT_EQ(found, where(dialog));
        // Looking in Steam clears the chosen folder. An empty root means that none is chosen,
        // which lets the Steam copy count again.
        EXPECT_EQ(fs::path(), scene.saved().remaster_root);

        named<QCheckBox>(dialog, "useRemasterCheck")->click();
        // The click cleared a ticked box, and the setting is saved at once, before the dialog
        // closes.
        EXPECT_FALSE(scene.saved().use_remaster);
        EXPECT_EQ(found, where(dialog)) << "the line still says where it is";
    });
    EXPECT_EQ(Page::Ready, scene.page());
    EXPECT_FALSE(named<QLabel>(*scene.window, "remasterStatus")->isVisible()) << "refreshed after the dialog closed";
}

// The check the user asks for says what it found: every file as set up, or which ones differ, with the
// repair it offers.
TEST(GameFilesFlow, VerifyingSaysWhatItFound) {
    const struct {
        const char *name;
        // Run on the installed files after setup and before the check, so that the check has a
        // difference to find.
        std::function<void(const fs::path &data)> change;
        const char *details;  // null: all is well
    } cases[] = {
        {"every file as set up", [](const fs::path &) {}, nullptr},
        {"a file changed and one gone",
         [](const fs::path &data) {
             // One file gets other contents and one is removed, so each heading in the expected
             // details counts one file, named by its path below the data folder.
             kesh::test::write_file(data / "README.TXT", "not the game's");
             fs::remove(data / "BIN" / "FIELD.BIN");
         },
         "Missing (1):\n  BIN/FIELD.BIN\nDifferent contents or size (1):\n  README.TXT\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        scene.start();
        // Installs from the disc image instead of pointing at the shelf's extracted folders as the
        // other tests do, so the files changed below are this scene's own installation.
        scene.pick_image(shelf().jp_cue);
        scene.finish();
        ASSERT_EQ(Page::Ready, scene.page());
        c.change(scene.saved().active_installation->data_path);
        scene.in_game_files([](GameFilesDialog &dialog) { named<QPushButton>(dialog, "verifySelectedButton")->click(); });
        scene.finish();
        if (c.details == nullptr) {
            ASSERT_EQ(Page::Ready, scene.page());
            // A check that finds nothing wrong returns to the Ready page and reports its result in
            // that page's status text.
            EXPECT_EQ(QString(kesh::launcher::ui_text::verified_ok),
                      scene.window->findChild<kesh::launcher::ReadyPage *>()->status());
            continue;
        }
        ASSERT_EQ(Page::Problem, scene.page());
        const kesh::test::Shown shown(*scene.window);
        EXPECT_EQ(QString(kesh::launcher::ui_text::folder_changed_title), shown.title);
        // Only the end of the details is compared, which leaves room for text before the list of
        // files.
        EXPECT_TRUE(shown.details.endsWith(QLatin1String(c.details))) << shown.details.toStdString();
        EXPECT_TRUE(shown.details_open) << "which files differ is what the check was asked for";
        EXPECT_EQ(QString(kesh::launcher::ui_text::retry), shown.primary);
        EXPECT_EQ(QString(kesh::launcher::ui_text::choose_another), shown.secondary);
    }
}
