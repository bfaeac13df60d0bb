// Until the settings dialog is built, the ready page's Settings button does nothing; the theme toggle
// is the only setting the window changes.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::open_settings() {}

}  // namespace kesh::launcher
