// The folders around a recording: where recordings go, keeping their number and size down, and the copies
// of the memory cards at the start.
//
// KESH_SESSION_DIR may name any folder, and users leave links in their card folders: pruning touches
// only folders that are recordings, and nothing here follows a link inside a folder it walks.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "src/card/card.h"
#include "src/core/replace_file.h"
#include "src/core/session_inputs.h"
#include "src/core/session_internal.h"
#include "src/core/session_record.h"
#include "src/core/user_folder.h"

namespace kesh::session {
namespace {

constexpr char kFolderPrefix[] = "session-";
constexpr size_t kMaxListed = 512;
// With the recording about to start, 20 remain.
constexpr size_t kMaxKept = 19;
constexpr uint64_t kMaxKeptBytes = 50ull * 1024 * 1024;
constexpr size_t kCopyPieceBytes = 16384;
constexpr int kCardSlots = 2;

std::string joined(const std::string &folder, const char *name) { return folder + "/" + name; }

// A folder (not a link to one) holding an "inputs.bin" that begins with the magic.
bool is_recording(const std::string &path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    const int fd = ::open(joined(path, "inputs.bin").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char magic[kInputsMagicBytes];
    const bool found = ::read(fd, magic, sizeof magic) == static_cast<ssize_t>(sizeof magic) &&
                       std::memcmp(magic, kInputsMagic, sizeof magic) == 0;
    ::close(fd);
    return found;
}

// The regular files below a folder, links not followed.
uint64_t folder_bytes(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code error;
    uint64_t total = 0;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error)) {
            const uintmax_t size = it->file_size(error);
            total += error ? 0 : size;
            error.clear();
        }
    }
    return total;
}

std::vector<std::string> recordings_in(const char *base) {
    std::vector<std::string> names;
    DIR *dir = ::opendir(base);
    if (dir == nullptr) {
        return names;
    }
    while (names.size() < kMaxListed) {
        const dirent *entry = ::readdir(dir);
        if (entry == nullptr) {
            break;
        }
        if (std::strncmp(entry->d_name, kFolderPrefix, sizeof kFolderPrefix - 1) == 0 &&
            is_recording(joined(base, entry->d_name))) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

enum class Copied { kYes, kSkipped, kFailed };

// A regular file, byte for byte, into a file that must not exist yet. Links and anything but a regular
// file are skipped.
Copied copy_regular_file(const std::string &from, const std::string &to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return errno == ELOOP ? Copied::kSkipped : Copied::kFailed;
    }
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return Copied::kSkipped;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool copied = out >= 0;
    char piece[kCopyPieceBytes];
    while (copied) {
        const ssize_t n = ::read(in, piece, sizeof piece);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = kesh_native_write_all(out, piece, static_cast<size_t>(n));
    }
    if (out >= 0 && ::close(out) != 0) {
        copied = false;
    }
    ::close(in);
    return copied ? Copied::kYes : Copied::kFailed;
}

bool copy_slot(const std::string &from, const std::string &to) {
    if (!kesh_native_make_folders(to.c_str())) {
        return false;
    }
    DIR *dir = ::opendir(from.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool copied = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' &&
            copy_regular_file(joined(from, entry->d_name), joined(to, entry->d_name)) == Copied::kFailed) {
            copied = false;
            break;
        }
    }
    ::closedir(dir);
    return copied;
}

}  // namespace

bool remove_folder(const char *path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

}  // namespace kesh::session

using namespace kesh::session;

int kesh_session_base_folder(char *base, size_t size) {
    if (const char *chosen = std::getenv("KESH_SESSION_DIR"); chosen != nullptr && chosen[0] != '\0') {
        const size_t length = std::strlen(chosen);
        if (length >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::memcpy(base, chosen, length + 1);
        return 0;
    }
    if (kesh_native_user_folder(KESH_NATIVE_USER_STATE, "sessions", base, size) != 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

void kesh_session_prune(const char *base) {
    std::vector<std::string> names = recordings_in(base);
    // The stamp in the names makes byte order the order of time.
    std::sort(names.begin(), names.end());
    uint64_t total = 0;
    for (size_t newer = 0; newer < names.size(); ++newer) {
        const std::string path = joined(base, names[names.size() - 1 - newer].c_str());
        // Removed folders still count, so once the limit is passed every older folder goes.
        total += folder_bytes(path);
        if (newer >= kMaxKept || (newer > 0 && total > kMaxKeptBytes)) {
            remove_folder(path.c_str());
        }
    }
}

int kesh_session_snapshot_card(const char *folder) {
    const char *root = kesh_native_card_root();
    if (root == nullptr) {
        return -1;
    }
    for (int slot = 0; slot < kCardSlots; ++slot) {
        const std::string name = "slot" + std::to_string(slot);
        const std::string from = joined(root, name.c_str());
        // The slot folder itself is taken as the card layer takes it; links inside it are not.
        struct stat st;
        if (::stat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        if (!copy_slot(from, joined(joined(folder, "card"), name.c_str()))) {
            return -1;
        }
    }
    return 0;
}
