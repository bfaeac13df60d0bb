#pragma once
// A file a fuzz target serves from its input: whatever path the remaster's or the disc's files provider is
// asked for, a new copy of the bytes it holds (malloc; the caller frees it), so every file read is the
// input. Each provider carries its file as its context, so a target may serve two files at once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/cd/disc_files.h"
#include "src/remaster/remaster_files.h"

namespace kesh::test {

class FuzzFile {
public:
    std::vector<uint8_t> bytes;

    void assign(const uint8_t *begin, const uint8_t *end) { bytes.assign(begin, end); }

    // Every path is this file; no path is a folder.
    KeshRemasterFilesProvider remaster_provider() { return {read_remaster, exists, no_folder, this}; }
    KeshDiscFilesProvider disc_provider() { return {read_disc, exists, size_of, this}; }

private:
    static uint8_t *copy(void *context, size_t *size) {
        const std::vector<uint8_t> &bytes = static_cast<FuzzFile *>(context)->bytes;
        auto *out = static_cast<uint8_t *>(std::malloc(bytes.empty() ? 1 : bytes.size()));
        if (out != nullptr && !bytes.empty()) {
            std::memcpy(out, bytes.data(), bytes.size());
        }
        *size = bytes.size();
        return out;
    }
    static void *read_remaster(void *context, const char *, size_t *size) { return copy(context, size); }
    static uint8_t *read_disc(void *context, const char *, size_t *size) { return copy(context, size); }
    static int exists(void *, const char *) { return 1; }
    static int no_folder(void *, const char *) { return 0; }
    static int64_t size_of(void *context, const char *) {
        return static_cast<int64_t>(static_cast<FuzzFile *>(context)->bytes.size());
    }
};

}  // namespace kesh::test
