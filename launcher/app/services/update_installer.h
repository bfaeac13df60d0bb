#pragma once
// The self-updater. Until it is built, only what start-up and the window need exists: the argument a
// freshly installed launcher is started with, the type the services bundle may own, and the three calls
// the window makes of it.

#include <QObject>
#include <QString>

namespace kesh::launcher {

class UpdateInstaller : public QObject {
public:
    // The new launcher waits for the old one, which is still exiting, to release the data folder.
    static constexpr const char *after_update_argument = "--after-update";

    ~UpdateInstaller() override;

    // Removes what an earlier update left behind.
    void clean_up();
    // Blocks until the package is in place, when one is being put there.
    void wait_for_work();
    // The file name of this installation's package of `version` among a release's files; empty when
    // this copy cannot update itself.
    QString package_name(const QString &version) const;
};

}  // namespace kesh::launcher
