#pragma once
// One of each provider the launcher reaches the world through, with the process-wide clock and random
// source. `main` builds the real set once and moves it into the window, which hands the pieces on.

#include <QString>
#include <memory>

#include "launcher/app/services/desktop_provider.h"
#include "launcher/app/services/download_provider.h"
#include "launcher/app/services/file_dialogs_provider.h"
#include "launcher/app/services/file_lock_provider.h"
#include "launcher/app/services/process_runner_provider.h"
#include "launcher/app/services/tools_provider.h"
#include "launcher/app/services/update_feed_provider.h"
#include "launcher/app/services/update_installer.h"
#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/random_provider.h"

namespace kesh::launcher {

// Destroyed in reverse field order, so the installer goes before the downloads and tools it uses.
struct LauncherServices {
    std::unique_ptr<FileDialogsProvider> dialogs;
    std::unique_ptr<ProcessRunnerProvider> processes;
    std::unique_ptr<UpdateFeedProvider> updates;    // may be empty
    std::unique_ptr<DownloadProvider> downloads;    // may be empty
    std::unique_ptr<ToolsProvider> tools;           // may be empty
    std::unique_ptr<UpdateInstaller> installer;     // may be empty
    std::unique_ptr<DesktopProvider> desktop;
    std::unique_ptr<FileLockProvider> locks;
    QString issue_repository;  // owner/name, whose issue page bug reports open
    const ClockProvider *clock = &ClockProvider::system();
    RandomProvider *random = &RandomProvider::system();

    // The real set. Without a repository there is nothing to update from: no feed, downloads, tools or
    // installer.
    static LauncherServices system(const QString &update_repository);
};

}  // namespace kesh::launcher
