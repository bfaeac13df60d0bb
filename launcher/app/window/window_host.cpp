#include "launcher/app/window/window_host.h"

#include <QTimer>
#include <utility>

#include "launcher/app/services/launcher_services.h"
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

WindowHost::WindowHost(AppPaths paths, QString update_repository, QString version)
    : paths_(std::move(paths)), update_repository_(std::move(update_repository)), version_(std::move(version)) {}

WindowHost::~WindowHost() = default;

void WindowHost::build(const std::optional<QRect> &geometry) {
    LauncherServices services = LauncherServices::system(update_repository_);
    window_ = std::make_unique<LauncherWindow>(paths_, std::move(services), version_);
    connect(window_.get(), &LauncherWindow::rebuild_requested, this,
            [this] { QTimer::singleShot(0, this, &WindowHost::rebuild); });
    if (geometry) {
        window_->setGeometry(*geometry);
    }
    window_->show();
    window_->start();
}

void WindowHost::rebuild() {
    if (window_ == nullptr) {
        return;
    }
    // The old window stays until the new one stands, and goes even when building it throws.
    const std::unique_ptr<LauncherWindow> old = std::move(window_);
    build(old->geometry());
}

void WindowHost::activate() {
    if (window_ == nullptr || window_->game_running()) {
        return;
    }
    // Only a minimised window changes state: a maximised one comes back maximised.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace kesh::launcher
