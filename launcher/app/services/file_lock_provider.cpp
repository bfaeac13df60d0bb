#include "launcher/app/services/file_lock_provider.h"

#include <QLockFile>
#include <system_error>
#include <utility>

#include "launcher/app/window/app_paths.h"

namespace kesh::launcher {

namespace {

class QtLock final : public FileLockProvider::Lock {
public:
    explicit QtLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}

private:
    std::unique_ptr<QLockFile> file_;  // unlocks and removes the file when destroyed
};

std::string failure_text(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return "another process holds it";
    case QLockFile::PermissionError:
        return std::make_error_code(std::errc::permission_denied).message();
    default:
        return "the lock file cannot be created";
    }
}

}  // namespace

std::unique_ptr<FileLockProvider::Lock> QtFileLockProvider::try_lock(const std::filesystem::path &path,
                                                                      std::string *error) {
    auto file = std::make_unique<QLockFile>(AppPaths::to_text(path));
    // The launcher and the game hold their locks for hours. Qt's default would call a lock stale after
    // 30 s even while its owner runs; with 0 only a lock whose owner is gone is stale.
    file->setStaleLockTime(0);
    if (!file->tryLock(0)) {
        if (error != nullptr) {
            *error = failure_text(file->error());
        }
        return nullptr;
    }
    return std::make_unique<QtLock>(std::move(file));
}

}  // namespace kesh::launcher
