#include "launcher/app/window/launcher_resources.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE declares the set's registration function where it stands, so it must stand outside
// every namespace.
static void register_launcher_resource_set() { Q_INIT_RESOURCE(launcher); }

namespace kesh::launcher {

void ensure_launcher_resources() {
    static std::once_flag s_registered;
    std::call_once(s_registered, register_launcher_resource_set);
}

}  // namespace kesh::launcher
