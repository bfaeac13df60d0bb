/*
 * Picks the directory for one kind of per-user file and creates directory chains on request. The
 * portable folder beside the executable comes first, then the XDG variable for the kind, then a
 * path under HOME; the first base that is present decides, with no fallback if its result is too
 * long. The portable answer is kept in globals until the test reset, while the environment is read
 * again on each call. Choosing a path creates nothing except the portable base itself.
 */
#include "src/core/user_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "src/core/diag.h"

namespace {

constexpr size_t kPathBytes = 4096;
constexpr size_t kExePathLimit = 4090;

bool g_portable_checked = false;
char g_portable_folder[kPathBytes];
bool g_portable = false;
char g_exe_override[kPathBytes];  // empty: the real executable

bool read_exe_path(char *out, size_t size) {
    if (g_exe_override[0] != '\0') {
        const size_t n = std::strlen(g_exe_override);
        if (n >= size) {
            return false;
        }
        std::memcpy(out, g_exe_override, n + 1);
        return true;
    }
    // readlink adds no terminator and cuts a long path without an error, so a result that fills
    // the limit counts as truncated. The limit lies below the buffer size, which leaves room for
    // the terminator.
    const ssize_t n = ::readlink("/proc/self/exe", out, kExePathLimit);
    if (n <= 0 || static_cast<size_t>(n) >= kExePathLimit) {
        return false;
    }
    out[n] = '\0';
    return true;
}

bool check_portable() {
    char exe[kPathBytes];
    if (!read_exe_path(exe, sizeof exe)) {
        return false;
    }
    char *slash = std::strrchr(exe, '/');
    if (slash == nullptr) {
        return false;
    }
    // Cutting after the slash keeps it, so "/opt/game/run" becomes "/opt/game/" and the file names
    // below are appended directly.
    slash[1] = '\0';
    char marker[kPathBytes];
    if (std::snprintf(marker, sizeof marker, "%sportable.txt", exe) >= static_cast<int>(sizeof marker)) {
        return false;
    }
    if (::access(marker, F_OK) != 0) {
        return false;
    }
    if (std::snprintf(g_portable_folder, sizeof g_portable_folder, "%suser", exe) >=
        static_cast<int>(sizeof g_portable_folder)) {
        return false;
    }
    // EEXIST also comes back for a plain file of that name, which the stat below turns down.
    if (::mkdir(g_portable_folder, 0700) != 0 && errno != EEXIST) {
        kesh_native_diag("portable.txt is next to the game, but %s can't be made: %s", g_portable_folder,
                         std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::stat(g_portable_folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        kesh_native_diag("portable.txt is next to the game, but %s can't be made: %s", g_portable_folder,
                         std::strerror(ENOTDIR));
        return false;
    }
    return true;
}

}  // namespace

const char *kesh_native_env_value(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

const char *kesh_native_portable_folder() {
    // A negative answer is cached too, so a marker added while the program runs goes unnoticed.
    if (!g_portable_checked) {
        g_portable = check_portable();
        g_portable_checked = true;
    }
    return g_portable ? g_portable_folder : nullptr;
}

int kesh_native_user_folder(KeshNativeUserFolder kind, const char *name, char *path, size_t size) {
    if (path == nullptr || size == 0 || name == nullptr) {
        return -1;
    }
    int n = -1;
    if (const char *portable = kesh_native_portable_folder()) {
        n = std::snprintf(path, size, "%s/%s", portable, name);
    } else if (const char *xdg = kesh_native_env_value(kind == KESH_NATIVE_USER_STATE ? "XDG_STATE_HOME" : "XDG_DATA_HOME")) {
        n = std::snprintf(path, size, "%s/kesh-native/%s", xdg, name);
    } else if (const char *home = kesh_native_env_value("HOME")) {
        n = std::snprintf(path, size, "%s/%s/kesh-native/%s", home,
                          kind == KESH_NATIVE_USER_STATE ? ".local/state" : ".local/share", name);
    }
    // n is still -1 when no base was found. Clearing the path keeps a truncated name from being
    // used.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        path[0] = '\0';
        return -1;
    }
    return 0;
}

bool kesh_native_make_folders(const char *path) {
    const std::string text(path);
    // Searching from index 1 skips a leading slash: "/a/b" makes "/a", then "/a/b". At the end
    // substr takes npos and yields the whole text.
    for (size_t end = text.find('/', 1);; end = text.find('/', end + 1)) {
        const std::string part = text.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0) {
            struct stat st;
            if (errno != EEXIST) {
                return false;
            }
            if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
        }
        if (end == std::string::npos) {
            return true;
        }
    }
}

void kesh_native_user_folder_reset_for_test(const char *exe_path) {
    g_portable_checked = false;
    g_portable = false;
    g_portable_folder[0] = '\0';
    std::snprintf(g_exe_override, sizeof g_exe_override, "%s", exe_path != nullptr ? exe_path : "");
}
