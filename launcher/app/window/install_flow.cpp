// Install and verify: a disc image identified and extracted into a managed installation, a game folder
// verified where it stands, the active installation checked again at start and on request, the
// installations of each edition kept in the settings, and where new installations go.
//
// Each long job runs on the background task. Its work gets one shared result object and copies of its
// inputs, with only read-only references to the catalogue and the clock and random providers; the
// completion reads the result on the GUI thread once the task has ended, so nothing is shared while both
// could touch it.
#include <QDir>
#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "launcher/app/pages/problem_page.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/window/background_task.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using ImageStatus = DiscImporter::Identification::Status;
using InstallStatus = DiscImporter::InstallResult::Status;
using FolderStatus = FolderVerifier::Result::Status;

QString utf8(const std::string &text) { return QString::fromStdString(text); }

// For a recognised edition whose catalogue entry has an empty `runtime`: its files may be fine,
// but there is nothing to play them with.
ProblemText::Message runtime_problem(const ReleaseCatalog::Release &release) {
    return {ui_text::runtime_title, QString(ui_text::runtime_body).arg(utf8(release.display_name)), QString()};
}

// Shown when `manifest_for` gives null, so an edition without a usable file list is refused before
// anything is installed or recorded.
ProblemText::Message region_problem(const ReleaseCatalog::Release &release) {
    return {ui_text::region_title, QString(ui_text::region_body).arg(utf8(release.display_name)), QString()};
}

// A managed installation is finished only once the importer wrote its receipt beside the data folder.
bool receipt_present(const Installation &installation) {
    // An external folder was accepted where it stood and never passed through the importer, so no
    // receipt can be asked of it.
    if (installation.kind == Installation::Kind::External) {
        return true;
    }
    std::error_code ignored;
    return files_provider().exists(installation.data_path.parent_path() / DiscImporter::receipt_file, ignored);
}

}  // namespace

// Call it only while the task is idle. `start` refuses work while a job runs, but by then the page
// and `task_done_` would already belong to the new job. `choose_image` and `choose_folder` test
// `running()` first for this reason.
void LauncherWindow::run_job(const QString &stage, const QString &subject, const QString &edition,
                             std::function<void(const Progress &)> work, Action done) {
    progress_->begin(stage, subject);
    progress_->set_edition(edition);
    show_page(Page::Progress);
    // Stored before the start, so the completion is in place however quickly the job ends.
    task_done_ = std::move(done);
    task_->start(std::move(work));
}

// The common way out for an image or folder that can't be used: pick another on the welcome page,
// or go back home with the settings as they were.
void LauncherWindow::show_source_problem(const ProblemText::Message &message) {
    show_problem(message, ui_text::choose_another, [this] { show_welcome(); }, ui_text::back, [this] { show_home(); });
}

