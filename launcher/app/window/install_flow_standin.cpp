// Until the install and verify flow is built, nothing is installed or checked: the welcome page's
// choosers do nothing, and an active installation from the settings is taken as it stands. Where disc
// images go and which edition is active are read from the settings, as the frame needs them.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::validate_installation(bool) { show_home(); }

const FileManifest *LauncherWindow::manifest_for(const ReleaseCatalog::Release &) { return nullptr; }

void LauncherWindow::save_snapshot(const FileSnapshot &, const std::filesystem::path &) {}

void LauncherWindow::choose_image() {}

void LauncherWindow::identify_image(const std::filesystem::path &) {}

void LauncherWindow::install_image(const DiscImporter::Identification &) {}

void LauncherWindow::choose_folder() {}

void LauncherWindow::verify_folder(const std::filesystem::path &) {}

bool LauncherWindow::change_games_root(QWidget *) { return false; }

std::filesystem::path LauncherWindow::games_root() const {
    return settings_.games_root.empty() ? paths_.default_games_root() : settings_.games_root;
}

const ReleaseCatalog::Release *LauncherWindow::active_release() const {
    return settings_.active_installation ? catalog_.by_id(settings_.active_installation->release_id) : nullptr;
}

void LauncherWindow::activate(const Installation &) {}

bool LauncherWindow::switch_version(const std::string &) { return false; }

void LauncherWindow::set_up_edition(const std::string &) {}

bool LauncherWindow::wrong_edition(const ReleaseCatalog::Release &) { return false; }

void LauncherWindow::refresh_ready() {}

}  // namespace kesh::launcher
