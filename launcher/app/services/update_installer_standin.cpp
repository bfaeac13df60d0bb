// Until the self-update is built no installer is ever made: the services bundle leaves its `installer`
// empty, so the window offers no update to install.
#include "launcher/app/services/update_installer.h"

namespace kesh::launcher {

UpdateInstaller::~UpdateInstaller() = default;

}  // namespace kesh::launcher
