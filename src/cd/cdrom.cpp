// Stand-in for the disc layer until its resource table and reads are built here: only the disc
// root and how it is chosen.
#include "src/cd/cdrom.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRootChars = 4095;
char g_disc_root[kRootChars + 1] = "disc";
bool g_disc_root_explicit = false;

// Stores `path` without its trailing slashes (a lone "/" stays); false when it is too long.
bool store_root(const char *path) {
    size_t n = std::strlen(path);
    while (n > 1 && path[n - 1] == '/') {
        --n;
    }
    if (n > kRootChars) {
        return false;
    }
    std::memcpy(g_disc_root, path, n);
    g_disc_root[n] = '\0';
    g_disc_root_explicit = true;
    return true;
}

}  // namespace

int kesh_native_cd_set_disc_root(const char *path) {
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    return store_root(path) ? 0 : -1;
}

const char *kesh_native_cd_get_disc_root() { return g_disc_root; }

void cdrom_init() {
    const char *env = std::getenv("KESH_DISC_PATH");
    if (!g_disc_root_explicit && env != nullptr && env[0] != '\0') {
        store_root(env);
    }
}
