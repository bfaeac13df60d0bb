#pragma once
// Cross-process lock files: one launcher per data folder, one game per save folder.

#include <filesystem>
#include <memory>
#include <string>

namespace kesh::launcher {

class FileLockProvider {
public:
    // Holding the object holds the lock; destroying it releases the lock.
    class Lock {
    public:
        virtual ~Lock() = default;
    };

    virtual ~FileLockProvider() = default;
    // Tries once, without waiting. Empty when another live process holds the lock or the lock file
    // cannot be made; then, when `error` is not null, `*error` says which.
    virtual std::unique_ptr<Lock> try_lock(const std::filesystem::path &path, std::string *error) = 0;
};

// Qt's lock file: it records its owner process, and a lock whose owner no longer runs is stale, so a
// crash never leaves a lock that blocks the next start.
class QtFileLockProvider final : public FileLockProvider {
public:
    std::unique_ptr<Lock> try_lock(const std::filesystem::path &path, std::string *error) override;
};

}  // namespace kesh::launcher
