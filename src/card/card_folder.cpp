/*
 * Gives the card layer its system calls on a slot folder and the files in it. A caller opens the
 * folder, passes its descriptor to the calls that take a name, and closes it afterwards; a file
 * opened through it has its own descriptor and stays usable after the folder is closed. The
 * directory walk hands names to a callback, and the transfer loops until the full count has moved.
 * Nothing is remembered between calls, so ownership of every returned descriptor lies with the
 * caller.
 */
#include "src/card/card_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace kesh::card {

int card_slot_open(const char *path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW); }

void card_slot_close(int folder) {
    // Lets a caller pass on the -1 of a failed open without a check.
    if (folder >= 0) {
        ::close(folder);
    }
}

bool card_slot_list(int folder, const std::function<bool(const char *name)> &visit) {
    // The stream owns its descriptor, so it walks a copy and the caller keeps the folder open.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        return false;
    }
    DIR *dir = ::fdopendir(copy);
    // On failure the stream has not taken over the descriptor, so it is closed here; after success
    // `closedir` closes both.
    if (dir == nullptr) {
        ::close(copy);
        return false;
    }
    bool ok = true;
    for (;;) {
        // `readdir` returns null at the end and on failure alike, and only errno separates them.
        // It is cleared in each round because the visitor may have changed it.
        errno = 0;
        const dirent *item = ::readdir(dir);
        if (item == nullptr) {
            ok = errno == 0;
            break;
        }
        const char *name = item->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        // A stop asked for by the visitor still returns true. A caller that stops because of a bad
        // entry must remember that itself, as `read_listing` does.
        if (!visit(name)) {
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

int card_slot_open_file(int folder, const char *name, int flags) {
    // Without O_NONBLOCK a fifo named like a save would hold the game in its open for good; a regular
    // file reads and writes the same either way.
    return ::openat(folder, name, flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
}

int card_slot_stat(int folder, const char *name, struct stat *status) {
    return ::fstatat(folder, name, status, AT_SYMLINK_NOFOLLOW);
}

int card_slot_unlink(int folder, const char *name) { return ::unlinkat(folder, name, 0); }

int card_slot_rename(int folder, const char *from, const char *to) {
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

int card_slot_replace(int folder, const char *from, const char *to) { return ::renameat(folder, from, folder, to); }

int card_slot_sync(int folder) { return ::fsync(folder); }

int card_file_sync(int fd) { return ::fsync(fd); }

bool card_file_transfer(int fd, void *data, size_t size, off_t offset, bool writing) {
    auto *bytes = static_cast<uint8_t *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t moved;
        if (offset < 0) {
            moved = writing ? ::write(fd, bytes + done, size - done) : ::read(fd, bytes + done, size - done);
        } else {
            // After a short transfer the next call continues behind the bytes already moved:
            // offset 256 with 100 bytes done goes on at 356.
            const off_t at = offset + static_cast<off_t>(done);
            moved = writing ? ::pwrite(fd, bytes + done, size - done, at) : ::pread(fd, bytes + done, size - done, at);
        }
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        // A read at the end of the file returns 0 and leaves errno unset, so EIO is filled in.
        // Bytes moved before the failure stay moved.
        if (moved <= 0) {
            if (moved == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<size_t>(moved);
    }
    return true;
}

}  // namespace kesh::card
