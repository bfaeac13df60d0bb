// Until the self-update is built no installer is ever made: the services bundle leaves its `installer`
// empty, so the window offers no update to install, and there is nothing to clean up or wait for.
#include "launcher/app/services/update_installer.h"

namespace kesh::launcher {

UpdateInstaller::~UpdateInstaller() = default;

void UpdateInstaller::clean_up() {}

void UpdateInstaller::wait_for_work() {}

}  // namespace kesh::launcher
