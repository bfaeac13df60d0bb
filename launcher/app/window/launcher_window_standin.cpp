// Until the window's pages and flows are built, the main window is empty: it has the launcher's title,
// icon and size, applies the theme the desktop asks for when it starts, and never runs the game.
#include <QApplication>
#include <utility>

#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

LauncherWindow::LauncherWindow(AppPaths paths, LauncherServices services, QString version, QWidget *parent)
    : QMainWindow(parent), paths_(std::move(paths)), services_(std::move(services)), version_(std::move(version)) {
    setWindowTitle(ui_text::window_title);
    setWindowIcon(Theme::window_icon());
    setMinimumSize(860, 600);
    resize(1100, 680);
}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::start() {
    Theme::apply(*qApp, Theme::resolve_dark(LauncherSettings::Theme::System));
}

bool LauncherWindow::game_running() const { return false; }

}  // namespace kesh::launcher
