// Until the mods dialog is built, the ready page's Mods button does nothing.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::open_mods() {}

}  // namespace kesh::launcher
