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

    static constexpr const char *lock_file_name = ".kesh-native-game.lock";
    static constexpr const char *card_root_variable = "KESH_CARD_ROOT";
    static constexpr const char *app_id_variable = "SDL_APP_ID";
    static constexpr const char *no_error_dialog_variable = "KESH_NO_ERROR_DIALOG";
    static constexpr const char *report_prefix_variable = "KESH_REPORT_PREFIX";
    static constexpr const char *remaster_root_variable = "KESH_REMASTER_ROOT";
    static constexpr const char *language_variable = "KESH_LANGUAGE";
    static constexpr const char *mods_directory_variable = "KESH_MODS_DIR";
    static constexpr const char *bundled_mods_directory_variable = "KESH_BUNDLED_MODS_DIR";
    static constexpr const char *record_variable = "KESH_RECORD";
    static constexpr const char *session_directory_variable = "KESH_SESSION_DIR";
    // The game's own override of its disc folder: only the launcher's argument may name the game data.
    static constexpr const char *disc_path_variable = "KESH_DISC_PATH";
    static constexpr int graphics_unavailable_exit_code = 4;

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
    // Whether the last run that ended was ended by a signal; its exit code is then the signal's number.
    bool crashed() const { return crashed_; }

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
    bool crashed_ = false;
};

}  // namespace kesh::launcher
