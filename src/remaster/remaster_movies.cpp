#include "src/remaster/remaster_movies.h"

#include <cstdlib>
#include <cstring>

#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"

namespace {

constexpr uint32_t kMovieCount = 5;

const char *const s_movie_files[kMovieCount] = {
    "system/movie/opening", "system/movie/post", "system/movie/end1", "system/movie/staff", "system/movie/fin",
};

// Only the second movie's sound lies apart, in a sound archive of its own.
const char *const s_movie_sounds[kMovieCount] = {nullptr, "sound/music_0013.psb", nullptr, nullptr, nullptr};

constexpr char kSoundNode[] = "voice/music_voice/channelList/0/archData";
constexpr size_t kArchivePathBytes = 1024;
// The format chunk is at least a WAVEFORMATEX; every chunk stays far enough below 4 GiB that the RIFF size
// of all three together still fits its 32 bits.
constexpr uint64_t kFormatMinBytes = 18;
constexpr uint64_t kChunkMaxBytes = 0x3FFFFFFE;
constexpr uint16_t kWmaFormatTag = 0x161;
// The RIFF size counts "XWMA" and the three chunk headers besides the chunks.
constexpr uint32_t kRiffOverhead = 4 + 3 * 8;

struct Chunk {
    const uint8_t *bytes;
    uint64_t size;
};

bool put_u32le(FILE *file, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return std::fwrite(b, 1, sizeof b, file) == sizeof b;
}

// The tag, the size as an unsigned 32-bit number, the bytes; no pad byte. 0, or -1 on a short write.
int write_chunk(FILE *file, const char *tag, const uint8_t *bytes, uint32_t size) {
    if (std::fwrite(tag, 1, 4, file) != 4 || !put_u32le(file, size)) {
        return -1;
    }
    return size == 0 || std::fwrite(bytes, 1, size, file) == size ? 0 : -1;
}

bool find_chunk(const KeshPsb &psb, uint64_t node, const char *name, Chunk *out) {
    uint64_t member = 0;
    return kesh_psb_member(&psb, node, name, &member) == 0 &&
           kesh_psb_chunk(&psb, member, &out->bytes, &out->size) == 0;
}

// The three chunks fit the file's form: a WMA format, even sizes where no pad byte may follow.
bool chunks_fit(const Chunk &fmt, const Chunk &dpds, const Chunk &data) {
    if (fmt.size < kFormatMinBytes || fmt.size > kChunkMaxBytes || dpds.size > kChunkMaxBytes ||
        data.size > kChunkMaxBytes) {
        return false;
    }
    const uint16_t tag = static_cast<uint16_t>(fmt.bytes[0] | fmt.bytes[1] << 8);
    return tag == kWmaFormatTag && fmt.size % 2 == 0 && dpds.size % 2 == 0;
}

int write_xwma(FILE *file, const Chunk &fmt, const Chunk &dpds, const Chunk &data) {
    const auto f = static_cast<uint32_t>(fmt.size), d = static_cast<uint32_t>(dpds.size),
               n = static_cast<uint32_t>(data.size);
    if (std::fwrite("RIFF", 1, 4, file) != 4 || !put_u32le(file, f + d + n + kRiffOverhead) ||
        std::fwrite("XWMA", 1, 4, file) != 4 || write_chunk(file, "fmt ", fmt.bytes, f) != 0 ||
        write_chunk(file, "dpds", dpds.bytes, d) != 0 || write_chunk(file, "data", data.bytes, n) != 0) {
        return -1;
    }
    return std::fflush(file) == 0 ? 1 : -1;
}

}  // namespace

const char *kesh_native_remaster_movie_file(uint32_t movie) {
    return movie < kMovieCount ? s_movie_files[movie] : nullptr;
}

int kesh_native_remaster_movie_path(uint32_t movie, char *path, size_t path_size) {
    if (movie >= kMovieCount || path == nullptr || path_size == 0 || kesh_native_remaster_found() == 0 ||
        kesh_native_remaster_hd_movies() == 0 || kesh_native_remaster_hd_movies_supported() == 0) {
        return 0;
    }
    const int written = std::snprintf(path, path_size, "%s/%s", kesh_native_remaster_root(), s_movie_files[movie]);
    if (written < 0 || static_cast<size_t>(written) >= path_size) {
        return 0;
    }
    const KeshRemasterFilesProvider *files = kesh_remaster_files_provider();
    return files->exists(files->context, path) == 1 ? 1 : 0;
}

int kesh_native_remaster_movie_sound(uint32_t movie, FILE *file) {
    if (movie >= kMovieCount || s_movie_sounds[movie] == nullptr) {
        return 0;
    }
    char archive_path[kArchivePathBytes];
    const int written =
        std::snprintf(archive_path, sizeof archive_path, "%s/%s", kesh_native_remaster_root(), s_movie_sounds[movie]);
    if (file == nullptr || written < 0 || static_cast<size_t>(written) >= sizeof archive_path) {
        return -1;
    }
    uint64_t size = 0;
    uint8_t *bytes = kesh_remaster_load(archive_path, &size);
    if (bytes == nullptr) {
        return -1;
    }
    KeshPsb psb{};
    int result = -1;
    if (kesh_psb_open(&psb, bytes, size) == 0) {
        uint64_t node = 0;
        Chunk fmt{}, dpds{}, data{};
        if (kesh_psb_path(&psb, psb.root, kSoundNode, &node) == 0 && find_chunk(psb, node, "fmt", &fmt) &&
            find_chunk(psb, node, "dpds", &dpds) && find_chunk(psb, node, "data", &data) &&
            chunks_fit(fmt, dpds, data)) {
            result = write_xwma(file, fmt, dpds, data);
        }
        kesh_psb_close(&psb);
    }
    std::free(bytes);
    return result;
}
