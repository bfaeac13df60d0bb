/*
 * Exposes the edition's file names as a span over a static array and reads sizes with stat,
 * without opening the files.
 */
#include "src/core/disc_identity.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr const char *kFiles[] = {
#include "src/core/disc_identity_files.inc"
};

constexpr size_t kPathBytes = 8192;

}  // namespace

const std::span<const char *const> kesh_native_disc_identity_files(kFiles);

int64_t kesh_native_disc_file_size(const char *root, const char *name) {
    char path[kPathBytes];
    struct stat st;
    // A truncated path is refused before stat could measure some other file.
    if (std::snprintf(path, sizeof path, "%s/%s", root, name) >= static_cast<int>(sizeof path) ||
        ::stat(path, &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}
