// Until the game files dialog is built, its button does nothing and no remastered edition is used.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::open_game_files() {}

std::filesystem::path LauncherWindow::remaster_folder() const { return {}; }

QString LauncherWindow::remaster_status() const { return {}; }

void LauncherWindow::show_remaster(GameFilesDialog &) const {}

}  // namespace kesh::launcher
