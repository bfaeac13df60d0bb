/*
 * Gives scripts read access to disc files by relative path, and unpacks compressed buffers for
 * them. Reading, sizing and listing first check the path's text, then open it one folder at a time
 * from the disc root, so each step depends on an already opened folder and not on a path the host
 * resolves again. Listing hands its open folder to a recursive walk that applies the same name
 * rule to what it finds. Unpacking works on memory alone and relies on the length the stream
 * states. Nothing is kept between calls.
 */
#include "src/cd/mod_disc.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/src/main/decompress.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"

namespace {

constexpr size_t kLongestRelativePath = 255;
constexpr size_t kLongestName = 255;
constexpr size_t kHostPathBytes = 4096;
constexpr int kDeepestFolder = 15;
// The largest int32 value, 2,147,483,647 bytes.
constexpr int64_t kLargestFile = 0x7FFFFFFF;
constexpr int32_t kLastScene = 63987;  // so that its resource number stays below 65,536

bool allowed_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool allowed_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        if (!allowed_char(c)) {
            return false;
        }
    }
    return true;
}

// The path rule; the empty path (the disc root) only where `empty_allowed`.
bool path_rule(std::string_view path, bool empty_allowed) {
    if (path.empty()) {
        return empty_allowed;
    }
    if (path.front() == '/' || path.size() > kLongestRelativePath) {
        return false;
    }
    // Empty parts fail the name rule, which settles doubled and trailing slashes: for "a/" the
    // slash is at 1, the next part starts at 2, the end of the path, and is empty, so the path is
    // refused.
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        if (!allowed_name(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start))) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// The path rule, and a host form (root, "/", path) shorter than 4,096 characters.
bool path_allowed(const char *relative, bool empty_allowed) {
    if (relative == nullptr) {
        return false;
    }
    const std::string_view path(relative);
    // With the root "disc" and the path "a/b" the host form takes 4 + 1 + 3 = 8 characters; the
    // empty path adds no slash.
    const size_t root = std::strlen(kesh_native_cd_get_disc_root());
    return path_rule(path, empty_allowed) && root + (path.empty() ? 0 : 1 + path.size()) < kHostPathBytes;
}


// Opens a path that passed the rule, one part at a time from the disc root, never through a link;
// `last_flags` are for the final part. The root itself is the user's choice and may be a link. -1 on
// failure.
int open_below_root(const char *relative, int last_flags) {
    int dir = open(kesh_native_cd_get_disc_root(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string_view path(relative);
    size_t start = 0;
    // The empty path skips the loop and gives the root folder's own descriptor, so `last_flags`
    // play no part there.
    while (dir >= 0 && start < path.size()) {
        const size_t slash = path.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string part(path.substr(start, last ? std::string_view::npos : slash - start));
        const int flags = (last ? last_flags : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC;
        const int next = openat(dir, part.c_str(), flags);
        // The parent is closed whether or not the next part opened. A failure leaves -1 in `dir`,
        // which ends the loop, so at most one descriptor is open when it returns.
        close(dir);
        dir = next;
        start = last ? path.size() : slash + 1;
    }
    return dir;
}

// The regular file at a path that passed the rule, opened for reading with its status; -1 when there is
// none or it is too large to read.
int open_regular(const char *relative_path, struct stat *st) {
    // Not blocking on a named pipe: only a regular file is read.
    const int fd = open_below_root(relative_path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    // The status comes from the open descriptor, so it describes the very file that will be read
    // even if the path is changed meanwhile.
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || st->st_size > kLargestFile) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Listing {
    void (*found)(const char *path, void *context);
    void *context;
};

// Walks the folder open at `fd` (closed here); `relative` is its path below the root, `host_length`
// the length of its host path.
void list_mod_folder(const Listing &listing, int fd, const std::string &relative, size_t host_length, int depth) {
    // On success the descriptor belongs to `dir` and closedir releases it; only on failure must it
    // be closed here.
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        // This also drops the "." and ".." entries, which would otherwise send the walk back into
        // the same folder or out to its parent.
        if (name.size() > kLongestName || !allowed_name(name)) {
            continue;
        }
        const std::string child = relative.empty() ? std::string(name) : relative + "/" + std::string(name);
        const size_t child_host_length = host_length + 1 + name.size();
        if (child.size() >= kHostPathBytes || child_host_length >= kHostPathBytes) {
            continue;
        }
        struct stat st;
        // A link is reported as a link, neither a regular file nor a folder, so it is passed over
        // below.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            // The path lives only until this entry is done; a callback that wants to keep it must
            // copy it.
            listing.found(child.c_str(), listing.context);
        } else if (S_ISDIR(st.st_mode) && depth < kDeepestFolder) {
            // The entry may have been replaced since its status was taken, so the open refuses
            // links again. The listed folder has depth 0; at depth 15 files are still reported but
            // no subfolder is entered.
            const int sub = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                list_mod_folder(listing, sub, child, child_host_length, depth + 1);
            }
        }
    }
    closedir(dir);
}

}  // namespace