// Needs an active installation, which is dereferenced without a test. A quick check hands the
// verifier the saved snapshot; a full check withholds it. The copy taken here keeps the job on one
// installation, while a retry reads the settings afresh.
void LauncherWindow::validate_installation(bool full_check) {
    const Installation installation = *settings_.active_installation;
    const ReleaseCatalog::Release *release = catalog_.by_id(installation.release_id);
    // An id the catalogue doesn't know and a list that won't load both end as null here, and so
    // share the problem page below.
    const FileManifest *manifest = release != nullptr ? manifest_for(*release) : nullptr;
    const QString shown = AppPaths::to_text(installation.data_path);
    if (manifest == nullptr || manifest->aggregate_sha256() != installation.manifest_sha256) {
        // The list the folder was accepted by is gone or replaced, so no file is worth reading.
        show_problem({ui_text::folder_changed_title, QString(ui_text::folder_changed_body).arg(shown), QString()},
                     ui_text::choose_another, [this] { show_welcome(); });
        return;
    }
    // A missing receipt doesn't stop the check, but it keeps a Verified result from being
    // accepted: the completion then takes its last branch.
    const bool receipt = receipt_present(installation);
    const fs::path snapshot_file = paths_.snapshot_file(installation.data_path, installation.manifest_sha256);
    // With no snapshot, by request or because none could be loaded, the verifier gets a null
    // pointer.
    const std::optional<FileSnapshot> snapshot = full_check ? std::nullopt : FileSnapshot::load(snapshot_file);

    // Held by both the work and the completion, so it lives until the later of them is gone.
    // `std::function` needs a copyable callable, which rules out a `unique_ptr` capture.
    auto result = std::make_shared<FolderVerifier::Result>();
    run_job(
        full_check ? ui_text::checking_folder : ui_text::checking_installed, shown, QString(),
        [result, folder = installation.data_path, manifest = *manifest, snapshot](const Progress &progress) {
            *result = FolderVerifier::check(folder, manifest, snapshot ? &*snapshot : nullptr, progress);
        },
        [this, result, full_check, receipt, shown, snapshot_file] {
            const auto again = [this, full_check] { validate_installation(full_check); };
            const auto welcome = [this] { show_welcome(); };
            if (result->status == FolderStatus::Verified && receipt) {
                // Renewed after a quick check as well as a full one, so the next quick check
                // compares with the latest good state.
                save_snapshot(result->snapshot, snapshot_file);
                show_home();
                if (full_check) {
                    // Asked for, so the answer is said; the check at start-up says nothing when all is well.
                    ready_->set_status(ui_text::verified_ok);
                }
            } else if (result->status == FolderStatus::Cancelled) {
                // Nothing was found to differ before the check stopped, so nothing is said to have changed.
                show_problem({ui_text::check_cancelled_title, ui_text::check_cancelled_body, QString()}, ui_text::retry,
                             again, ui_text::choose_another, welcome);
            } else {
                show_problem(ProblemText::for_folder(*result, shown, true), ui_text::retry, again,
                             ui_text::choose_another, welcome);
                if (full_check) {
                    // Which files differ is what the user asked the check for.
                    problem_->open_details();
                }
            }
        });
}

// Gives the edition's file list, loaded on first use and then kept in `manifests_`. The pointer is
// into that cache and stays the window's, so jobs capture a copy of the list. Null means the
// release names no list, the list failed to load, or it belongs to something else.
const FileManifest *LauncherWindow::manifest_for(const ReleaseCatalog::Release &release) {
    if (const auto cached = manifests_.find(release.id); cached != manifests_.end()) {
        return &cached->second;
    }
    if (release.manifest.empty()) {
        return nullptr;
    }
    // A list that fails is not remembered, so a repaired file is read at the next call.
    FileManifest manifest;
    // A list that loads may still be for another edition or another disc. Both its release id and
    // its parent hash must match the catalogue entry before it is cached.
    if (!manifest.load(release.manifest, nullptr) || manifest.release_id != release.id ||
        manifest.parent_raw_sha1 != release.raw_sha1) {
        return nullptr;
    }
    return &manifests_.emplace(release.id, std::move(manifest)).first->second;
}

void LauncherWindow::save_snapshot(const FileSnapshot &snapshot, const fs::path &file) {
    // Only a speed-up: without it the next quick check hashes every file.
    std::string error;
    if (!snapshot.save(file, &error)) {
        qWarning("could not save the verification snapshot: %s", error.c_str());
    }
}

void LauncherWindow::choose_image() {
    // `identify_image` ends in `run_job`, which must not be entered while a job runs.
    if (task_->running()) {
        return;
    }
    QString start = AppPaths::to_text(settings_.last_image_directory);
    // Before any image has been accepted there is no remembered folder, so the dialog opens in the
    // home folder.
    if (start.isEmpty()) {
        start = QDir::homePath();
    }
    const QString answer = LauncherDialogs(*services_.dialogs).choose_disc_image(this, start);
    if (answer.isEmpty()) {
        return;
    }
    welcome_->set_image_path(QDir::toNativeSeparators(answer));
    identify_image(AppPaths::to_path(answer));
}

