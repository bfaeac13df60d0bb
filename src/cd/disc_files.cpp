/*
 * Reads, tests and sizes whole files on the host through a table of functions that can be swapped
 * at run time. Callers fetch the current table and call through it, passing its context, which the
 * default functions ignore. The table pointer is plain shared state without a lock.
 */
#include "src/cd/disc_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

uint8_t *disk_read(void *, const char *path, size_t *out_size) {
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        return nullptr;
    }
    uint8_t *buffer = nullptr;
    off_t length = -1;
    // A folder opens too on this system; its "length" is not a byte count.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && fseeko(f, 0, SEEK_END) == 0) {
        length = ftello(f);
    }
    // An empty file gives null just as a missing one does, and the size is written only on
    // success.
    if (length > 0 && fseeko(f, 0, SEEK_SET) == 0) {
        buffer = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length)));
        // A short read discards the buffer, so a caller gets the whole file or nothing.
        if (buffer != nullptr && std::fread(buffer, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(f);
    if (buffer != nullptr) {
        *out_size = static_cast<size_t>(length);
    }
    return buffer;
}

int disk_exists(void *, const char *path) {
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        return 0;
    }
    std::fclose(f);
    return 1;
}

int64_t disk_size(void *, const char *path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

constexpr KeshDiscFilesProvider s_disk = {disk_read, disk_exists, disk_size, nullptr};
const KeshDiscFilesProvider *s_provider = &s_disk;

}  // namespace

const KeshDiscFilesProvider *kesh_disc_files_provider() { return s_provider; }

void kesh_disc_use_files_provider(const KeshDiscFilesProvider *provider) {
    s_provider = provider != nullptr ? provider : &s_disk;
}
