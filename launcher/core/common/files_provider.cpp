/*
 * Carries out file operations on the real disk through std::filesystem, file streams and POSIX
 * calls, unless another provider is installed. Callers reach the provider through
 * `files_provider()`, which reads one atomic pointer and falls back to a disk provider built on
 * first use. A durable write takes three steps in order: `open_write`, then `finish_writing` to
 * learn whether the bytes arrived, then `sync`, which opens the path afresh and so needs the
 * stream's buffer flushed before it.
 */
#include "launcher/core/common/files_provider.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

FileEntry make_entry(const fs::directory_entry &entry) {
    // A failure to learn one entry's type or size leaves that field false or 0; the walk goes on.
    std::error_code ignored;
    FileEntry row;
    row.path = entry.path();
    row.directory = entry.is_directory(ignored);
    row.regular = entry.is_regular_file(ignored);
    // Tells about the link itself, unlike the two tests above: a link to a regular file has both
    // `regular` and `symlink` set, and its size is the target's.
    row.symlink = entry.is_symlink(ignored);
    if (row.regular) {
        const std::uintmax_t size = entry.file_size(ignored);
        // `ignored` now holds the outcome of `file_size` alone, which returns all ones on failure;
        // 0 replaces that.
        row.size = ignored ? 0 : size;
    }
    return row;
}

template <typename Iterator>
std::vector<FileEntry> walk(const fs::path &folder, std::error_code &error) {
    std::vector<FileEntry> rows;
    Iterator it(folder, error);
    // `increment` reports through `error`, which ends the loop with the rows gathered so far kept.
    // `make_entry` has its own error code, so a single unreadable entry cannot stop the walk.
    for (const Iterator end; !error && it != end; it.increment(error)) {
        rows.push_back(make_entry(*it));
    }
    return rows;
}

class DiskFilesProvider final : public FilesProvider {
public:
    bool exists(const fs::path &path, std::error_code &error) override { return fs::exists(path, error); }
    bool is_directory(const fs::path &path, std::error_code &error) override {
        return fs::is_directory(path, error);
    }
    bool is_regular_file(const fs::path &path, std::error_code &error) override {
        return fs::is_regular_file(path, error);
    }
    std::uint64_t file_size(const fs::path &path, std::error_code &error) override {
        return fs::file_size(path, error);
    }
    fs::file_time_type last_write_time(const fs::path &path, std::error_code &error) override {
        return fs::last_write_time(path, error);
    }
    std::vector<FileEntry> list(const fs::path &folder, bool recursive, std::error_code &error) override {
        return recursive ? walk<fs::recursive_directory_iterator>(folder, error)
                         : walk<fs::directory_iterator>(folder, error);
    }
    bool create_directories(const fs::path &path, std::error_code &error) override {
        return fs::create_directories(path, error);
    }
    bool remove(const fs::path &path, std::error_code &error) override { return fs::remove(path, error); }
    std::uint64_t remove_all(const fs::path &path, std::error_code &error) override {
        return fs::remove_all(path, error);
    }
    void rename(const fs::path &from, const fs::path &to, std::error_code &error) override {
        fs::rename(from, to, error);
    }
    bool copy_file(const fs::path &from, const fs::path &to, fs::copy_options options,
                   std::error_code &error) override {
        return fs::copy_file(from, to, options, error);
    }
    void copy(const fs::path &from, const fs::path &to, fs::copy_options options, std::error_code &error) override {
        fs::copy(from, to, options, error);
    }
    fs::space_info space(const fs::path &path, std::error_code &error) override { return fs::space(path, error); }
    fs::path weakly_canonical(const fs::path &path, std::error_code &error) override {
        return fs::weakly_canonical(path, error);
    }
    bool equivalent(const fs::path &first, const fs::path &second, std::error_code &error) override {
        return fs::equivalent(first, second, error);
    }
    void permissions(const fs::path &path, fs::perms bits, std::error_code &error) override {
        fs::permissions(path, bits, fs::perm_options::replace, error);
    }
    std::unique_ptr<std::istream> open_read(const fs::path &path, std::ios_base::openmode mode) override {
        return std::make_unique<std::ifstream>(path, mode | std::ios_base::in);
    }
    std::unique_ptr<std::ostream> open_write(const fs::path &path, std::ios_base::openmode mode) override {
        // With `out` and neither `in` nor `app` in `mode`, opening empties an existing file even
        // when `trunc` is not passed.
        return std::make_unique<std::ofstream>(path, mode | std::ios_base::out);
    }
    void sync(const fs::path &path, std::error_code &error) override {
        error.clear();
        // Read-only, because a folder cannot be opened for writing; fsync accepts such a
        // descriptor.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error.assign(errno, std::generic_category());
            return;
        }
        if (::fsync(fd) != 0) {
            // Taken before `close`, which may change errno.
            error.assign(errno, std::generic_category());
        }
        ::close(fd);
    }
};

std::atomic<FilesProvider *> installed_provider{nullptr};

}  // namespace

// Stream failure flags stay set, so the final test also covers earlier failed writes. Call it once
// per file stream: closing one that is not open sets the fail flag and gives false.
bool finish_writing(std::ostream &stream) {
    stream.flush();
    if (auto *file = dynamic_cast<std::ofstream *>(&stream)) {
        file->close();
    }
    return !stream.fail();
}

FilesProvider &files_provider() {
    static DiskFilesProvider disk;
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread installs a provider in between.
    FilesProvider *installed = installed_provider.load();
    return installed != nullptr ? *installed : disk;
}

// The previous pointer is dropped, not deleted. References already obtained from
// `files_provider()` still name the former provider.
void use_files_provider(FilesProvider *provider) { installed_provider.exchange(provider); }

}  // namespace kesh::launcher
