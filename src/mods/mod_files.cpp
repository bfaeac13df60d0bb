#include "src/mods/mod_files.h"

#include <sys/stat.h>

#include <algorithm>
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

constexpr size_t kPieceBytes = 65536;

// Opens a regular file for reading without waiting: a pipe opened for reading waits for a writer, and the
// type is taken from the descriptor, so nothing can swap the file between the test and the read.
// With `no_link` the last part of the path may not be a link. The descriptor, or -1 with `found` set.
int open_regular(const fs::path &path, bool no_link, ModFileRead &found) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (no_link ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        found = errno == ENOENT || errno == ENOTDIR ? ModFileRead::Missing : ModFileRead::Unreadable;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        found = S_ISREG(status.st_mode) ? ModFileRead::Unreadable : ModFileRead::NotRegular;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads at most `limit` bytes in pieces; Read, TooLarge once more arrive, or Unreadable on an input error.
ModFileRead read_pieces(int fd, std::uint64_t limit, const std::function<void(std::string_view)> &take) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return ModFileRead::Unreadable;
    if (static_cast<std::uint64_t>(status.st_size) > limit) return ModFileRead::TooLarge;
    std::uint64_t total = 0;
    char piece[kPieceBytes];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got == 0) return ModFileRead::Read;
        if (got < 0) {
            if (errno == EINTR) continue;
            return ModFileRead::Unreadable;
        }
        total += static_cast<std::uint64_t>(got);
        if (total > limit) return ModFileRead::TooLarge;
        take(std::string_view(piece, static_cast<size_t>(got)));
    }
}

// Both paths real (absolute, no links, no dot parts): `path` is below `folder`.
bool lies_inside(const fs::path &path, const fs::path &folder) {
    const auto [in_folder, in_path] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return in_folder == folder.end() && in_path != path.end();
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
        ModFileRead found = ModFileRead::Read;
        Descriptor file(open_regular(path, false, found));
        if (!file.valid()) return false;
        std::string contents;
        // An input error part-way has not given the whole file.
        if (read_pieces(file.get(), UINT64_MAX, [&](std::string_view piece) { contents.append(piece); }) !=
            ModFileRead::Read) {
            return false;
        }
        bytes = std::move(contents);
        return true;
    }

    ModFileRead read_bounded(const fs::path &path, std::uint64_t limit,
                             const std::function<void(std::string_view)> &take, const fs::path *within) override {
        fs::path real = path;
        if (within != nullptr) {
            // The real paths of both, compared part by part; the file is then opened by its real path with
            // no link at its end, so a link put in its place meanwhile is not followed either.
            std::error_code error;
            const fs::path real_folder = fs::canonical(*within, error);
            if (error) return ModFileRead::Missing;
            real = fs::canonical(path, error);
            if (error) {
                return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory
                           ? ModFileRead::Missing
                           : ModFileRead::Unreadable;
            }
            if (!lies_inside(real, real_folder)) return ModFileRead::Outside;
        }
        ModFileRead found = ModFileRead::Read;
        Descriptor file(open_regular(real, within != nullptr, found));
        if (!file.valid()) return found;
        return read_pieces(file.get(), limit, take);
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

ModFileRead ModFilesProvider::read_bounded(const fs::path &path, std::uint64_t limit,
                                           const std::function<void(std::string_view)> &take, const fs::path *) {
    if (!is_file(path)) return is_folder(path) ? ModFileRead::NotRegular : ModFileRead::Missing;
    const std::optional<std::uint64_t> bytes = size(path);
    if (!bytes) return ModFileRead::Unreadable;
    if (*bytes > limit) return ModFileRead::TooLarge;
    std::string whole;
    if (!read(path, whole)) return ModFileRead::Unreadable;
    if (whole.size() > limit) return ModFileRead::TooLarge;
    for (size_t at = 0; at < whole.size(); at += kPieceBytes) take(std::string_view(whole).substr(at, kPieceBytes));
    return ModFileRead::Read;
}

ModFileRead read_bounded_file(const fs::path &path, std::uint64_t limit, std::string &bytes, const fs::path *within) {
    std::string contents;
    const ModFileRead found = mod_files_provider().read_bounded(
        path, limit, [&](std::string_view piece) { contents.append(piece); }, within);
    if (found == ModFileRead::Read) bytes = std::move(contents);
    return found;
}

std::string mod_file_refusal(ModFileRead found, std::string_view what, std::uint64_t limit) {
    std::string sentence(what);
    switch (found) {
    case ModFileRead::Read:
        return {};
    case ModFileRead::Missing:
    case ModFileRead::Unreadable:
        return sentence + " can't be read";
    case ModFileRead::NotRegular:
        return sentence + " isn't a regular file";
    case ModFileRead::Outside:
        return sentence + " leads outside the mod's folder";
    case ModFileRead::TooLarge:
        break;
    }
    constexpr std::uint64_t kMiB = 1048576;
    return sentence + " is larger than " +
           (limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes");
}

ModFilesProvider &mod_files_provider() {
    ModFilesProvider *installed = in_use.load();
    return installed != nullptr ? *installed : disk;
}

void use_mod_files_provider(ModFilesProvider *provider) { in_use.exchange(provider); }

}  // namespace kesh::mods
