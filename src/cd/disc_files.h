#pragma once
// The replaceable file operations through which whole disc files are read, tested and sized. The
// default works on host files; another table (a test's, a packed edition's) can take its place.

#include <cstddef>
#include <cstdint>

struct KeshDiscFilesProvider {
    // A new buffer (malloc) with the whole file and its size, or null; the caller frees it.
    uint8_t *(*read)(void *context, const char *path, size_t *out_size);
    // Non-zero when the file can be opened.
    int (*exists)(void *context, const char *path);
    // The size of a regular file, -1 for anything else.
    int64_t (*size)(void *context, const char *path);
    void *context;
};

// The table in use.
const KeshDiscFilesProvider *kesh_disc_files_provider();
// Installs a table, which the caller keeps alive while it is installed; null restores the default.
void kesh_disc_use_files_provider(const KeshDiscFilesProvider *provider);
