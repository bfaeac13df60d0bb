// The window's install and verify flow over synthetic editions: a BIN/CUE from the welcome page to a
// managed installation with its receipt and snapshot, a game folder used where it stands, the check at
// start and how much it reads, trusted lists that do not belong to their edition, every failure of the
// flow with where its buttons lead, and a games folder that cannot be written.

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <set>

#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/install_scene.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/shown_problem.h"
#include "tests/support/faulty_files.h"

using kesh::launcher::AppPaths;
using kesh::launcher::GameFilesDialog;
using kesh::launcher::Installation;
using kesh::launcher::LauncherSettings;
using kesh::test::InstallScene;
using kesh::test::Listing;
using kesh::test::named;
using kesh::test::shelf;
using kesh::test::Shown;
using Page = InstallScene::Page;
namespace fs = std::filesystem;

namespace {

// Every file the worker opened for reading below a folder.
class ReadLog final : public kesh::test::ForwardingFilesProvider {
public:
    // The folder is matched as text, so it must be spelled the way the paths to be opened are.
    explicit ReadLog(fs::path folder) : folder_(std::move(folder)) {}

    std::unique_ptr<std::istream> open_read(const path &p, std::ios_base::openmode mode) override {
        // The added slash keeps a sibling out: with folder "/x/game", "/x/game/A" counts and
        // "/x/game2/A" does not.
        if (p.native().starts_with(folder_.native() + "/")) {
            // The worker opens files while the test's own thread may ask for the count, so both
            // take the lock.
            const std::lock_guard<std::mutex> lock(mutex_);
            // A set, so a file opened twice counts once. It is noted before the open is passed on,
            // so an open that fails counts too.
            read_.insert(p);
        }
        return next().open_read(p, mode);
    }
    std::size_t count() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return read_.size();
    }

private:
    fs::path folder_;
    std::mutex mutex_;
    std::set<fs::path> read_;
};

bool under(const fs::path &p, const fs::path &folder) { return p.native().starts_with(folder.native() + "/"); }

QString text(const fs::path &path) { return AppPaths::to_text(path); }

}  // namespace

// Follows one install from end to end: first what the window shows, then what was saved, then what
// lies on disk, with the saved record used to find the files.
TEST(InstallFlow, ADiscImageGoesFromTheWelcomePageThroughProgressToReady) {
    InstallScene scene;
    scene.start();
    ASSERT_EQ(Page::Welcome, scene.page());
    std::vector<Page> pages;
    // Connected after the start, so the list holds only changes made by the install. The stack's
    // index is read as a Page, which needs the enum to follow the order of the stacked pages.
    QObject::connect(scene.window->findChild<QStackedWidget *>(), &QStackedWidget::currentChanged,
                     [&](int index) { pages.push_back(Page(index)); });

    scene.pick_image(shelf().jp_cue);
    // Checked before finish(), while the job that the pick started is still to be completed.
    EXPECT_EQ(Page::Progress, scene.page());
    EXPECT_EQ(QStringLiteral("Checking disc image..."), scene.stage());
    EXPECT_EQ(text(shelf().jp_cue), scene.window->findChild<kesh::launcher::WelcomePage *>()->findChild<QLineEdit *>()->text());
    scene.finish();
    // The whole list is compared, so a detour over another page fails even if the last page is
    // right.
    EXPECT_EQ(std::vector<Page>({Page::Progress, Page::Ready}), pages);
    EXPECT_EQ(QStringLiteral("Selvane NTSC-J edition installed"), named<QLabel>(*scene.window, "installedEdition")->text());

    const LauncherSettings saved = scene.saved();
    // What the window holds in memory and what it wrote to the settings file must not drift apart.
    EXPECT_EQ(scene.window->settings(), saved);
    ASSERT_TRUE(saved.active_installation.has_value());
    const Installation &installed = *saved.active_installation;
    EXPECT_EQ(Installation::Kind::Managed, installed.kind);
    EXPECT_EQ("jp", installed.release_id);
    EXPECT_EQ(shelf().jp.raw_sha1, installed.source_sha1);
    // Digits, a dash and six lower-case hex digits: "12-0a1b2c" would pass, "12-0A1B2C" would not.
    EXPECT_TRUE(std::regex_match(installed.installation_id, std::regex(R"(\d+-[0-9a-f]{6})"))) << installed.installation_id;
    // A managed copy lies at games root / edition / disc digest / installation id / data. The id
    // gives a second install of the same disc a folder of its own, and the receipt stands beside
    // data, not among the game's files.
    EXPECT_EQ(scene.games_root() / "jp" / shelf().jp.raw_sha1 / installed.installation_id / "data", installed.data_path);
    EXPECT_TRUE(fs::is_regular_file(installed.data_path.parent_path() / "receipt.json"));
    EXPECT_EQ(kesh::test::read_text(shelf().jp.tree / "README.TXT"), kesh::test::read_text(installed.data_path / "README.TXT"));
    EXPECT_EQ(kesh::test::list_digest(shelf().jp), installed.manifest_sha256);
    // The snapshot's name comes from the data path and the list's digest together, so it is tied
    // to this folder as checked against this list.
    EXPECT_TRUE(fs::is_regular_file(scene.home.paths().data_directory() / "verification" /
                                    kesh::test::snapshot_name(installed.data_path, installed.manifest_sha256)));
    // The active installation is also filed under its edition's id, as the same record.
    EXPECT_EQ((std::map<std::string, Installation>{{"jp", installed}}), saved.installations);
    EXPECT_EQ(shelf().jp_cue.parent_path(), saved.last_image_directory);
}

