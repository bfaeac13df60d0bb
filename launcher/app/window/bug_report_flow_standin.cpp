// Until bug reports are built, "Report a bug" does nothing.
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

QString LauncherWindow::bug_report_summary(const std::filesystem::path &, const QString &) const { return {}; }

void LauncherWindow::report_bug(const std::filesystem::path &, const QString &) {}

void LauncherWindow::report_latest_run() {}

}  // namespace kesh::launcher
