// Any bytes as the second movie's sound archive: writing its sound answers 1 or -1, and a written file is a
// whole RIFF "XWMA" file (its size field is the rest of the file) whose format is WMA with even chunk sizes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_movies.h"
#include "tests/support/fuzz_files.h"

namespace {

kesh::test::FuzzFile s_archive;
const KeshRemasterFilesProvider kArchive = s_archive.remaster_provider();

uint32_t u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    s_archive.assign(data, data + size);
    kesh_remaster_set_found("/remaster");
    kesh_remaster_use_files_provider(&kArchive);
    char *out = nullptr;
    size_t written = 0;
    FILE *file = open_memstream(&out, &written);
    const int result = kesh_native_remaster_movie_sound(1, file);
    std::fclose(file);
    require(result == 1 || result == -1);
    if (result == 1) {
        const auto *b = reinterpret_cast<const uint8_t *>(out);
        require(written >= 36 + 18 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "XWMA", 4) == 0);
        require(u32(b + 4) == written - 8);
        const uint32_t f = u32(b + 16);
        require(f >= 18 && f % 2 == 0 && (b[20] | b[21] << 8) == 0x161);
        require(u32(b + 24 + f) % 2 == 0);
    }
    std::free(out);
    return 0;
}
