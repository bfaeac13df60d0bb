#pragma once
// The file access through which every file of the remastered edition is read (paths are formed from the
// root by the caller).
#include <cstddef>

struct KeshRemasterFilesProvider {
    // A newly allocated buffer (malloc; the caller frees it) holding the whole file, and its size; or null.
    void *(*read)(void *context, const char *path, size_t *size);
    // 1 when the file can be opened for reading, else 0.
    int (*exists)(void *context, const char *path);
    // 1 when the path is an existing folder, else 0.
    int (*is_folder)(void *context, const char *path);
    void *context;
};

// The provider in use: the disk provider until another one is installed.
const KeshRemasterFilesProvider *kesh_remaster_files_provider();
// Installs `provider` (the disk provider when null) and returns the one now in use. The provider is not
// copied: it must outlive its use.
const KeshRemasterFilesProvider *kesh_remaster_use_files_provider(const KeshRemasterFilesProvider *provider);