// Starts twice on the same saved installation, once untouched and once without its receipt, to
// show that a managed copy is more than its game files.
TEST(InstallFlow, TheNextStartChecksTheInstallationAndWantsItsReceipt) {
    InstallScene scene;
    scene.start();
    scene.pick_image(shelf().jp_cue);
    scene.finish();
    // Stops here on failure, since the saved active installation is dereferenced below.
    ASSERT_EQ(Page::Ready, scene.page());

    scene.restart();
    EXPECT_EQ(Page::Progress, scene.page());
    EXPECT_EQ(QStringLiteral("Checking your game files..."), scene.stage());
    scene.finish();
    EXPECT_EQ(Page::Ready, scene.page());

    const fs::path data = scene.saved().active_installation->data_path;
    // Only the receipt goes; the game files below data stay as installed. The next start still has
    // to refuse the installation.
    fs::remove(data.parent_path() / "receipt.json");
    scene.restart();
    scene.finish();
    ASSERT_EQ(Page::Problem, scene.page());
    const Shown shown(*scene.window);
    EXPECT_EQ(QStringLiteral("Your game files have changed"), shown.title);
    EXPECT_EQ(QStringLiteral("The game files at\n%1\nno longer match the supported game. Choose the source again to repair them.")
                  .arg(text(data)),
              shown.body);
    EXPECT_EQ(QStringLiteral("Try again"), shown.primary);
    EXPECT_EQ(QStringLiteral("Choose another source"), shown.secondary);
}

// The counterpart of the disc image install: the folder is checked and recorded as External with
// its own path, and the games folder gets no copy.
TEST(InstallFlow, AGameFolderIsUsedWhereItStands) {
    InstallScene scene;
    scene.start();
    scene.pick_folder(shelf().jp.tree);
    EXPECT_EQ(QStringLiteral("Checking all game files..."), scene.stage());
    scene.finish();
    ASSERT_EQ(Page::Ready, scene.page());

    const LauncherSettings saved = scene.saved();
    ASSERT_TRUE(saved.active_installation.has_value());
    const Installation &used = *saved.active_installation;
    EXPECT_EQ(Installation::Kind::External, used.kind);
    EXPECT_EQ(shelf().jp.tree, used.data_path);
    EXPECT_EQ("jp", used.release_id);
    EXPECT_EQ(kesh::test::list_digest(shelf().jp), used.manifest_sha256);
    // No disc image was read and no copy was made, so the record has neither a disc digest nor an
    // installation id.
    EXPECT_EQ("", used.source_sha1);
    EXPECT_EQ("", used.installation_id);
    EXPECT_TRUE(fs::is_regular_file(scene.home.paths().data_directory() / "verification" /
                                    kesh::test::snapshot_name(used.data_path, used.manifest_sha256)));
    EXPECT_FALSE(fs::exists(scene.games_root() / "jp")) << "nothing is copied";
    // Only a disc image sets the remembered image folder; choosing a game folder leaves it empty.
    EXPECT_EQ(fs::path(), saved.last_image_directory);
}