// First of two jobs: this one only finds out which edition the image holds. Its completion turns
// away whatever can't be installed, and starts the extraction as a second job.
void LauncherWindow::identify_image(const fs::path &path) {
    auto result = std::make_shared<DiscImporter::Identification>();
    run_job(
        ui_text::checking_image, AppPaths::to_text(path.filename()), QString(),
        [result, path, &catalog = catalog_, clock = services_.clock, random = services_.random](const Progress &progress) {
            *result = DiscImporter(catalog, *clock, *random).identify(path, progress);
        },
        [this, result] {
            const DiscImporter::Identification &found = *result;
            if (found.status == ImageStatus::Cancelled) {
                show_welcome();
                return;
            }
            // `found.release` is dereferenced only past this point; the other statuses go to the
            // problem page without touching it.
            if (found.status != ImageStatus::Supported) {
                show_source_problem(ProblemText::for_image(found, catalog_));
                return;
            }
            // Asked before the extraction, so no time or disk space goes into an edition that
            // can't be played.
            if (found.release->runtime.empty()) {
                show_source_problem(runtime_problem(*found.release));
                return;
            }
            // `wrong_edition` has already put up its own page when it returns true.
            if (wrong_edition(*found.release)) {
                return;
            }
            // Kept in memory only; the settings save after the install writes it.
            settings_.last_image_directory = found.selected.parent_path();
            // Starts a job from within a completion, so the task must already count as idle here
            // or `start` would refuse. It also replaces `task_done_` while this completion is
            // still running.
            install_image(found);
        });
}

// `identification.release` must be set, which the Supported status checked by `identify_image`
// stands for. The job captures its own copies of the identification and the list, so neither
// argument has to outlive this call.
void LauncherWindow::install_image(const DiscImporter::Identification &identification) {
    const ReleaseCatalog::Release &release = *identification.release;
    const FileManifest *manifest = manifest_for(release);
    if (manifest == nullptr) {
        show_source_problem(region_problem(release));
        return;
    }
    // Read once, so a failure message names the folder the job really used.
    const fs::path root = games_root();
    auto result = std::make_shared<DiscImporter::InstallResult>();
    run_job(
        ui_text::extracting, AppPaths::to_text(identification.selected.filename()),
        QString(ui_text::recognized_edition).arg(utf8(release.display_name)),
        [result, identification, manifest = *manifest, root, &catalog = catalog_, clock = services_.clock,
         random = services_.random](const Progress &progress) {
            *result = DiscImporter(catalog, *clock, *random).install(identification, manifest, root, progress);
        },
        [this, result, root] {
            if (result->status == InstallStatus::Cancelled) {
                show_welcome();
                return;
            }
            if (result->status != InstallStatus::Installed) {
                show_problem(ProblemText::for_install(*result, AppPaths::to_text(root)), ui_text::choose_another,
                             [this] { show_welcome(); }, ui_text::change_folder, [this] {
                                 // Only an accepted new folder leads on to the welcome page; after
                                 // a cancelled or refused choice the problem page stays.
                                 if (change_games_root(this)) {
                                     show_welcome();
                                 }
                             });
                return;
            }
            const Installation &installation = result->installation;
            // The importer may return no snapshot. The installation is activated all the same, and
            // its first quick check takes longer.
            if (result->snapshot) {
                save_snapshot(*result->snapshot, paths_.snapshot_file(installation.data_path, installation.manifest_sha256));
            }
            activate(installation);
        });
}

void LauncherWindow::choose_folder() {
    if (task_->running()) {
        return;
    }
    const QString answer = LauncherDialogs(*services_.dialogs).choose_game_folder(this);
    if (!answer.isEmpty()) {
        verify_folder(AppPaths::to_path(answer));
    }
}

