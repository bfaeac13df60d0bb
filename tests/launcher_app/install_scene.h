#pragma once
// The launcher window over two synthetic editions, for the tests of its install, verify and game files
// flows: the NTSC-J and the NTSC-U edition, each a BIN/CUE made once for the whole test program, listed
// in the window's catalogue under their launcher names; the settings the window starts from; a gate on
// the files provider that can hold a background job where a test wants it; and the few moves a user makes.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "launcher/app/dialogs/game_files_dialog.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/core/common/json.h"
#include "launcher/core/common/launcher_settings.h"
#include "launcher/core/disc/file_manifest.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/named_widget.h"
#include "tests/launcher_app/window_home.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/gated_files.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_catalog.h"
#include "tests/support/synthetic_edition.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

inline constexpr const char *kJpName = "Selvane NTSC-J edition";
inline constexpr const char *kUsName = "Selvane NTSC-U edition";

struct Shelf {
    static EditionOptions us_options() {
        EditionOptions options;
        options.id = "us";
        options.serial = "SLUS-04417";
        options.executable = "SLUS_044.17";
        options.card_prefix = "BASLUS-04417";
        options.region = "NTSC-U";
        return options;
    }

    TempDir dir;
    SyntheticEdition jp{dir / "jp"};
    SyntheticEdition us{dir / "us", us_options()};
    std::filesystem::path jp_cue = dir / "jp" / "disc.cue";
    std::filesystem::path us_cue = dir / "us" / "disc.cue";

    Shelf() {
        write_file(jp_cue, single_track_cue("disc-mode2.bin"));
        write_file(us_cue, single_track_cue("disc-mode2.bin"));
    }
};

inline const Shelf &shelf() {
    static const Shelf s_shelf;
    return s_shelf;
}

// What the catalogue says of the NTSC-J edition; the NTSC-U one is always listed in full.
enum class Listing { Both, JpWithoutRuntime, JpWithoutList };

inline std::vector<ListedEdition> listing(Listing which) {
    ListedEdition jp{&shelf().jp, kJpName, true, std::nullopt};
    if (which == Listing::JpWithoutRuntime) {
        jp.runtime = "";
    }
    jp.trusted_list = which != Listing::JpWithoutList;
    return {jp, ListedEdition{&shelf().us, kUsName, true, std::nullopt}};
}

// The digest of an edition's trusted file list by Python's hashlib, over the list's entries as the
// launcher defines it: path, NUL, decimal size, NUL, digest, line feed, in byte order of the paths.
inline std::string list_digest(const SyntheticEdition &edition) {
    const ProgramResult result = run_program(
        "/usr/bin/python3",
        {"-c",
         "import hashlib, json, sys\n"
         "files = sorted(json.loads(sys.argv[1])['files'], key=lambda f: f['path'].encode())\n"
         "h = hashlib.sha256()\n"
         "for f in files: h.update(f['path'].encode() + b'\\0' + str(f['bytes']).encode() + b'\\0' + "
         "f['sha256'].encode() + b'\\n')\n"
         "print(h.hexdigest())\n",
         edition.manifest_json()});
    EXPECT_TRUE(result.exited && result.exit_status == 0) << result.err;
    return result.out.substr(0, 64);
}

// The verification snapshot's name by Python's hashlib: the first 24 hex digits of SHA-256 over the
// data path's bytes, a line feed and the list's digest, with ".json".
inline std::string snapshot_name(const std::filesystem::path &data_path, const std::string &digest) {
    const ProgramResult result = run_program(
        "/usr/bin/python3",
        {"-c",
         "import hashlib, os, sys\n"
         "print(hashlib.sha256(os.fsencode(sys.argv[1]) + b'\\n' + sys.argv[2].encode()).hexdigest()[:24] + '.json')\n",
         data_path.string(), digest});
    EXPECT_TRUE(result.exited && result.exit_status == 0) << result.err;
    return result.out.substr(0, result.out.find('\n'));
}

inline kesh::launcher::Installation external_installation(const SyntheticEdition &edition) {
    kesh::launcher::Installation installation;
    installation.kind = kesh::launcher::Installation::Kind::External;
    installation.data_path = edition.tree;
    installation.release_id = edition.options().id;
    installation.manifest_sha256 = list_digest(edition);
    return installation;
}

class InstallScene {
public:
    using Page = kesh::launcher::LauncherWindow::Page;

    explicit InstallScene(Listing which = Listing::Both) {
        write_synthetic_catalog(home.resources(), listing(which));
        settings.ownership_notice_acknowledged = true;
        settings.check_updates_on_startup = false;
    }
    ~InstallScene() {
        gate.release();
        window.reset();
    }
    InstallScene(const InstallScene &) = delete;
    InstallScene &operator=(const InstallScene &) = delete;

    // Records both editions as set up where their trees stand, the given one active.
    void set_up_both(const SyntheticEdition &active) {
        for (const SyntheticEdition *edition : {&shelf().jp, &shelf().us}) {
            settings.installations[edition->options().id] = external_installation(*edition);
        }
        settings.active_installation = settings.installations.at(active.options().id);
    }

    // Writes `settings` and starts a new window on them; a job it starts may still run.
    void start() {
        window.reset();
        std::string error;
        ASSERT_TRUE(settings.save(home.settings_file(), &error)) << error;
        window = home.window();
        window->start();
    }
    // A new window over what the last one left on disk.
    void restart() {
        window.reset();
        window = home.window();
        window->start();
    }
    void finish() { window->wait_for_work(); }

    void click(const char *name) { named<QPushButton>(*window, name)->click(); }
    void pick_image(const std::filesystem::path &image) {
        home.fakes.dialogs->answers << kesh::launcher::AppPaths::to_text(image);
        click("browseImageButton");
    }
    void pick_folder(const std::filesystem::path &folder) {
        home.fakes.dialogs->answers << kesh::launcher::AppPaths::to_text(folder);
        click("useFolderButton");
    }
    // Cancels the running job once the gate holds it, then lets it see the cancel.
    void cancel_when_held() {
        ASSERT_TRUE(run_events_until([this] { return gate.held(); })) << "the job never reached the gate";
        click("progressCancelButton");
        gate.release();
        finish();
    }
    // Opens the game files dialog from the ready page and runs `inside` while it is open; the dialog is
    // closed afterwards unless `inside` closed it.
    void in_game_files(const std::function<void(kesh::launcher::GameFilesDialog &)> &inside) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<kesh::launcher::GameFilesDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no game files dialog is open";
                return;
            }
            seen = true;
            inside(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        click("gameFilesButton");
        EXPECT_TRUE(seen);
    }

    Page page() const { return window->page(); }
    QString stage() const { return window->findChild<kesh::launcher::ProgressPage *>()->stage(); }
    kesh::launcher::LauncherSettings saved() const {
        kesh::launcher::LauncherSettings read;
        std::string error;
        EXPECT_EQ(kesh::launcher::LauncherSettings::LoadStatus::Loaded, read.load(home.settings_file(), &error)) << error;
        return read;
    }
    std::filesystem::path games_root() const { return home.paths().default_games_root(); }

    WindowHome home;
    GatedFiles gate;
    kesh::launcher::LauncherSettings settings;
    std::unique_ptr<kesh::launcher::LauncherWindow> window;
};

}  // namespace kesh::test
