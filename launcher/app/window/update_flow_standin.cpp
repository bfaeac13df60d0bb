// Until the update check and the release notes are built, a check is still asked of the checker, whose
// answer shows nothing, and the release notes never open.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::check_updates(bool manual) {
    manual_update_check_ = manual;
    updates_->check();
}

void LauncherWindow::show_update_result(const UpdateChecker::Result &) { manual_update_check_ = false; }

void LauncherWindow::show_whats_new() {}

void LauncherWindow::place_whats_new() {}

void LauncherWindow::uncover_page() {}

void LauncherWindow::show_whats_new_after_update() {}

void LauncherWindow::remember_this_version() {}

}  // namespace kesh::launcher