// Unlike `validate_installation`, this doesn't know the edition beforehand: the verifier gets the
// whole catalogue and reports the release it matched.
void LauncherWindow::verify_folder(const fs::path &path) {
    const QString shown = AppPaths::to_text(path);
    auto result = std::make_shared<FolderVerifier::Result>();
    run_job(
        ui_text::checking_folder, shown, QString(),
        [result, path, &catalog = catalog_](const Progress &progress) {
            *result = FolderVerifier(catalog).verify(path, progress);
        },
        [this, result, path, shown] {
            if (result->status == FolderStatus::Cancelled) {
                show_welcome();
                return;
            }
            // As with images, the release is read only after the status has vouched for it.
            if (result->status != FolderStatus::Verified) {
                show_source_problem(ProblemText::for_folder(*result, shown, false));
                return;
            }
            const ReleaseCatalog::Release &release = *result->release;
            if (release.runtime.empty()) {
                show_source_problem(runtime_problem(release));
                return;
            }
            if (wrong_edition(release)) {
                return;
            }
            // The list's hash is recorded with the installation, and `validate_installation` later
            // compares it, so a folder without a list can't be recorded.
            const FileManifest *manifest = manifest_for(release);
            if (manifest == nullptr) {
                show_source_problem(region_problem(release));
                return;
            }
            // Used where it stands: nothing is copied, and no image or installation id stands behind it.
            Installation installation;
            // This kind is what lets `receipt_present` pass a folder that has no receipt.
            installation.kind = Installation::Kind::External;
            installation.data_path = path;
            installation.release_id = release.id;
            installation.manifest_sha256 = manifest->aggregate_sha256();
            save_snapshot(result->snapshot, paths_.snapshot_file(path, installation.manifest_sha256));
            activate(installation);
        });
}

// True only once the folder exists, could be written to and is saved in the settings. On false,
// `games_root` is what it was before. Existing installations are not moved; the choice counts for
// later ones.
bool LauncherWindow::change_games_root(QWidget *parent) {
    const QString answer = LauncherDialogs(*services_.dialogs).choose_games_root(parent, AppPaths::to_text(games_root()));
    if (answer.isEmpty()) {
        return false;
    }
    const fs::path folder = AppPaths::to_path(answer);
    std::error_code error;
    // Has to come before the probe, which needs a folder to write into.
    files_provider().create_directories(folder, error);
    // The probe's name is new each time, so no file of the user's is ever opened over.
    if (error || !SaveFolder::write_probe(folder)) {
        set_banner(QString(ui_text::destination_body).arg(answer));
        return false;
    }
    // Put back if the save fails, so memory and the settings file don't name different folders.
    const fs::path previous = settings_.games_root;
    settings_.games_root = folder;
    if (!save_settings_or_warn()) {
        settings_.games_root = previous;
        return false;
    }
    // Takes away a refusal left by an earlier attempt.
    set_banner(QString());
    welcome_->set_destination(AppPaths::to_text(folder));
    return true;
}

fs::path LauncherWindow::games_root() const {
    return settings_.games_root.empty() ? paths_.default_games_root() : settings_.games_root;
}

// Null in two cases: nothing is active, or the active installation's release id is not in the
// catalogue.
const ReleaseCatalog::Release *LauncherWindow::active_release() const {
    return settings_.active_installation ? catalog_.by_id(settings_.active_installation->release_id) : nullptr;
}

// Makes an installation the active one as a single step: change the settings in memory, save, and
// on failure put both fields back. With edition A recorded at `a1` and a new copy at `a2`, the
// record becomes `a2`, the save succeeds, and only then is `a1` retired.
void LauncherWindow::activate(const Installation &installation) {
    const std::optional<Installation> previous = settings_.active_installation;
    // Serves twice: as the state to return to, and as the only place that still knows the replaced
    // copy after the record is overwritten.
    const std::map<std::string, Installation> previous_installations = settings_.installations;
    settings_.active_installation = installation;
    // One installation per edition: a new one replaces the record of the old.
    settings_.installations[installation.release_id] = installation;
    // The edition asked for through `set_up_edition` has arrived, so `wrong_edition` lets any
    // edition through again.
    expected_release_.clear();
    QString error;
    if (save_settings(&error)) {
        // The edition's earlier managed copy goes once the settings name the new one, never before.
        if (const auto replaced = previous_installations.find(installation.release_id);
            replaced != previous_installations.end() && replaced->second.data_path != installation.data_path) {
            // Not reached when the same folder is recorded again; retiring it then would hit the
            // data just activated.
            retire_installation(replaced->second);
        }
        show_home();
        return;
    }
    // Restored before the page is shown, so a retry runs from the old state and still finds the
    // copy to retire.
    settings_.active_installation = previous;
    settings_.installations = previous_installations;
    show_problem({ui_text::settings_save_failed, error, QString()}, ui_text::retry,
                 [this, installation] { activate(installation); }, ui_text::back, [this] { show_home(); });
}

