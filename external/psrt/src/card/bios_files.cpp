// The BIOS file calls on the card devices' host folders: open, read, write, seek, close, the one
// directory search, erase and format.
#include "card/devices.h"
#include "psrt/card.h"
#include "psrt/kernel.h"
#include "psrt/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace psrt::card {
namespace {

constexpr size_t kOpenPathRoom = 256;
constexpr size_t kFormatPathRoom = 512;
constexpr size_t kEntryPathRoom = 512;
constexpr size_t kBaseDirRoom = 1024;
constexpr size_t kEntryNameLimit = 19;
constexpr size_t kAsyncLimit = 16;

// Descriptors opened asynchronously on a card device: each transfer on them ends with the software card
// event's I/O end.
int s_async_fds[kAsyncLimit];
// Only the first s_async_len slots are meaningful; the rest may hold numbers of closed
// descriptors.
size_t s_async_len = 0;

// The one open directory search.
struct DirectorySearch {
    bool open = false;
    char base_dir[kBaseDirRoom] = {};
    std::vector<std::string> entries;
    // The entry that the next my_nextfile delivers.
    size_t current_index = 0;
};
DirectorySearch s_search;

bool is_async(int fd) { return std::find(s_async_fds, s_async_fds + s_async_len, fd) != s_async_fds + s_async_len; }

// An asynchronous descriptor's transfer ends with the software card event, whatever it moved.
long transfer_ended(int fd, long count) {
    if (is_async(fd)) {
        Psrt_KernelRaise(PSRT_CARD_SW_EVENT, PSRT_CARD_SPEC_IO_END);
    }
    return count;
}

// Closes the gap in the list; a descriptor that is not listed leaves the length as it was.
void unregister_async(int fd) {
    int *end = std::remove(s_async_fds, s_async_fds + s_async_len, fd);
    s_async_len = static_cast<size_t>(end - s_async_fds);
}

// Creating counts as writing, so PSRT_FILE_READ with PSRT_FILE_CREATE gives O_RDWR. With neither
// reading nor writing asked for the result is O_RDONLY.
int host_access(int flags) {
    const bool read = (flags & PSRT_FILE_READ) != 0;
    const bool write = (flags & (PSRT_FILE_WRITE | PSRT_FILE_CREATE)) != 0;
    int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if ((flags & PSRT_FILE_APPEND) != 0) {
        access |= O_APPEND;
    }
    return access | O_CLOEXEC;
}

// Looks at the entry itself inside the open folder: a symbolic link is not followed and so does
// not count as a regular file.
bool is_regular_in(DIR *dir, const char *name) {
    struct stat status {};
    return ::fstatat(::dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// The base folder is left in place; the open flag alone says whether it means anything.
void close_search() {
    s_search.open = false;
    s_search.entries.clear();
    s_search.current_index = 0;
}

// Fills the entry from one file of the search; an entry that cannot be filled stays as it was.
void populate_entry(PsrtBiosDirEntry *entry, const std::string &name) {
    // Room for any folder of the search and any host file name, so that the join itself never cuts.
    char path[kBaseDirRoom + NAME_MAX + 2];
    // Copies the whole buffer, terminator included, so that the name can be joined on in place.
    std::memcpy(path, s_search.base_dir, sizeof s_search.base_dir);
    // The buffer has room for more, but a joined path of 512 characters or longer is refused.
    if (Psrt_JoinPath(path, name.c_str(), sizeof path) == nullptr || std::strlen(path) >= kEntryPathRoom) {
        PSRT_LOG(LOG_LEVEL_E, "failed to join '%s' and '%s': strings are too large", s_search.base_dir,
                 name.c_str());
        return;
    }
    struct stat status {};
    if (::stat(path, &status) != 0) {
        PSRT_LOG(LOG_LEVEL_E, "failed to stat '%s'", path);
        return;
    }
    if (name.size() >= kEntryNameLimit) {
        PSRT_LOG(LOG_LEVEL_W, "dir name '%s' will be truncated", name.c_str());
    }
    // Cleared first, so that a short name leaves no tail of the longer one the entry may have held
    // before.
    std::memset(entry->name, 0, sizeof entry->name);
    // A name of 25 characters keeps its first 19.
    std::memcpy(entry->name, name.data(), std::min(name.size(), kEntryNameLimit));
    entry->attr = PSRT_BIOS_DIR_ATTR;
    entry->size = static_cast<int32_t>(status.st_size);
    entry->next = nullptr;
    entry->system[0] = '\0';
}

}  // namespace
}  // namespace psrt::card

// Maps the path to the host folder, turns the flags into host flags, and checks the target's type
// unless the file is being created. Answers the host descriptor, which psrt_close must take back
// so that the asynchronous list stays right, or -1.
int psrt_open(const char *path, int flags) {
    using namespace psrt::card;
    char mapped[kOpenPathRoom];
    if (Psrt_AdjustPath(mapped, path, sizeof mapped) != 0) {
        return -1;
    }
    if ((flags & PSRT_FILE_CREATE) != 0) {
        flags |= PSRT_FILE_WRITE;
    }
    int host = host_access(flags);
    if ((flags & PSRT_FILE_CREATE) != 0) {
        // Creating empties a file that already exists, whether or not PSRT_FILE_TRUNCATE is set,
        // and skips the checks made on the other branch.
        host |= O_CREAT | O_TRUNC;
    } else {
        struct stat status {};
        // This check follows symbolic links, unlike the directory search, so a link to a regular
        // file opens.
        if (::stat(mapped, &status) != 0) {
            PSRT_LOG(LOG_LEVEL_W, "path '%s' mapped from '%s' not found", mapped, path);
            return -1;
        }
        if (S_ISDIR(status.st_mode)) {
            PSRT_LOG(LOG_LEVEL_W, "path '%s' mapped from '%s' is a directory", mapped, path);
            return -1;
        }
        if (!S_ISREG(status.st_mode)) {
            PSRT_LOG(LOG_LEVEL_W, "path '%s' mapped from '%s' is not a regular file", mapped, path);
            return -1;
        }
        if ((flags & PSRT_FILE_TRUNCATE) != 0) {
            host |= O_TRUNC;
        }
    }
    // Card files are the user's saves: nobody else reads them.
    const int fd = ::open(mapped, host, 0600);
    if (fd < 0) {
        return -1;
    }
    // The device is recognised from the caller's path, not from the host path it was mapped to.
    if ((flags & PSRT_FILE_ASYNC) != 0 && is_card_device_path(path)) {
        // With 16 descriptors listed the open still succeeds, but transfers on the new one raise
        // no event.
        if (s_async_len < kAsyncLimit) {
            s_async_fds[s_async_len++] = fd;
        } else {
            PSRT_LOG(LOG_LEVEL_W, "too many FASYNC file descriptors, %s stays synchronous", path);
        }
    }
    return fd;
}

int psrt_close(int fd) {
    // Must come before the close: the host may give the same number to a later open, which would
    // then raise card events without having asked for them.
    psrt::card::unregister_async(fd);
    return ::close(fd);
}

// A failed seek's -1 comes back as the largest unsigned long.
unsigned long psrt_lseek(int fd, uint32_t offset, int whence) {
    return static_cast<unsigned long>(::lseek(fd, static_cast<off_t>(offset), whence));
}

// A negative length fails at once and raises no event. A read that the host fails still goes
// through transfer_ended, so an asynchronous descriptor gets its event with the -1.
long psrt_read(int fd, void *buffer, long length) {
    return length < 0 ? -1 : psrt::card::transfer_ended(fd, ::read(fd, buffer, static_cast<size_t>(length)));
}

long psrt_write(int fd, const void *buffer, long length) {
    return length < 0 ? -1 : psrt::card::transfer_ended(fd, ::write(fd, buffer, static_cast<size_t>(length)));
}

long psrt_ioctl(int fd, long command, long argument) {
    return static_cast<long>(::ioctl(fd, static_cast<unsigned long>(command), argument));
}

// Reads the whole folder into a sorted list, fills the entry from the first name and keeps the
// list for my_nextfile. Files added later are therefore not seen by the search.
PsrtBiosDirEntry *my_firstfile(const char *path, PsrtBiosDirEntry *entry) {
    using namespace psrt::card;
    // Done before anything can fail, so even a call that answers null has ended the previous
    // search.
    if (s_search.open) {
        PSRT_LOG(LOG_LEVEL_W, "previous firstfile at '%s' was not closed", s_search.base_dir);
        close_search();
    }
    char mapped[kOpenPathRoom];
    if (entry == nullptr || Psrt_AdjustPath(mapped, path, sizeof mapped) != 0) {
        return nullptr;
    }
    DIR *dir = ::opendir(mapped);
    if (dir == nullptr) {
        return nullptr;
    }
    std::vector<std::string> names;
    while (const dirent *item = ::readdir(dir)) {
        // The leading dot rules out the folder's own "." and ".." entries as well as hidden files.
        if (item->d_name[0] != '.' && is_regular_in(dir, item->d_name)) {
            names.emplace_back(item->d_name);
        }
    }
    ::closedir(dir);
    // A folder without matching files leaves no search open, so my_nextfile answers null too.
    if (names.empty()) {
        return nullptr;
    }
    // readdir promises no order; sorting by the current locale's collation gives the search a
    // defined one.
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
    s_search.open = true;
    // The last byte is never written and keeps its initial zero, so the copy is always terminated.
    std::strncpy(s_search.base_dir, mapped, sizeof s_search.base_dir - 1);
    s_search.entries = std::move(names);
    // Entry 0 is delivered by this call, so the next one starts at 1.
    s_search.current_index = 1;
    populate_entry(entry, s_search.entries[0]);
    return entry;
}

// With three files, my_firstfile delivers index 0 and two calls here deliver 1 and 2. The call
// after that finds the index at 3, closes the search and answers null, as do later calls until a
// new search is opened.
PsrtBiosDirEntry *my_nextfile(PsrtBiosDirEntry *entry) {
    using namespace psrt::card;
    if (entry == nullptr || !s_search.open) {
        return nullptr;
    }
    if (s_search.current_index >= s_search.entries.size()) {
        close_search();
        return nullptr;
    }
    populate_entry(entry, s_search.entries[s_search.current_index++]);
    return entry;
}

// Answers 1 when the file was removed and 0 for any failure, unlike psrt_open and psrt_close,
// where -1 is the failure.
long my_erase(const char *path) {
    char mapped[psrt::card::kOpenPathRoom];
    if (Psrt_AdjustPath(mapped, path, sizeof mapped) != 0) {
        return 0;
    }
    return ::unlink(mapped) == 0 ? 1 : 0;
}

// Formatting means deleting the regular files directly in the device's folder; subfolders and
// symbolic links stay. An empty folder counts as success.
long my_format(const char *path) {
    char mapped[psrt::card::kFormatPathRoom];
    if (Psrt_AdjustPath(mapped, path, sizeof mapped) != 0) {
        return 0;
    }
    DIR *dir = ::opendir(mapped);
    if (dir == nullptr) {
        PSRT_LOG(LOG_LEVEL_E, "failed to open directory '%s'", mapped);
        return 0;
    }
    long result = 1;
    while (const dirent *item = ::readdir(dir)) {
        // There is no test for a leading dot here, so hidden files that the search passes over are
        // deleted too. The first failed deletion ends the loop with 0, and files already removed
        // stay removed.
        if (psrt::card::is_regular_in(dir, item->d_name) && ::unlinkat(::dirfd(dir), item->d_name, 0) != 0) {
            result = 0;
            break;
        }
    }
    ::closedir(dir);
    return result;
}