int kesh_native_mod_disc_path_valid(const char *path, size_t length, int empty_allowed) {
    // The length is explicit, so a zero byte inside the path is seen as a character and refused,
    // where a C string would just end there.
    return path != nullptr && path_rule(std::string_view(path, length), empty_allowed != 0) ? 1 : 0;
}

int kesh_native_mod_disc_size(const char *relative_path, uint64_t *out_size) {
    if (out_size == nullptr || !path_allowed(relative_path, false)) {
        return -1;
    }
    struct stat st;
    const int fd = open_regular(relative_path, &st);
    if (fd < 0) {
        return -1;
    }
    close(fd);
    *out_size = static_cast<uint64_t>(st.st_size);
    return 0;
}

uint8_t *kesh_native_mod_disc_read(const char *relative_path, size_t *out_size) {
    if (out_size == nullptr || !path_allowed(relative_path, false)) {
        return nullptr;
    }
    struct stat st;
    const int fd = open_regular(relative_path, &st);
    if (fd < 0) {
        return nullptr;
    }
    const auto size = static_cast<size_t>(st.st_size);
    // malloc(0) may return null, which the caller would take for a failure.
    auto *buffer = static_cast<uint8_t *>(std::malloc(size > 0 ? size : 1));
    size_t done = 0;
    // One read may deliver less than was asked, so the loop carries on from `done`. Reaching the
    // end before `size` bytes, as when the file shrinks meanwhile, counts as a failure.
    while (buffer != nullptr && done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n <= 0) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (buffer != nullptr) {
        *out_size = size;
    }
    close(fd);
    return buffer;
}

int kesh_native_mod_disc_list(const char *relative_folder, void (*found)(const char *path, void *context),
                              void *context) {
    if (found == nullptr || !path_allowed(relative_folder, true)) {
        return -1;
    }
    const int fd = open_below_root(relative_folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return -1;
    }
    const std::string relative(relative_folder);
    // The walk adds 1 plus the name's length per level: root "disc" and folder "a" start at 6, and
    // "b.bin" in it gives 12, the length of "disc/a/b.bin".
    const size_t host_length =
        std::strlen(kesh_native_cd_get_disc_root()) + (relative.empty() ? 0 : 1 + relative.size());
    list_mod_folder(Listing{found, context}, fd, relative, host_length, 0);
    return 0;
}

int64_t kesh_native_mod_disc_unpacked_size(const uint8_t *bytes, size_t size) {
    if (bytes == nullptr || size <= 1) {
        return -1;
    }
    const int32_t length = cdrom_decompressed_length(bytes, size);
    return length < 0 ? -1 : length;
}

uint8_t *kesh_native_mod_disc_unpack(const uint8_t *bytes, size_t size, size_t *out_size) {
    if (bytes == nullptr || size <= 1 || out_size == nullptr) {
        return nullptr;
    }
    const int32_t length = cdrom_decompressed_length(bytes, size);
    if (length < 0) {
        return nullptr;
    }
    // The extra byte keeps the request above zero for a stated length of 0; the decoder is told
    // only `length`, so it is not part of its room.
    auto *out = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length) + 1));
    if (out == nullptr) {
        return nullptr;
    }
    // A result other than the stated length is a failure, so no partly decoded buffer is handed
    // out.
    if (cdrom_decompress_buffer(bytes, size, out, static_cast<size_t>(length)) != length) {
        std::free(out);
        return nullptr;
    }
    *out_size = static_cast<size_t>(length);
    return out;
}

const char *kesh_native_mod_disc_scene_path(int32_t scene) {
    // As unsigned, a negative scene becomes huge (-1 is 4,294,967,295), so one comparison refuses
    // both ends before the base is added.
    if (static_cast<uint32_t>(scene) > static_cast<uint32_t>(kLastScene)) {
        return nullptr;
    }
    return kesh_native_cd_resource_name(CD_RES_FIELD_SCENE_BASE + scene);
}