// Expects `settings_.installations` to hold the new records already, since the loop takes any
// folder still listed there as in use. A retirement that fails is queued in the settings for
// `remove_retired_installations`.
void LauncherWindow::retire_installation(const Installation &replaced) {
    for (const auto &[release, recorded] : settings_.installations) {
        if (recorded.data_path == replaced.data_path) {
            return;  // still named
        }
    }
    std::string error;
    if (DiscImporter::retire(replaced, &error) != DiscImporter::Retirement::Failed) {
        return;
    }
    qWarning("%s; trying again at the next start", error.c_str());
    // The same installation is queued once, however often its retirement fails.
    if (std::find(settings_.retired_installations.begin(), settings_.retired_installations.end(), replaced) ==
        settings_.retired_installations.end()) {
        settings_.retired_installations.push_back(replaced);
        save_settings_or_warn();
    }
}

// Works through the queue left by failed retirements. Of three entries, one recorded again as an
// installation, one now retired and one failing again, only the last is kept.
void LauncherWindow::remove_retired_installations() {
    if (settings_.retired_installations.empty()) {
        return;
    }
    std::vector<Installation> kept;
    for (const Installation &retired : settings_.retired_installations) {
        const bool named = std::any_of(settings_.installations.begin(), settings_.installations.end(),
                                       [&](const auto &entry) { return entry.second.data_path == retired.data_path; });
        std::string error;
        // `named` is tested first, so `retire` is never called on a folder that an edition uses;
        // such an entry just leaves the queue.
        if (!named && DiscImporter::retire(retired, &error) == DiscImporter::Retirement::Failed) {
            qWarning("%s; trying again at the next start", error.c_str());
            kept.push_back(retired);
        }
    }
    // If every entry failed again, `kept` equals the old list, order included, and the settings
    // aren't written.
    if (kept != settings_.retired_installations) {
        settings_.retired_installations = std::move(kept);
        save_settings_or_warn();
    }
}

// False if the edition has no recorded installation, a game is running or the save failed; the
// active installation is then unchanged. The files aren't looked at here: `open_game_files`
// follows a switch with a quick check.
bool LauncherWindow::switch_version(const std::string &release_id) {
    const auto recorded = settings_.installations.find(release_id);
    if (recorded == settings_.installations.end() || game_running()) {
        return false;
    }
    const std::optional<Installation> previous = settings_.active_installation;
    settings_.active_installation = recorded->second;
    if (save_settings_or_warn()) {
        return true;
    }
    settings_.active_installation = previous;
    return false;
}

// Only remembers the wish. `wrong_edition` enforces it when an image or folder has been
// recognised, and `activate` clears it.
void LauncherWindow::set_up_edition(const std::string &release_id) {
    expected_release_ = release_id;
    show_welcome();
}

// True means the problem page is already up and the caller must stop. With no expected edition, or
// an id the catalogue doesn't know, any edition passes.
bool LauncherWindow::wrong_edition(const ReleaseCatalog::Release &release) {
    const ReleaseCatalog::Release *expected = expected_release_.empty() ? nullptr : catalog_.by_id(expected_release_);
    if (expected == nullptr || expected->id == release.id) {
        return false;
    }
    show_source_problem({ui_text::wrong_edition_title,
                         QString(ui_text::wrong_edition_body)
                             .arg(utf8(release.display_name), utf8(expected->display_name)),
                         QString()});
    return true;
}

void LauncherWindow::refresh_ready() {
    const ReleaseCatalog::Release *release = active_release();
    // Without a known edition the ready page keeps what it last showed.
    if (release == nullptr) {
        return;
    }
    ready_->set_edition(utf8(release->display_name));
    ready_->set_save_folder(AppPaths::to_text(save_root()));
    // Worked out anew at each call, so a remaster folder that has appeared or gone since shows up
    // here.
    ready_->set_remaster_status(remaster_status());
}

}  // namespace kesh::launcher
