// Until the self-update's dialogs are built, no update is offered for installing, so none of these is
// reached.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::install_update(const UpdateChecker::Result &, const QString &) {}

void LauncherWindow::offer_restart(const QString &) {}

void LauncherWindow::show_update_failed(const QString &, const QUrl &) {}

}  // namespace kesh::launcher
