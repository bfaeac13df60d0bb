// Until the play flow is built, Play does nothing and no game is started, so none of its outcomes
// arrives.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::launch() {}

void LauncherWindow::game_started() {}

void LauncherWindow::game_failed(const QString &) {}

void LauncherWindow::game_exited(int, GameProcess::Ending) {}

}  // namespace kesh::launcher
