#include "src/core/replace_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

bool fail(std::string *reason, std::string_view step, const char *file, int error) {
    if (reason != nullptr) {
        *reason = std::string(step) + " " + file + ": " + std::strerror(error);
    }
    return false;
}

// The folder part of `path`, "." when it has none.
std::string folder_of(const char *path) {
    const std::string_view text(path);
    const size_t slash = text.find_last_of('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(text.substr(0, slash));
}

}  // namespace

bool kesh_native_replace_file(const char *path, const char *temporary, const void *bytes, size_t size,
                              std::string *reason) {
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail(reason, "cannot create", temporary, errno);
    }
    // Without the sync a power loss soon after the rename can leave the target empty on many file
    // systems; a close can report a write error of its own.
    const bool written = kesh_native_write_all(fd, bytes, size) && ::fsync(fd) == 0;
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int error = written ? errno : write_error;
        ::unlink(temporary);
        return fail(reason, "cannot write", temporary, error);
    }
    if (::rename(temporary, path) != 0) {
        const int error = errno;
        ::unlink(temporary);
        return fail(reason, "cannot replace", path, error);
    }
    // The new contents are complete and in place; a folder that cannot be synced (some file systems
    // refuse it) only loses the rename's durability, which is no failure of the write.
    const std::string folder = folder_of(path);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool kesh_native_write_all(int fd, const void *bytes, size_t size) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
