/*
 * Lets one file lock decide the role of the process: the holder opens a local server, and a
 * process that fails to get the lock connects to that server as a client. Both sides derive the
 * socket name from the folder's path, so they need to share nothing else. The holder learns of a
 * client through its event loop, which turns each accepted connection into one signal.
 */
#include "launcher/app/window/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cstring>

#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/sha256.h"

namespace kesh::launcher {

namespace {

constexpr std::size_t kServerNameDigits = 16;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 1000;

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path &data_directory, FileLockProvider &locks, QObject *parent)
    : QObject(parent),
      locks_(locks),
      lock_path_(data_directory / lock_name),
      server_name_(server_name_for(data_directory)) {
    files_provider().create_directories(data_directory, folder_error_);
}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();
    }
    lock_.reset();
}

QString SingleInstance::server_name_for(const std::filesystem::path &data_directory) {
    // The name keeps 16 hex digits, 64 bits of the digest, so its length doesn't grow with the
    // path.
    const QByteArray bytes = AppPaths::to_text(data_directory).toUtf8();
    Sha256 digest;
    digest.update(bytes.constData(), std::size_t(bytes.size()));
    return QString::fromLatin1(server_prefix) +
           QString::fromStdString(digest.hex_digest().substr(0, kServerNameDigits));
}

bool SingleInstance::acquire() {
    lock_.reset();
    answered_ = false;
    lock_error_.clear();
    lock_ = locks_.try_lock(lock_path_, &lock_error_);
    if (lock_ != nullptr) {
        // A launcher that crashed may have left its socket behind.
        QLocalServer::removeServer(server_name_);
        delete server_;
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::take_connections);
        server_->listen(server_name_);  // when it cannot listen, this launcher simply cannot be brought forward
        return true;
    }
    // Blocks the caller for up to one second to connect and one more to write. The connection
    // alone sets `answered_`; a write that times out doesn't clear it.
    QLocalSocket socket;
    socket.connectToServer(server_name_, QIODevice::ReadWrite);
    answered_ = socket.waitForConnected(kConnectTimeoutMs);
    if (answered_) {
        socket.write(show_message, qint64(std::strlen(show_message)));
        socket.waitForBytesWritten(kWriteTimeoutMs);
    }
    socket.close();
    return false;
}

// A folder error goes first, since a lock file can't be made in a folder that isn't there.
std::string SingleInstance::failure() const {
    const std::string reason = folder_error_ ? folder_error_.message() : lock_error_;
    return "cannot take the lock " + AppPaths::to_text(lock_path_).toStdString() + ": " + reason;
}

void SingleInstance::take_connections() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (server_->hasPendingConnections()) {
        server_->nextPendingConnection()->deleteLater();
        emit activation_requested();
    }
}

}  // namespace kesh::launcher
