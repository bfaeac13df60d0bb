// Until the save folder and the memory-card import are built, the ready page's save buttons do nothing
// and no save folder is chosen.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

std::filesystem::path LauncherWindow::save_root() const { return {}; }

void LauncherWindow::browse_saves() {}

void LauncherWindow::use_save_root(const std::filesystem::path &) {}

void LauncherWindow::open_saves() {}

void LauncherWindow::import_card() {}

}  // namespace kesh::launcher
