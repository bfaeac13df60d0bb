#pragma once
// The launcher's main window. It owns the folders, the providers and the version for its whole life.

#include <QMainWindow>
#include <QString>

#include "launcher/app/services/launcher_services.h"
#include "launcher/app/window/app_paths.h"

namespace kesh::launcher {

class LauncherWindow : public QMainWindow {
    Q_OBJECT

public:
    LauncherWindow(AppPaths paths, LauncherServices services, QString version, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    // The start-up sequence; called once, after the window is shown.
    void start();
    bool game_running() const;

signals:
    // Asks for a new window at the same place and size, built with the current texts.
    void rebuild_requested();

private:
    AppPaths paths_;
    LauncherServices services_;
    QString version_;
};

}  // namespace kesh::launcher
