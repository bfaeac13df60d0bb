/*
 * Builds the providers in two steps: those needed on every run, then, only with a repository
 * named, the ones for updating.
 */
#include "launcher/app/services/launcher_services.h"

namespace kesh::launcher {

LauncherServices LauncherServices::system(const QString &update_repository) {
    LauncherServices services;
    services.dialogs = std::make_unique<NativeFileDialogsProvider>();
    services.processes = std::make_unique<QtProcessRunnerProvider>();
    services.desktop = std::make_unique<SystemDesktopProvider>();
    services.locks = std::make_unique<QtFileLockProvider>();
    services.issue_repository = update_repository;
    if (update_repository.isEmpty()) {
        return services;
    }
    services.updates = std::make_unique<GitHubUpdateFeedProvider>(update_repository);
    services.downloads = std::make_unique<QtDownloadProvider>();
    services.tools = std::make_unique<QtToolsProvider>();
    // Comes last because it dereferences the two providers made just above. They live on the heap,
    // so moving the whole struct leaves their addresses unchanged.
    services.installer =
        std::make_unique<UpdateInstaller>(UpdateInstaller::detect(), *services.downloads, *services.tools);
    return services;
}

}  // namespace kesh::launcher
