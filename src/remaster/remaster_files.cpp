// The disk provider: plain files read whole.
#include "src/remaster/remaster_files.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Reads the whole file in one go. An empty file gives null just like a missing one, and the size
// is written only on success, so a caller may look at it only after a non-null result.
void *disk_read(void *, const char *path, size_t *size) {
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    void *buffer = nullptr;
    // Starting at -1 lets the one test below cover a failed seek, a failed ftell (which also gives
    // -1) and an empty file.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
    }
    if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = std::malloc(static_cast<size_t>(length));
        // A short read drops the buffer, so a caller gets the complete file or nothing.
        if (buffer != nullptr && std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    if (buffer != nullptr) {
        *size = static_cast<size_t>(length);
    }
    return buffer;
}

int disk_exists(void *, const char *path) {
    std::FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

int disk_is_folder(void *, const char *path) {
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

const KeshRemasterFilesProvider kDiskProvider = {disk_read, disk_exists, disk_is_folder, nullptr};

// Installed on the main thread; the loader threads read it.
std::atomic<const KeshRemasterFilesProvider *> s_provider{&kDiskProvider};

}  // namespace

const KeshRemasterFilesProvider *kesh_remaster_files_provider() { return s_provider.load(); }

const KeshRemasterFilesProvider *kesh_remaster_use_files_provider(const KeshRemasterFilesProvider *provider) {
    // Storing the disk provider for null keeps the pointer non-null, and callers use the result
    // without a check.
    s_provider.store(provider != nullptr ? provider : &kDiskProvider);
    return s_provider.load();
}
