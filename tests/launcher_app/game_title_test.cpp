// The launcher end to end with the game program: the playthrough's synthetic edition
// (tests/support/playthrough_edition.h), as an ISO image made by xorriso, installed from the welcome page
// with a catalogue and trusted file list of its own and verified; Play then starts the game program on the
// installed folder, the opening movie is skipped with a key pressed in the game's window, the game reaches its
// title (it opens the title's song, which nothing before the title reads), the quit asked for with the
// window's close button and confirmed ends it with status 0, and the launcher is back on its Ready page.
// The game program is the shipped one's main with the edition's resource rows (kesh-native-playthrough).
#include <sys/inotify.h>
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/core/common/launcher_settings.h"
#include "src/cd/resource_table.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/window_home.h"
#include "tests/support/child_window.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/playthrough_edition.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_catalog.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/synthetic_edition.h"

namespace {

namespace fs = std::filesystem;
using kesh::launcher::AppPaths;
using kesh::launcher::LauncherWindow;
using Page = LauncherWindow::Page;

// Files opened in one folder (not below it), as inotify reports them.
class FolderOpens {
public:
    explicit FolderOpens(const fs::path &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) {
            inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        }
    }
    ~FolderOpens() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FolderOpens(const FolderOpens &) = delete;
    FolderOpens &operator=(const FolderOpens &) = delete;

    // Whether the file of this name has been opened since the watch began.
    bool opened(const std::string &name) {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; fd_ >= 0 && (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && name == event->name) {
                    seen_ = true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen_;
    }

private:
    int fd_;
    bool seen_ = false;
};

TEST(LauncherGame, ThePlaythroughEditionsImageInstalledFromTheWelcomePagePlaysToTheTitleAndTheGamesQuitComesBackToReady) {
    kesh::test::WindowHome home;
    kesh::test::EditionOptions options;
    options.disc = kesh::test::write_playthrough_edition;
    const kesh::test::SyntheticEdition edition(home.root() / "edition", options);
    kesh::test::write_synthetic_catalog(home.resources(), {{&edition, "Selvane NTSC-J edition", true, std::nullopt}});
    const kesh::test::ScopedEnv game("KESH_GAME_EXECUTABLE", kesh::test::built_program("kesh-native-playthrough").c_str());

    kesh::launcher::LauncherSettings settings;
    settings.ownership_notice_acknowledged = true;
    settings.check_updates_on_startup = false;
    std::string error;
    ASSERT_TRUE(settings.save(home.settings_file(), &error)) << error;
    home.fakes.real_processes = true;
    const std::unique_ptr<LauncherWindow> window = home.window();
    window->start();
    window->wait_for_work();
    ASSERT_EQ(Page::Welcome, window->page());

    home.fakes.dialogs->answers << AppPaths::to_text(edition.iso);
    kesh::test::named<QPushButton>(*window, "browseImageButton")->click();
    window->wait_for_work();
    ASSERT_EQ(Page::Ready, window->page());
    EXPECT_EQ(QStringLiteral("Selvane NTSC-J edition installed"),
              kesh::test::named<QLabel>(*window, "installedEdition")->text());
    ASSERT_TRUE(window->settings().active_installation.has_value());
    const fs::path data = window->settings().active_installation->data_path;
    EXPECT_TRUE(fs::is_regular_file(
        home.paths().snapshot_file(data, window->settings().active_installation->manifest_sha256)))
        << "the installed files were verified";

    // What the game wrote to its log and its report.
    const auto game_log = [&] {
        std::string log;
        for (const auto &entry : fs::directory_iterator(home.paths().logs_directory())) {
            if (entry.path().filename().string().starts_with("game-")) {
                log += kesh::test::read_text(entry.path());
            }
        }
        return log;
    };
    const fs::path movie = kesh::test::SyntheticDisc(data).path_of(kesh::test::kFirstMovieResource);
    const fs::path song = kesh::test::SyntheticDisc(data).path_of(CD_RES_MSC_DATA);
    FolderOpens movie_opens(movie.parent_path());
    FolderOpens song_opens(song.parent_path());
    kesh::test::named<QPushButton>(*window, "playButton")->click();
    ASSERT_TRUE(window->game_running());
    // A game left running by a failed check is ended with the test.
    const std::unique_ptr<LauncherWindow, void (*)(LauncherWindow *)> ends_game(window.get(), [](LauncherWindow *w) {
        if (w->game_running()) {
            kesh::test::kill_child_processes();
            kesh::test::run_events_until([w] { return !w->game_running(); });
        }
    });
    ASSERT_TRUE(kesh::test::run_events_until([&] { return movie_opens.opened(movie.filename().string()); }, 60000))
        << "the game never opened the opening movie: " << game_log();

    kesh::test::ChildWindow game_window;
    ASSERT_TRUE(game_window.ok()) << "no X display";
    ASSERT_TRUE(kesh::test::run_events_until([&] { return game_window.find_child_window(); }))
        << "the game shows no window";
    // Cross skips the movie when it is pressed while the movie plays. The movie is read while the game
    // starts, so nothing outside the game shows when its first frame is up: the key is pressed and
    // released again until the title has begun.
    const auto title_begun = [&] { return song_opens.opened(song.filename().string()); };
    bool title = false;
    for (int press = 0; press < 200 && !title; ++press) {
        ASSERT_TRUE(game_window.press("x"));
        title = kesh::test::run_events_until(title_begun, 150);
        ASSERT_TRUE(game_window.release("x"));
        title = kesh::test::run_events_until(title_begun, 150) || title;
    }
    ASSERT_TRUE(title) << "the game never opened the title's song: " << game_log();
    // The close button asks whether to quit, Right moves the answer from "no" to "yes" and Return gives it.
    // The question takes keys from the first frame after it was asked in which no key is held, which
    // nothing outside the game shows; keys sent earlier are dropped, so the user's moves are made again
    // until the game has ended.
    const auto ended = [&] { return !window->game_running(); };
    for (int attempt = 0; attempt < 20 && !ended(); ++attempt) {
        game_window.close();
        if (!kesh::test::run_events_until(ended, 300)) {
            game_window.type("Right");
            game_window.type("Return");
            kesh::test::run_events_until(ended, 1000);
        }
    }
    ASSERT_TRUE(kesh::test::run_events_until([&] { return !window->game_running() && window->isVisible(); }))
        << "the game did not end";
    EXPECT_EQ(Page::Ready, window->page()) << "the game ended with status 0: " << game_log();
    EXPECT_NE(std::string::npos, game_log().find("root: " + data.string() + "\n"))
        << "the game's report names the installed folder: " << game_log();
}

}  // namespace
