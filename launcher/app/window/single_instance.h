#pragma once
// One launcher per data folder. The first launcher holds "launcher.lock" in the data folder for its whole
// run and listens on a local socket named from the folder; a later one finds the lock taken, asks the
// first one through the socket to show itself, and ends.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "launcher/app/services/file_lock_provider.h"

class QLocalServer;

namespace kesh::launcher {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char *lock_name = "launcher.lock";
    static constexpr const char *server_prefix = "kesh-native-launcher-";
    // What a later launcher sends; the server counts the connection and never reads it.
    static constexpr const char *show_message = "show";

    // Creates the data folder; a failure shows as a lock that cannot be taken.
    SingleInstance(const std::filesystem::path &data_directory, FileLockProvider &locks, QObject *parent = nullptr);
    // Closes the server, then releases the lock.
    ~SingleInstance() override;

    // True when this process now holds the lock. Each call is a fresh attempt; a failed one has asked the
    // launcher that holds the lock, if one listens, to show itself.
    bool acquire();
    // After a failed `acquire`: a running launcher took the request.
    bool answered() const { return answered_; }
    // After a failed `acquire`: the lock file and why it was not taken.
    std::string failure() const;

    // Every launcher of the same data folder, and only those, has the same name.
    static QString server_name_for(const std::filesystem::path &data_directory);

signals:
    // Once for every connection a later launcher makes.
    void activation_requested();

private:
    void take_connections();

    FileLockProvider &locks_;
    std::filesystem::path lock_path_;
    std::unique_ptr<FileLockProvider::Lock> lock_;
    QLocalServer *server_ = nullptr;  // a child, only while the lock is held
    QString server_name_;
    std::error_code folder_error_;
    std::string lock_error_;
    bool answered_ = false;
};

}  // namespace kesh::launcher
