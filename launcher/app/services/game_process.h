#pragma once
// The game program's process: started with its data folder, save folder, log file and environment, the
// save folder locked while it runs, and how it ended.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

#include "launcher/app/services/file_lock_provider.h"

namespace kesh::launcher {

class ProcessRunnerProvider;

class GameProcess : public QObject {
    Q_OBJECT

public:
    enum class Ending { Quit = 0, Error = 1, GraphicsUnavailable = 2 };
    Q_ENUM(Ending)

    // Both providers must outlive the object.
    GameProcess(ProcessRunnerProvider &runner, FileLockProvider &locks, QObject *parent = nullptr);
    ~GameProcess() override;

    // False with a message for the user when the game was not started; otherwise the signals tell how
    // it went.
    bool start(const std::filesystem::path &executable, const std::filesystem::path &data_directory,
               const std::filesystem::path &save_root, const std::filesystem::path &working_directory,
               const std::filesystem::path &log_file, const std::filesystem::path &session_directory,
               QString *error);
    // For the next start; each may be empty.
    void set_remaster_root(const std::filesystem::path &folder);
    void set_mods_directory(const std::filesystem::path &folder);
    void set_bundled_mods_directory(const std::filesystem::path &folder);
    bool running() const;
    // Of the last start that passed its checks; empty before the first.
    const std::filesystem::path &log_file() const { return log_file_; }

signals:
    void started();
    void failed(const QString &message);
    void exited(int exit_code, kesh::launcher::GameProcess::Ending ending);

private:
    void release_lock();

    ProcessRunnerProvider &runner_;
    FileLockProvider &locks_;
    std::unique_ptr<FileLockProvider::Lock> lock_;
    std::filesystem::path log_file_;
    std::filesystem::path remaster_root_;
    std::filesystem::path mods_directory_;
    std::filesystem::path bundled_mods_directory_;
};

}  // namespace kesh::launcher