// Starts with both editions recorded and NTSC-U active, then installs NTSC-J from its disc. The
// NTSC-J record must change from the folder to a managed copy, and the NTSC-U record must stay as
// it was.
TEST(InstallFlow, SettingAnEditionUpAgainFromItsDiscReplacesItsRecordAndMakesItActive) {
    InstallScene scene;
    scene.set_up_both(shelf().us);
    scene.start();
    scene.finish();
    ASSERT_EQ(Page::Ready, scene.page());
    // The dialog's button is found by a name built from the edition's id, so the click picks the
    // NTSC-J row and not the active edition's.
    scene.in_game_files([](GameFilesDialog &dialog) {
        named<QPushButton>(dialog, GameFilesDialog::set_up_name(QStringLiteral("jp")).toLatin1())->click();
    });
    ASSERT_EQ(Page::Welcome, scene.page());

    scene.pick_image(shelf().jp_cue);  // the edition being set up
    scene.finish();
    ASSERT_EQ(Page::Ready, scene.page());
    const LauncherSettings saved = scene.saved();
    // Still two records: the new installation takes the place of the old one under "jp" instead of
    // being added beside it.
    ASSERT_EQ(2u, saved.installations.size());
    const Installation &jp = saved.installations.at("jp");
    EXPECT_EQ(Installation::Kind::Managed, jp.kind);
    EXPECT_TRUE(under(jp.data_path, scene.games_root())) << jp.data_path;
    EXPECT_EQ(jp, saved.active_installation);
    // Losing the active place must not cost the other edition its record.
    EXPECT_EQ(kesh::test::external_installation(shelf().us), saved.installations.at("us"));
}

