#include "src/mods/mod_files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kesh::mods {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when it goes out of scope, unless it was closed on purpose before.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // The close's own answer: some file systems report a failed write only here.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the new file is complete
// and in place by then, so that is no failure of the write.
void sync_folder(const fs::path &folder) {
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

class DiskModFilesProvider final : public ModFilesProvider {
public:
    bool read(const fs::path &path, std::string &bytes) override {
        Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid()) return false;
        std::string contents;
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(file.get(), block, sizeof block);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                return false;  // a folder, or an input error part-way: not the whole file
            }
            contents.append(block, static_cast<size_t>(got));
        }
        bytes = std::move(contents);
        return true;
    }

    std::optional<std::uint64_t> size(const fs::path &path) override {
        std::error_code error;
        const std::uintmax_t bytes = fs::file_size(path, error);
        if (error) return std::nullopt;
        return static_cast<std::uint64_t>(bytes);
    }

    bool is_file(const fs::path &path) override {
        std::error_code error;
        return fs::is_regular_file(fs::status(path, error));
    }

    bool is_folder(const fs::path &path) override {
        std::error_code error;
        return fs::is_directory(fs::status(path, error));
    }

    bool files_under(const fs::path &folder, std::vector<fs::path> &files) override {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, error);
        if (error) return false;
        for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            if (error) return false;
            std::error_code type_error;
            // Follows a link to its target; a link to nothing has no type and is skipped.
            if (walk->is_regular_file(type_error) && !type_error) {
                files.push_back(walk->path().lexically_relative(folder));
            }
        }
        return !error;
    }

    // Through a sibling ".partial" file that is complete and on the disk before it replaces the
    // target, so neither a failed write nor a power loss leaves a half-written or empty file. The
    // temporary never outlives a failure.
    bool write(const fs::path &path, std::string_view bytes) override {
        fs::path temporary = path;
        temporary += ".partial";
        Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file.valid()) return false;
        const bool complete = write_all(file.get(), bytes) && ::fsync(file.get()) == 0;
        if (!file.close() || !complete) {
            ::unlink(temporary.c_str());
            return false;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        sync_folder(path.parent_path());
        return true;
    }
};

// Constant-initialised, so a provider installed during static initialisation never meets it unbuilt.
constinit DiskModFilesProvider disk;
std::atomic<ModFilesProvider *> in_use{nullptr};

}  // namespace

ModFilesProvider &mod_files_provider() {
    ModFilesProvider *installed = in_use.load();
    return installed != nullptr ? *installed : disk;
}

void use_mod_files_provider(ModFilesProvider *provider) { in_use.exchange(provider); }

}  // namespace kesh::mods
