// Mods: the mods dialog over the user mods folder, the example mods beside the launcher and the active
// edition, whose serial the manifests must name.
#include "launcher/app/dialogs/mods_dialog.h"
#include "launcher/app/window/launcher_window.h"

namespace kesh::launcher {

void LauncherWindow::open_mods() {
    const ReleaseCatalog::Release *release = settings_.active_installation ? active_release() : nullptr;
    // No active edition leaves the serial empty, which the library reads as the North American one.
    ModsDialog dialog(ModLibrary(paths_.mods_directory(), paths_.bundled_mods_directory(),
                                 release != nullptr ? release->serial : std::string()),
                      *services_.dialogs, *services_.desktop, this);
    dialog.exec();
}

}  // namespace kesh::launcher