// Each case sets up a game folder, changes one thing, starts the window again and counts the game
// files opened. The page is Ready in each of them, so the count is what tells a quick check from a
// full one.
TEST(InstallFlow, TheStartUpCheckHashesOnlyWhatItsSnapshotCannotVouchFor) {
    const struct {
        const char *name;
        void (*change)(const fs::path &game, const fs::path &snapshots);
        // Distinct files opened below the game folder during the second start.
        std::size_t hashed;
    } cases[] = {
        {"nothing changed", [](const fs::path &, const fs::path &) {}, 0},
        {"one file touched",
         [](const fs::path &game, const fs::path &) {
             // Moves the time back an hour and leaves the contents alone. The file no longer
             // agrees with its snapshot and is read again, yet it still matches the trusted list,
             // so the check passes.
             fs::last_write_time(game / "BIN/FIELD.BIN", fs::last_write_time(game / "BIN/FIELD.BIN") - std::chrono::hours(1));
         },
         1},
        {"no snapshot", [](const fs::path &, const fs::path &snapshots) { fs::remove_all(snapshots); },
         shelf().jp.sizes.size()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        // A copy of its own, because the case changes a file's time and the shelf's tree is shared
        // with the other tests.
        const fs::path game = scene.home.root() / "game";
        fs::copy(shelf().jp.tree, game, fs::copy_options::recursive);
        scene.start();
        scene.pick_folder(game);
        scene.finish();
        ASSERT_EQ(Page::Ready, scene.page());

        c.change(game, scene.home.paths().data_directory() / "verification");
        // Created after the first check, which reads the files to set the folder up; otherwise
        // those reads would be counted too.
        ReadLog reads(game);
        scene.restart();
        scene.finish();
        EXPECT_EQ(Page::Ready, scene.page());
        EXPECT_EQ(c.hashed, reads.count());
    }
}

// A list must name both the edition and the disc it was made for. Each case gets one of the two
// wrong and keeps the other right, so neither check can stand in for the other.
TEST(InstallFlow, ATrustedListOfAnotherEditionIsRefusedAndReadAgainNextTime) {
    const struct {
        const char *name;
        std::string release, parent;
    } cases[] = {
        {"another edition's id", "us", shelf().jp.raw_sha1},
        {"another disc's digest", "jp", std::string(40, 'c')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InstallScene scene;
        const fs::path list = scene.home.resources() / "jp-files.json";
        // Written before the window starts, in place of the edition's proper list.
        kesh::test::write_file(list, shelf().jp.manifest_json(c.release, c.parent));
        scene.start();
        scene.pick_image(shelf().jp_cue);
        scene.finish();
        ASSERT_EQ(Page::Problem, scene.page());
        EXPECT_EQ(QStringLiteral("This edition can't be verified yet"), Shown(*scene.window).title);
        // The list is refused before anything is put into the edition's folder.
        EXPECT_FALSE(fs::exists(scene.games_root() / "jp"));

        // The proper list replaces the wrong one while the same window stays open. The second try
        // succeeds only if the list is read again and the refusal was not remembered.
        kesh::test::write_file(list, shelf().jp.manifest_json());
        scene.click("problemPrimaryButton");
        scene.pick_image(shelf().jp_cue);
        scene.finish();
        EXPECT_EQ(Page::Ready, scene.page());
    }
}

// Runs a table of failures. A row prepares the scene, brings the window to its outcome, and says
// what the problem page shows and which page each button leads to.
TEST(InstallFlow, EveryFailureShowsItsProblemAndItsButtonsLeadWhereTheySay) {
    const kesh::test::Shelf &s = shelf();
    const auto changed_body = [](const fs::path &folder) {
        return QStringLiteral("The game files at\n%1\nno longer match the supported game. Choose the source again to repair them.")
            .arg(text(folder));
    };
    // Both editions recorded, the NTSC-U one active, and the game files dialog asked to set up the other.
    const auto setting_up_jp = [](InstallScene &scene) {
        // The active NTSC-U edition is checked at the start, and that job has to end before the
        // game files dialog can be used from the Ready page.
        scene.finish();
        ASSERT_EQ(Page::Ready, scene.page());
        scene.in_game_files([](GameFilesDialog &dialog) {
            named<QPushButton>(dialog, GameFilesDialog::set_up_name(QStringLiteral("jp")).toLatin1())->click();
        });
        ASSERT_EQ(Page::Welcome, scene.page());
    };
    const QString other_version = QStringLiteral(
        "That's the Selvane NTSC-U edition, and this is setting up the Selvane NTSC-J edition. Choose the Selvane "
        "NTSC-J edition's disc, or go back and set the Selvane NTSC-U edition up in its own row.");
    const fs::path gone = fs::path("/nonexistent-kesh-game");
    // A path below a regular file cannot be created whatever rights the test runs with, so the row
    // also fails as it should for root.
    const fs::path blocked_root = s.dir / "jp" / "disc.cue" / "games";  // below a file: cannot be made

    // The order of use is arrange, start, act, the checks of the page, before_click, the click,
    // and the check of the page after it. A row with a null title ends after act and uses none of
    // the button fields.
    struct Row {
        const char *name;
        Listing listing;
        std::function<void(InstallScene &)> arrange;  // before the window starts
        std::function<void(InstallScene &)> act;      // from the started window to the outcome
        const char *title;                            // null: no problem; back on the welcome page
        QString body;                                 // the body, or how it begins
        bool details;
        const char *primary;
        Page after_primary;
        const char *secondary;  // null: no second button
        Page after_secondary;
        const char *stage_after = nullptr;            // the progress line when a button starts a job
        std::function<void(InstallScene &)> before_click = {};
    };
    // For rows that need nothing done in arrange or act.
    const auto none = [](InstallScene &) {};
    const Row rows[] = {
        {"validate: the edition's list is not the one it was checked by", Listing::Both,
         [&](InstallScene &scene) {
             Installation installed = kesh::test::external_installation(s.jp);
             // The folder and its files are intact; only the recorded digest differs from that of
             // the edition's list. This alone must lead to the problem page.
             installed.manifest_sha256 = std::string(64, '0');
             scene.settings.active_installation = installed;
         },
         none,  // shown at once: no job starts, so no file is read
         "Your game files have changed", changed_body(s.jp.tree), false, "Choose another source", Page::Welcome,
         nullptr, Page::Welcome},
        {"validate: the check is cancelled", Listing::Both,
         [&](InstallScene &scene) {
             scene.settings.active_installation = kesh::test::external_installation(s.jp);
             // Holds the check at its first read in the game folder, so the cancel reaches a job
             // that is surely still running and does not race its end.
             scene.gate.hold_read = [&](const fs::path &p) { return under(p, s.jp.tree); };
         },
         [](InstallScene &scene) { scene.cancel_when_held(); }, "The check of your game files was stopped",
         QStringLiteral("Nothing wrong was found before it stopped. Check again before you play."), false, "Try again",
         Page::Progress, "Choose another source", Page::Welcome, "Checking your game files..."},
        {"validate: the folder is gone", Listing::Both,
         [&](InstallScene &scene) {
             Installation installed = kesh::test::external_installation(s.jp);
             // The digest stays right and only the path is wrong, so the missing folder is what is
             // reported, and not changed files.
             installed.data_path = gone;
             scene.settings.active_installation = installed;
         },
         [](InstallScene &scene) { scene.finish(); }, "Your game files are not available",
         QStringLiteral("The game files at\n%1\ncould not be found.").arg(text(gone)), true, "Try again",
         Page::Progress, "Choose another source", Page::Welcome, "Checking your game files..."},
        {"identify: cancelled", Listing::Both,
         [&](InstallScene &scene) { scene.gate.hold_read = [&](const fs::path &p) { return p == s.jp.raw_mode2; }; },
         [&](InstallScene &scene) {
             // The gate holds the read of the disc's raw data, so the cancel falls while the image
             // is being identified.
             scene.pick_image(s.jp_cue);
             scene.cancel_when_held();
         },
         nullptr, {}, false, nullptr, Page::Welcome, nullptr, Page::Welcome},
        {"identify: not a disc image", Listing::Both, none,
         [&](InstallScene &scene) {
             // A file that exists and can be read but is no disc image, so the failure is about
             // its contents and not about access.
             scene.pick_image(s.jp.tree / "README.TXT");
             scene.finish();
         },
         "This is not a usable disc image", QStringLiteral("The selected file is not a disc image"), true,
         "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"identify: no game program for the edition", Listing::JpWithoutRuntime, none,
         [&](InstallScene &scene) {
             scene.pick_image(s.jp_cue);
             scene.finish();
         },
         "This edition can't be played yet",
         QStringLiteral("Selvane NTSC-J edition was verified, but this build does not include a game runtime for it yet."),
         false, "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"folder: no game program for the edition", Listing::JpWithoutRuntime, none,
         [&](InstallScene &scene) {
             // The same listing as in the row above, reached through a folder: both ways in must
             // refuse an edition that has no game program.
             scene.pick_folder(s.jp.tree);
             scene.finish();
         },
         "This edition can't be played yet",
         QStringLiteral("Selvane NTSC-J edition was verified, but this build does not include a game runtime for it yet."),
         false, "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"identify: not the edition being set up", Listing::Both,
         [&](InstallScene &scene) { scene.set_up_both(s.us); },
         [&](InstallScene &scene) {
             // The window now expects NTSC-J, and the disc picked next is the NTSC-U one.
             setting_up_jp(scene);
             scene.pick_image(s.us_cue);
             scene.finish();
             // A refused disc leaves no trace in the settings: its folder is not remembered, and
             // NTSC-U stays active. This is why Back leads to Ready here and not to the welcome
             // page.
             EXPECT_EQ(fs::path(), scene.window->settings().last_image_directory);
             EXPECT_EQ("us", scene.window->settings().active_installation->release_id);
         },
         "That's the other version", other_version, false, "Choose another source", Page::Welcome, "Back", Page::Ready},
        {"folder: not the edition being set up", Listing::Both,
         [&](InstallScene &scene) { scene.set_up_both(s.us); },
         [&](InstallScene &scene) {
             setting_up_jp(scene);
             // The same mix-up with a folder; the text must be the same as for a disc.
             scene.pick_folder(s.us.tree);
             scene.finish();
         },
         "That's the other version", other_version, false, "Choose another source", Page::Welcome, "Back", Page::Ready},
        {"install: no trusted list for the edition", Listing::JpWithoutList, none,
         [&](InstallScene &scene) {
             scene.pick_image(s.jp_cue);
             scene.finish();
         },
         "This edition can't be verified yet",
         QStringLiteral("Selvane NTSC-J edition was recognized, but there is no trusted file list for it yet"), false,
         "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"folder: no trusted list for the edition", Listing::JpWithoutList, none,
         [&](InstallScene &scene) {
             // Title and body are those of the disc row, but this way in also offers details.
             scene.pick_folder(s.jp.tree);
             scene.finish();
         },
         "This edition can't be verified yet",
         QStringLiteral("Selvane NTSC-J edition was recognized, but there is no trusted file list for it yet"), true,
         "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"install: cancelled", Listing::Both,
         [](InstallScene &scene) {
             // Holds the first write below a .staging folder, so the cancel comes when copying has
             // begun. The common check for null titles then makes sure that no edition folder was
             // left behind.
             scene.gate.hold_write = [](const fs::path &p) { return p.native().find("/.staging/") != std::string::npos; };
         },
         [&](InstallScene &scene) {
             scene.pick_image(s.jp_cue);
             scene.cancel_when_held();
         },
         nullptr, {}, false, nullptr, Page::Welcome, nullptr, Page::Welcome},
        {"install: the games folder cannot be made", Listing::Both,
         [&](InstallScene &scene) { scene.settings.games_root = blocked_root; },
         [&](InstallScene &scene) {
             // The unusable root was in the settings from the start, but it only matters once an
             // install needs to write there.
             scene.pick_image(s.jp_cue);
             scene.finish();
         },
         "The game files folder can't be used",
         QStringLiteral("The launcher could not write to the game files folder:\n%1\n").arg(text(blocked_root)), true,
         "Choose another source", Page::Welcome, "Change folder...", Page::Welcome, nullptr,
         [](InstallScene &scene) { scene.home.fakes.dialogs->answers << text(scene.home.root() / "elsewhere"); }},
        {"folder: cancelled", Listing::Both,
         [&](InstallScene &scene) { scene.gate.hold_read = [&](const fs::path &p) { return under(p, s.jp.tree); }; },
         [&](InstallScene &scene) {
             // Held on a read inside the chosen folder, so the cancel lands in the middle of the
             // check of its files.
             scene.pick_folder(s.jp.tree);
             scene.cancel_when_held();
         },
         nullptr, {}, false, nullptr, Page::Welcome, nullptr, Page::Welcome},
        {"folder: not a game folder", Listing::Both, none,
         [&](InstallScene &scene) {
             // A folder from inside the game: it holds real game files but not the program that
             // marks the top folder.
             scene.pick_folder(s.jp.tree / "BIN");
             scene.finish();
         },
         "This folder doesn't contain the game", QStringLiteral("Choose the folder that contains SLUS_044.17"), true,
         "Choose another source", Page::Welcome, "Back", Page::Welcome},
        {"activate: the settings cannot be saved", Listing::Both, none,
         [&](InstallScene &scene) {
             // The settings file's folder becomes a file once the window is up.
             const fs::path config = scene.home.settings_file().parent_path();
             // Done after the start, so the window comes up with a usable settings folder and only
             // the later save fails. With a plain file in the folder's place, the settings file
             // cannot be written.
             fs::remove_all(config);
             kesh::test::write_file(config, "");
             scene.pick_folder(s.jp.tree);
             scene.finish();
             // The folder itself passed its check, so the new installation was ready to be made
             // active. When the save fails, the window must not go on with a state that the file
             // does not have.
             EXPECT_FALSE(scene.window->settings().active_installation.has_value()) << "the change is undone";
         },
         "Your settings could not be saved", QStringLiteral("cannot "), false, "Try again", Page::Ready, "Back",
         Page::Welcome, nullptr, [](InstallScene &scene) { fs::remove(scene.home.settings_file().parent_path()); }},
    };
    for (const Row &row : rows) {
        // Each button gets a fresh scene, because a click leaves the problem page and may start a
        // job or change the settings.
        for (const bool secondary : {false, true}) {
            if (secondary && row.secondary == nullptr) {
                continue;
            }
            SCOPED_TRACE(std::string(row.name) + (secondary ? ", second button" : ", first button"));
            InstallScene scene(row.listing);
            row.arrange(scene);
            scene.start();
            row.act(scene);
            // These are the cancelled jobs: the user is back on the welcome page with no problem
            // shown, no active installation and no edition folder.
            if (row.title == nullptr) {
                EXPECT_EQ(Page::Welcome, scene.page());
                EXPECT_FALSE(scene.window->settings().active_installation.has_value());
                EXPECT_FALSE(fs::exists(scene.games_root() / "jp")) << "nothing is installed";
                continue;
            }
            // Stops the whole test, since the texts below are read from the problem page.
            ASSERT_EQ(Page::Problem, scene.page());
            const Shown shown(*scene.window);
            EXPECT_EQ(QLatin1String(row.title), shown.title);
            // Only the beginning is compared, so a row can leave out a tail such as the reason for
            // a failed write.
            EXPECT_TRUE(shown.body.startsWith(row.body)) << shown.body.toStdString();
            EXPECT_EQ(row.details, shown.details_toggle);
            EXPECT_EQ(QLatin1String(row.primary), shown.primary);
            EXPECT_EQ(row.secondary != nullptr ? QLatin1String(row.secondary) : QLatin1String(), shown.secondary);
            if (row.before_click) {
                // Takes the obstacle away, or queues an answer for the folder dialog, so the
                // button can do its work. For the unsaved settings, it removes the file that
                // blocked their folder.
                row.before_click(scene);
            }
            scene.click(secondary ? "problemSecondaryButton" : "problemPrimaryButton");
            const Page after = secondary ? row.after_secondary : row.after_primary;
            // Looked at right after the click, without finish(). Progress therefore means that a
            // new job has begun, while Ready after "Try again" means that the save alone was
            // repeated, without another check of the files.
            EXPECT_EQ(after, scene.page());
            if (after == Page::Progress && row.stage_after != nullptr) {
                EXPECT_EQ(QLatin1String(row.stage_after), scene.stage());
            }
            // A job started by the button may be caught by the row's gate again, as after the
            // cancelled start-up check. Releasing it first lets finish() reach the end before the
            // scene is torn down.
            scene.gate.release();
            scene.finish();
        }
    }
}

// Tries one folder that refuses writes and one that takes them, then cancels the dialog, and
// compares the label, the window's settings and the saved file along the way.
TEST(InstallFlow, AGamesFolderThatCannotBeWrittenShowsTheBannerAndKeepsTheOldOne) {
    InstallScene scene;
    scene.start();
    const QString default_root = text(scene.games_root());
    auto *destination = named<QLabel>(*scene.window, "destinationFolder");
    ASSERT_EQ(default_root, destination->text());

    kesh::test::FaultyFiles faults;
    const fs::path locked = scene.home.root() / "locked";
    fs::create_directories(locked);
    // The folder really exists and only writing in it is refused, so the failure comes from trying
    // to write and not from a missing path.
    faults.read_only = {locked};
    // Each click that opens the folder dialog uses up one queued answer.
    scene.home.fakes.dialogs->answers << text(locked);
    scene.click("changeDestinationButton");
    EXPECT_EQ(QStringLiteral("The launcher could not write to the game files folder:\n%1\n\nChoose another folder or try again.")
                  .arg(text(locked)),
              scene.window->banner());
    // An empty path stands for the default folder: the settings name no root while the label shows
    // the default one. After the refusal both must be as they were.
    EXPECT_EQ(fs::path(), scene.window->settings().games_root);
    EXPECT_EQ(fs::path(), scene.saved().games_root);
    EXPECT_EQ(default_root, destination->text());

    // A file of the user's with the probe's old fixed name is left alone.
    const fs::path chosen = scene.home.root() / "new" / "games";
    // Put there before the folder is chosen, so the write check meets it. It must neither
    // overwrite nor remove it.
    kesh::test::write_file(chosen / ".kesh-write-check", "the user's own");
    scene.home.fakes.dialogs->answers << text(chosen);
    scene.click("changeDestinationButton");
    // A folder that works also clears the banner left by the one before.
    EXPECT_EQ(QString(), scene.window->banner());
    EXPECT_EQ(chosen, scene.saved().games_root);
    EXPECT_EQ(text(chosen), destination->text());
    EXPECT_EQ("the user's own", kesh::test::read_text(chosen / ".kesh-write-check"));
    // The user's file is the only entry left, so whatever the write check created has been
    // removed.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(chosen), fs::directory_iterator())) << "the probe is gone";

    scene.click("changeDestinationButton");  // cancelled: no answer left
    EXPECT_EQ(chosen, scene.saved().games_root);
}

// A repair, or setting the edition up again, replaces its managed copy: the one the settings no longer name
// goes once the new one is recorded. One that cannot be removed then goes at the next start; a game folder
// used where it stands is never touched.
TEST(InstallFlow, RepairsLeaveOneManagedCopyAndAFolderUsedWhereItStandsIsKept) {
    InstallScene scene;
    scene.start();
    // Begins with a folder used where it stands, so the first repair replaces an External record
    // and the later ones replace a managed copy. Both kinds of old installation are covered.
    scene.pick_folder(shelf().jp.tree);
    scene.finish();
    ASSERT_EQ(Page::Ready, scene.page());
    // Copies made from the same disc are siblings here, one folder per installation id, so
    // counting the entries counts the copies.
    const fs::path copies_folder = scene.games_root() / "jp" / shelf().jp.raw_sha1;
    const auto copies = [&] {
        std::error_code ignored;
        // With the error code, a folder that does not exist gives the end iterator and a count of
        // 0 instead of an exception.
        return std::distance(fs::directory_iterator(copies_folder, ignored), fs::directory_iterator());
    };
    const auto set_up_again = [&] {
        scene.in_game_files([](GameFilesDialog &dialog) {
            named<QPushButton>(dialog, GameFilesDialog::set_up_name(QStringLiteral("jp")).toLatin1())->click();
        });
        ASSERT_EQ(Page::Welcome, scene.page());
        scene.pick_image(shelf().jp_cue);
        scene.finish();
        // Also holds for the run below in which the old copy cannot be removed: failing to clean
        // up must not turn a good install into a problem.
        ASSERT_EQ(Page::Ready, scene.page());
    };
    for (int repair = 0; repair < 3; ++repair) {
        SCOPED_TRACE(repair);
        set_up_again();
        // After the second and third rounds this means the copy before was removed, as each
        // install has a folder of its own.
        EXPECT_EQ(1, copies());
        EXPECT_TRUE(fs::is_directory(scene.saved().active_installation->data_path));
        EXPECT_TRUE(fs::is_regular_file(shelf().jp.tree / "README.TXT")) << "the folder used where it stood stays";
    }

    // Kept by value, because the next install replaces the active record in the settings.
    const Installation held = *scene.saved().active_installation;
    {
        // The block limits the fault to this one install; the restart below must be able to remove
        // the folder.
        kesh::test::FaultyFiles faults;
        // Refuses only the removal of the old installation's own folder, the parent of its data,
        // so other removals go through.
        faults.fail_remove = [&](const fs::path &p) { return p == held.data_path.parent_path(); };
        set_up_again();
    }
    EXPECT_EQ(2, copies());
    // The copy left behind is written to the settings, which is how the next start knows what to
    // remove.
    EXPECT_EQ(std::vector<Installation>{held}, scene.saved().retired_installations);
    scene.restart();
    scene.finish();
    // The start both removes the old folder and drops it from the retired list, so it is not tried
    // again at later starts.
    EXPECT_EQ(1, copies());
    EXPECT_FALSE(fs::exists(held.data_path.parent_path()));
    EXPECT_TRUE(scene.saved().retired_installations.empty());
    // The copy that remains must be the active one: two steps up from its data folder is the
    // folder the copies are counted in.
    EXPECT_EQ(scene.saved().active_installation->data_path.parent_path().parent_path(), copies_folder);
}
