#pragma once
// Holds the launcher's current main window: makes it, replaces it when it asks to be rebuilt, and brings
// it forward when a later start of the launcher asks.

#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "launcher/app/window/app_paths.h"

namespace kesh::launcher {

class LauncherWindow;

class WindowHost : public QObject {
    Q_OBJECT

public:
    WindowHost(AppPaths paths, QString update_repository, QString version);
    ~WindowHost() override;

    // A new window with a fresh set of providers, shown and started; the previous one, if any, goes.
    void build(const std::optional<QRect> &geometry);
    // Back from minimised or hidden, raised and focused; ignored while the game runs.
    void activate();
    LauncherWindow *window() const { return window_.get(); }

private:
    // From the event loop, never inside the window's own signal.
    void rebuild();

    AppPaths paths_;
    QString update_repository_;
    QString version_;
    std::unique_ptr<LauncherWindow> window_;
};

}  // namespace kesh::launcher
