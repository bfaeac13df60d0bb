// Until the play flow is built, no game is ever started: `start` refuses with the missing-program
// message. Whether a game runs is still the runner's answer, so a runner that reports a child makes the
// window behave as while a game runs.
#include "launcher/app/services/game_process.h"

#include "launcher/app/services/process_runner_provider.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

GameProcess::GameProcess(ProcessRunnerProvider &runner, FileLockProvider &locks, QObject *parent)
    : QObject(parent), runner_(runner), locks_(locks) {}

GameProcess::~GameProcess() { release_lock(); }

bool GameProcess::start(const std::filesystem::path &, const std::filesystem::path &, const std::filesystem::path &,
                        const std::filesystem::path &, const std::filesystem::path &, const std::filesystem::path &,
                        QString *error) {
    if (error != nullptr) {
        *error = ui_text::runtime_missing;
    }
    return false;
}

void GameProcess::set_remaster_root(const std::filesystem::path &folder) { remaster_root_ = folder; }

void GameProcess::set_mods_directory(const std::filesystem::path &folder) { mods_directory_ = folder; }

void GameProcess::set_bundled_mods_directory(const std::filesystem::path &folder) { bundled_mods_directory_ = folder; }

bool GameProcess::running() const { return runner_.running(); }

void GameProcess::release_lock() { lock_.reset(); }

}  // namespace kesh::launcher
