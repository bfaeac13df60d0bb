#pragma once
// The self-updater. Until it is built, only what start-up needs exists: the argument a freshly installed
// launcher is started with, and the type the services bundle may own.

#include <QObject>

namespace kesh::launcher {

class UpdateInstaller : public QObject {
public:
    // The new launcher waits for the old one, which is still exiting, to release the data folder.
    static constexpr const char *after_update_argument = "--after-update";

    ~UpdateInstaller() override;
};

}  // namespace kesh::launcher
