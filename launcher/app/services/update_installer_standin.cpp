// Until the self-update is built no installer is ever made: the services bundle leaves its `installer`
// empty, so the window offers no update to install, and there is nothing to clean up or wait for. An
// installer made all the same has no package to name.
#include "launcher/app/services/update_installer.h"

namespace kesh::launcher {

UpdateInstaller::~UpdateInstaller() = default;

void UpdateInstaller::clean_up() {}

void UpdateInstaller::wait_for_work() {}

QString UpdateInstaller::package_name(const QString &) const { return QString(); }

}  // namespace kesh::launcher
