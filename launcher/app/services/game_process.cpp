/*
 * Starts the game through the process runner and holds the save folder's lock while that run
 * lasts. `start` checks its input, takes the lock, turns the paths and stored folders into
 * arguments and environment variables, and hands the request to the runner. The runner's signals
 * come back through the connections made in the constructor, which drop the lock before passing
 * the outcome on. The stored folders are read only inside `start`, so changing them does not touch
 * a running game.
 */
#include "launcher/app/services/game_process.h"

#include <system_error>

#include "launcher/app/services/process_runner_provider.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// One variable the game is given. An entry that is not `always` is given only with a value.
struct Variable {
    const char *name;
    QString value;
    bool always;
};

GameProcess::Ending ending_of(int exit_code, bool crashed) {
    // The crash flag is tested first because a crashed run's exit code is a signal number: 4 with
    // `crashed` is Error, while a plain exit with 4 is GraphicsUnavailable.
    if (crashed || (exit_code != 0 && exit_code != GameProcess::graphics_unavailable_exit_code)) {
        return GameProcess::Ending::Error;
    }
    return exit_code == 0 ? GameProcess::Ending::Quit : GameProcess::Ending::GraphicsUnavailable;
}

bool fail(QString *error, const QString &message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

}  // namespace

GameProcess::GameProcess(ProcessRunnerProvider &runner, FileLockProvider &locks, QObject *parent)
    : QObject(parent), runner_(runner), locks_(locks) {
    connect(&runner_, &ProcessRunnerProvider::started, this, &GameProcess::started);
    connect(&runner_, &ProcessRunnerProvider::failed, this, [this](const QString &message) {
        // Released before the signal goes out, so that a slot that calls `start` again at once can
        // lock the same save folder.
        release_lock();
        emit failed(message);
    });
    connect(&runner_, &ProcessRunnerProvider::finished, this, [this](int exit_code, bool crashed) {
        release_lock();
        // Stored before `exited`, so that a slot reading `crashed()` gets the run that just ended.
        crashed_ = crashed;
        emit exited(exit_code, ending_of(exit_code, crashed));
    });
}

GameProcess::~GameProcess() { release_lock(); }

bool GameProcess::start(const fs::path &executable, const fs::path &data_directory, const fs::path &save_root,
                        const fs::path &working_directory, const fs::path &log_file,
                        const fs::path &session_directory, QString *error) {
    // Must come before the lock is tried: a refused `try_lock` returns empty, and assigning that
    // to `lock_` would free the running game's lock.
    if (runner_.running()) {
        return fail(error, ui_text::save_locked);
    }
    std::error_code ignored;
    if (executable.empty() || !files_provider().is_regular_file(executable, ignored)) {
        return fail(error, ui_text::runtime_missing);
    }
    lock_ = locks_.try_lock(save_root / lock_file_name, nullptr);
    if (!lock_) {
        // Another launcher's game plays from this save folder.
        return fail(error, ui_text::save_locked);
    }
    files_provider().create_directories(log_file.parent_path(), ignored);
    files_provider().create_directories(working_directory, ignored);
    log_file_ = log_file;

    // Only the last extension goes: `logs/run.log` gives the prefix `logs/run`.
    fs::path report_prefix = log_file;
    report_prefix.replace_extension();
    const bool recording = !session_directory.empty();
    const Variable variables[] = {
        {card_root_variable, AppPaths::to_text(save_root), true},
        {app_id_variable, QStringLiteral(KESH_LAUNCHER_APP_ID), true},
        {no_error_dialog_variable, QStringLiteral("1"), true},
        {report_prefix_variable, AppPaths::to_text(report_prefix), true},
        {remaster_root_variable, AppPaths::to_text(remaster_root_), true},
        {language_variable, ui_text::language(), true},
        {mods_directory_variable, AppPaths::to_text(mods_directory_), false},
        {bundled_mods_directory_variable, AppPaths::to_text(bundled_mods_directory_), false},
        {record_variable, recording ? QStringLiteral("1") : QString(), false},
        {session_directory_variable, AppPaths::to_text(session_directory), false},
    };

    ProcessRunnerProvider::Request request;
    request.program = AppPaths::to_text(executable);
    request.arguments = {AppPaths::to_text(data_directory)};
    // Whatever the launcher itself was started with, the game sees only this run's values: a variable
    // given "only when" is absent otherwise.
    request.removed << QString::fromLatin1(disc_path_variable);
    for (const Variable &variable : variables) {
        const QString name = QString::fromLatin1(variable.name);
        // The runner removes names before it adds values, so a name may be in both lists; an
        // inherited KESH_RECORD thus disappears when nothing is recorded.
        request.removed << name;
        if (variable.always || !variable.value.isEmpty()) {
            request.environment.insert(name, variable.value);
        }
    }
    request.working_directory = AppPaths::to_text(working_directory);
    request.log_file = AppPaths::to_text(log_file);
    // `failed` may arrive before this call returns, as when the log cannot be opened; the lock is
    // then already free, and the result is still true.
    runner_.start(request);
    return true;
}

void GameProcess::set_remaster_root(const fs::path &folder) { remaster_root_ = folder; }

void GameProcess::set_mods_directory(const fs::path &folder) { mods_directory_ = folder; }

void GameProcess::set_bundled_mods_directory(const fs::path &folder) { bundled_mods_directory_ = folder; }

bool GameProcess::running() const { return runner_.running(); }

void GameProcess::release_lock() { lock_.reset(); }

}  // namespace kesh::launcher
