// The game files dialog as the window runs it, and the remastered edition: which folder the game is
// given, what the ready page and the dialog say about it, and where it is looked for.
#include <QDir>
#include <vector>

#include "launcher/app/dialogs/game_files_dialog.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/remaster_install.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSteamRootVariable = "KESH_STEAM_ROOT";

// A root given in the environment is the only one searched; otherwise the client's usual folders.
std::vector<fs::path> steam_roots() {
    if (!qEnvironmentVariableIsEmpty(kSteamRootVariable)) {
        return {AppPaths::to_path(QString::fromLocal8Bit(qgetenv(kSteamRootVariable)))};
    }
    return RemasterInstall::default_steam_roots(AppPaths::to_path(QDir::homePath()));
}

}  // namespace

void LauncherWindow::open_game_files() {
    std::vector<GameFilesEdition> editions;
    for (const ReleaseCatalog::Release &release : catalog_.releases()) {
        if (release.runtime.empty()) {
            continue;  // nothing this build could play
        }
        const auto installed = settings_.installations.find(release.id);
        editions.push_back({QString::fromStdString(release.id), QString::fromStdString(release.display_name),
                            installed != settings_.installations.end() ? AppPaths::to_text(installed->second.data_path)
                                                                       : QString()});
    }
    const ReleaseCatalog::Release *active = active_release();
    GameFilesDialog dialog(editions, active != nullptr ? QString::fromStdString(active->id) : QString(),
                           AppPaths::to_text(games_root()), game_running(), this);
    show_remaster(dialog);

    // Set-up and verification wait until the dialog has closed; everything else is saved at once.
    enum class Then { Nothing = 0, SetUp = 1, Verify = 2 };
    Then then = Then::Nothing;
    QString set_up_id;
    bool switched = false;
    connect(&dialog, &GameFilesDialog::version_chosen, this, [&](const QString &id) {
        if (switch_version(id.toUtf8().toStdString())) {
            switched = true;
        }
    });
    connect(&dialog, &GameFilesDialog::set_up, this, [&](const QString &id) {
        set_up_id = id;
        then = Then::SetUp;
        dialog.accept();
    });
    connect(&dialog, &GameFilesDialog::show_game_files, this, [this, &dialog](const QString &id) {
        const auto installed = settings_.installations.find(id.toUtf8().toStdString());
        if (installed != settings_.installations.end()) {
            open_folder_or_show_path(&dialog, *services_.desktop, AppPaths::to_text(installed->second.data_path));
        }
    });
    connect(&dialog, &GameFilesDialog::verify_game_files, this, [&] {
        then = Then::Verify;
        dialog.accept();
    });
    connect(&dialog, &GameFilesDialog::change_games_root, this, [&] {
        if (change_games_root(&dialog)) {
            dialog.set_games_root(AppPaths::to_text(games_root()));
        }
    });
    connect(&dialog, &GameFilesDialog::use_remaster_changed, this, [this](bool use) {
        settings_.use_remaster = use;
        save_settings_or_warn();
    });
    connect(&dialog, &GameFilesDialog::choose_remaster, this, [&] {
        const QString answer =
            LauncherDialogs(*services_.dialogs).choose_remaster_folder(&dialog, AppPaths::to_text(remaster_folder()));
        if (answer.isEmpty()) {
            return;
        }
        settings_.remaster_root = AppPaths::to_path(answer);
        save_settings_or_warn();
        show_remaster(dialog);
    });
    connect(&dialog, &GameFilesDialog::find_remaster, this, [&] {
        // A chosen folder is forgotten: from now on the Steam libraries are searched.
        settings_.remaster_root.clear();
        save_settings_or_warn();
        show_remaster(dialog);
    });
    dialog.exec();

    if (then == Then::SetUp) {
        set_up_edition(set_up_id.toUtf8().toStdString());
    } else if (then == Then::Verify) {
        validate_installation(true);
    } else if (switched) {
        validate_installation(false);
    } else {
        ready_->set_remaster_status(remaster_status());
    }
}

fs::path LauncherWindow::remaster_folder() const {
    if (!settings_.use_remaster) {
        return {};
    }
    if (!settings_.remaster_root.empty()) {
        // A chosen folder is never replaced by a search, even when it does not hold the edition.
        return RemasterInstall::looks_like(settings_.remaster_root) ? settings_.remaster_root : fs::path();
    }
    return RemasterInstall::find(steam_roots()).value_or(fs::path());
}

QString LauncherWindow::remaster_status() const {
    if (!remaster_folder().empty()) {
        return ui_text::remaster_in_use;
    }
    // Wanted, but nothing usable was found.
    return settings_.use_remaster ? QString(ui_text::remaster_hint) : QString();
}

void LauncherWindow::show_remaster(GameFilesDialog &dialog) const {
    QString where;
    if (!settings_.remaster_root.empty()) {
        const bool usable = RemasterInstall::looks_like(settings_.remaster_root);
        where = QString(usable ? ui_text::remaster_chosen : ui_text::remaster_not_it)
                    .arg(AppPaths::to_text(settings_.remaster_root));
    } else if (const std::optional<fs::path> found = RemasterInstall::find(steam_roots())) {
        where = QString(ui_text::remaster_found).arg(AppPaths::to_text(*found));
    } else {
        where = ui_text::remaster_not_found;
    }
    dialog.set_remaster(settings_.use_remaster, where);
}

}  // namespace kesh::launcher
