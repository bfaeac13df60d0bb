#include "src/movie/disc_movie.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "src/core/crash_report.h"
#include "src/core/diag.h"

namespace {

static_assert(std::endian::native == std::endian::little, "sector records are read by copying their bytes");

// A temporary file's name: the prefix, the writer's process id, a dash and mkstemp's six characters.
constexpr char kTempPrefix[] = "kesh-native-movie-";
constexpr char kTempUnique[] = "-XXXXXX";

// The temporary files the movie code has made and not yet removed, by path (empty slots start with 0):
// removed however the program ends, by the exit handlers and the crash handler, which only unlink. A movie
// may be converted on a worker thread (conversion_ahead.h), so the slots are taken and freed under a lock.
constexpr int kTempSlots = 4;
char s_temp_files[kTempSlots][4096];
bool s_exit_removal = false;
std::mutex s_temp_lock;

void remove_tracked_temp_files() {
    for (char *path : s_temp_files) {
        if (path[0] != '\0') {
            ::unlink(path);
            path[0] = '\0';
        }
    }
}

void track_temp_file(const char *path) {
    const std::lock_guard<std::mutex> hold(s_temp_lock);
    if (!s_exit_removal) {
        s_exit_removal = true;
        std::atexit(remove_tracked_temp_files);
        kesh_native_crash_set_cleanup(remove_tracked_temp_files);
    }
    for (char *slot : s_temp_files) {
        if (slot[0] == '\0') {
            std::snprintf(slot, sizeof s_temp_files[0], "%s", path);
            return;
        }
    }
}

void untrack_temp_file(const char *path) {
    const std::lock_guard<std::mutex> hold(s_temp_lock);
    for (char *slot : s_temp_files) {
        if (slot[0] != '\0' && std::strcmp(slot, path) == 0) {
            slot[0] = '\0';
        }
    }
}

constexpr size_t kUserBytes = 2048;
constexpr size_t kRawSectorBytes = 2352;
constexpr size_t kLargestSector = 2352;
// Enough to see a RIFF CDXA header and the whole first sector after it.
constexpr size_t kHeadBytes = 2396;
constexpr long kRiffHeaderBytes = 44;

constexpr uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

constexpr uint16_t kMovieWord = 0x0160;
constexpr uint16_t kTypeVideo = 0x8001;
constexpr uint16_t kTypeSoundA = 0;
constexpr uint16_t kTypeSoundB = 1;

// The first word of every movie sector's user data, and the kind of sector it is.
struct MovieSectorHead {
    uint16_t magic;  // kMovieWord
    uint16_t type;   // kTypeVideo, kTypeSoundA or kTypeSoundB
};
static_assert(sizeof(MovieSectorHead) == 4);

// The first bytes of a video sector's user data.
struct StrVideoHeader {
    uint16_t magic;         // kMovieWord
    uint16_t type;          // kTypeVideo
    uint16_t sector_index;  // of this sector within its frame
    uint16_t sector_count;  // sectors in this frame
    uint32_t frame;
    uint32_t mdec_bytes;    // MDEC data in the whole frame
    uint16_t width;
    uint16_t height;
};
static_assert(offsetof(StrVideoHeader, sector_index) == 4 && offsetof(StrVideoHeader, frame) == 8);
static_assert(offsetof(StrVideoHeader, mdec_bytes) == 12 && offsetof(StrVideoHeader, width) == 16);
static_assert(sizeof(StrVideoHeader) == 20);

// Each video sector carries 2,016 bytes of its frame's MDEC data after a 32-byte header.
constexpr uint32_t kMdecBytesPerSector = 2016;

// A sound sector's fields up to its ADPCM blocks, which follow at offset 208.
struct TeskSoundHeader {
    uint16_t magic;  // kMovieWord
    uint16_t type;   // kTypeSoundA or kTypeSoundB
    uint16_t channel;
    uint16_t sector_count;
    uint32_t frame;
    uint8_t unused_12[116];
    char signature[4];
    uint8_t unused_132[24];
    uint32_t pitch;
    uint32_t adpcm_bytes;
    uint8_t unused_164[44];
};
static_assert(offsetof(TeskSoundHeader, channel) == 4 && offsetof(TeskSoundHeader, frame) == 8);
static_assert(offsetof(TeskSoundHeader, signature) == 128 && offsetof(TeskSoundHeader, pitch) == 156);
static_assert(offsetof(TeskSoundHeader, adpcm_bytes) == 160 && sizeof(TeskSoundHeader) == 208);

constexpr char kTeskSignature[4] = {'T', 'E', 'S', 'K'};
constexpr uint16_t kSoundSectorCount = 2;
// The sound driver's pitch word for 44,100 Hz, the only rate the PCM file holds.
constexpr uint32_t kTeskPitch = 0x1000;
constexpr uint32_t kMaxAdpcmBytes = 1680;
constexpr size_t kAdpcmBlockBytes = 16;
constexpr size_t kAdpcmBlockSamples = 28;

// How a dump is recognised: the first rule that matches its first bytes.
struct LayoutRule {
    KeshMovieSourceLayout layout;
    bool riff;  // a RIFF CDXA header, then raw sectors
    bool sync;  // raw sectors: the sync pattern opens the first
};

constexpr LayoutRule kLayoutRules[] = {
    {{2352, 24, kRiffHeaderBytes}, true, true},
    {{2352, 24, 0}, false, true},
    {{2340, 12, 0}, false, false},
    {{2336, 8, 0}, false, false},
    {{2048, 0, 0}, false, false},
};

// Sound filters: the weights of the previous and the one-before sample, in 64ths.
constexpr int32_t kAdpcmFilters[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

MovieSectorHead head_of(const uint8_t *user) {
    MovieSectorHead h;
    std::memcpy(&h, user, sizeof h);
    return h;
}

bool is_movie_sector(const uint8_t *user) {
    const MovieSectorHead h = head_of(user);
    return h.magic == kMovieWord && (h.type == kTypeSoundA || h.type == kTypeSoundB || h.type == kTypeVideo);
}

bool matches(const LayoutRule &rule, const uint8_t *head, size_t got) {
    const size_t first = static_cast<size_t>(rule.layout.stream_offset);
    if (rule.riff) {
        return got == kHeadBytes && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "CDXA", 4) == 0 &&
               std::memcmp(head + first, kSync, sizeof kSync) == 0;
    }
    return got >= rule.layout.sector_bytes && (!rule.sync || std::memcmp(head, kSync, sizeof kSync) == 0) &&
           is_movie_sector(head + rule.layout.payload_offset);
}

// The two halves of a sound frame as they arrive, left and right in either order.
struct MovieAudioSplit {
    KeshSpuAdpcmState state[2];
    int16_t samples[2][KESH_MOVIE_AUDIO_FRAME_SAMPLES];
    size_t count[2];
    uint32_t pending_frame;
    bool have[2];
};

// One conversion's files and counts.
struct Conversion {
    const char *dump_path = nullptr;
    FILE *dump = nullptr;
    FILE *video = nullptr;
    FILE *pcm = nullptr;
    KeshPreparedMovie *out = nullptr;
    KeshMovieSourceLayout layout{};
    MovieAudioSplit split{};
    bool ignored = false;
};

// Every failure ends here: nothing of the conversion stays open or on disk.
int fail(Conversion &c) {
    if (c.dump != nullptr) {
        std::fclose(c.dump);
    }
    if (c.video != nullptr) {
        std::fclose(c.video);
    }
    if (c.pcm != nullptr) {
        std::fclose(c.pcm);
    }
    kesh_movie_remove_temp_file(c.out->video_path);
    c.out->audio_pcm = nullptr;
    return -1;
}

bool detect_layout(Conversion &c) {
    uint8_t head[kHeadBytes] = {};
    const size_t got = std::fread(head, 1, sizeof head, c.dump);
    std::rewind(c.dump);
    for (const LayoutRule &rule : kLayoutRules) {
        if (matches(rule, head, got)) {
            c.layout = rule.layout;
            return true;
        }
    }
    kesh_native_diag("%s is not a recognized KesH STR sector dump (expected 2048/2336/2340/2352-byte sectors).",
                     c.dump_path);
    return false;
}

bool write_video_sector(Conversion &c, const uint8_t *user) {
    // Sync, a header at time 00:00:00 in mode 2, and the subheader twice: file 0, channel 0, a real-time
    // video sector in form 1. The decoder reads nothing else of the framing.
    uint8_t raw[kRawSectorBytes] = {};
    std::memcpy(raw, kSync, sizeof kSync);
    raw[15] = 0x02;
    raw[18] = raw[22] = 0x42;
    std::memcpy(raw + 24, user, kUserBytes);
    return std::fwrite(raw, 1, sizeof raw, c.video) == sizeof raw;
}

// -1 fails the conversion, 0 goes on.
int take_video(Conversion &c, const uint8_t *user) {
    StrVideoHeader h;
    std::memcpy(&h, user, sizeof h);
    if (h.sector_count == 0 || h.sector_index >= h.sector_count ||
        h.mdec_bytes > uint32_t{h.sector_count} * kMdecBytesPerSector) {
        kesh_native_diag("Invalid KesH STR video sector header.");
        return -1;
    }
    if (!write_video_sector(c, user)) {
        return -1;
    }
    if (c.out->video_sector_count == 0) {
        c.out->width = h.width;
        c.out->height = h.height;
    }
    ++c.out->video_sector_count;
    return 0;
}

bool is_sound_sector(const TeskSoundHeader &h) {
    return h.sector_count == kSoundSectorCount && h.channel <= 1 &&
           std::memcmp(h.signature, kTeskSignature, sizeof kTeskSignature) == 0 && h.adpcm_bytes >= 1 &&
           h.adpcm_bytes <= kMaxAdpcmBytes && h.adpcm_bytes % kAdpcmBlockBytes == 0;
}

bool write_sound_frame(Conversion &c) {
    MovieAudioSplit &s = c.split;
    int16_t pairs[2 * KESH_MOVIE_AUDIO_FRAME_SAMPLES];
    for (size_t i = 0; i < s.count[0]; ++i) {
        pairs[2 * i] = s.samples[0][i];
        pairs[2 * i + 1] = s.samples[1][i];
    }
    const size_t values = 2 * s.count[0];
    return std::fwrite(pairs, sizeof pairs[0], values, c.pcm) == values;
}

// -1 fails the conversion, 0 goes on.
int take_sound(Conversion &c, const uint8_t *user, const TeskSoundHeader &h) {
    if (h.pitch != kTeskPitch) {
        kesh_native_diag("Unsupported KesH movie TESK pitch 0x%X in frame %u (expected 0x1000 / 44100 Hz).", h.pitch,
                         h.frame);
        return -1;
    }
    MovieAudioSplit &s = c.split;
    if ((s.have[0] || s.have[1]) && s.pending_frame != h.frame) {
        kesh_native_diag("Incomplete KesH movie audio frame %u before frame %u.", s.pending_frame, h.frame);
        return -1;
    }
    s.pending_frame = h.frame;
    s.count[h.channel] = decode_spu_adpcm(user + sizeof h, h.adpcm_bytes, &s.state[h.channel], s.samples[h.channel]);
    s.have[h.channel] = true;
    if (!(s.have[0] && s.have[1])) {
        return 0;
    }
    if (s.count[0] != s.count[1]) {
        kesh_native_diag("KesH movie audio frame %u has %zu left and %zu right samples.", h.frame, s.count[0],
                         s.count[1]);
        return -1;
    }
    if (!write_sound_frame(c)) {
        return -1;
    }
    ++c.out->audio_frame_count;
    s.have[0] = s.have[1] = false;
    return 0;
}

// -1 fails the conversion, 0 goes on.
int take_sector(Conversion &c, const uint8_t *user) {
    const MovieSectorHead head = head_of(user);
    if (head.magic != kMovieWord) {
        c.ignored = true;
        return 0;
    }
    if (head.type == kTypeVideo) {
        return take_video(c, user);
    }
    TeskSoundHeader sound;
    std::memcpy(&sound, user, sizeof sound);
    if ((head.type == kTypeSoundA || head.type == kTypeSoundB) && is_sound_sector(sound)) {
        return take_sound(c, user, sound);
    }
    c.ignored = true;
    return 0;
}

int convert_sectors(Conversion &c) {
    const size_t sector_bytes = c.layout.sector_bytes;
    for (;;) {
        uint8_t sector[kLargestSector] = {};
        const size_t got = std::fread(sector, 1, sector_bytes, c.dump);
        if (got == 0) {
            break;
        }
        if (got < sector_bytes) {
            if (std::ferror(c.dump) == 0) {
                kesh_native_diag("Movie ends with a partial source sector (%zu/%zu bytes).", got, sector_bytes);
                return -1;
            }
            break;
        }
        if (take_sector(c, sector + c.layout.payload_offset) != 0) {
            return -1;
        }
    }
    if (std::ferror(c.dump) != 0) {
        kesh_native_diag("Could not read movie %s: %s.", c.dump_path, std::strerror(errno));
        return -1;
    }
    return 0;
}

int finish(Conversion &c) {
    std::fclose(c.dump);
    c.dump = nullptr;
    const int video_closed = std::fclose(c.video);
    c.video = nullptr;
    if (video_closed != 0) {
        return -1;
    }
    if (c.split.have[0] || c.split.have[1]) {
        kesh_native_diag("Movie ends with an incomplete TESK stereo frame.");
        return -1;
    }
    if (c.out->video_sector_count == 0) {
        kesh_native_diag("Movie contains no MDEC video sectors.");
        return -1;
    }
    if (c.out->audio_frame_count > 0) {
        if (std::fflush(c.pcm) != 0) {
            return -1;
        }
        std::rewind(c.pcm);
        c.out->audio_pcm = c.pcm;
    } else {
        std::fclose(c.pcm);
    }
    c.pcm = nullptr;
    kesh_native_diag("Prepared KesH STR: %zu-byte source sectors, %u video sectors, %u TESK stereo frames%s.",
                     c.layout.sector_bytes, c.out->video_sector_count, c.out->audio_frame_count,
                     c.ignored ? " (ignored non-movie sectors)" : "");
    return 0;
}

}  // namespace

int kesh_movie_prepare_file(const char *dump_path, KeshPreparedMovie *out) {
    *out = KeshPreparedMovie{};
    Conversion c;
    c.dump_path = dump_path;
    c.out = out;
    c.dump = std::fopen(dump_path, "rb");
    if (c.dump == nullptr) {
        kesh_native_diag("Could not open movie %s.", dump_path);
        return -1;
    }
    if (!detect_layout(c)) {
        return fail(c);
    }
    if (kesh_movie_temp_file(out->video_path, sizeof out->video_path, &c.video) != 0) {
        kesh_native_diag("Could not create temporary STR video stream.");
        return fail(c);
    }
    c.pcm = std::tmpfile();
    if (c.pcm == nullptr) {
        kesh_native_diag("Could not create temporary movie audio stream.");
        return fail(c);
    }
    if (std::fseek(c.dump, c.layout.stream_offset, SEEK_SET) != 0 || convert_sectors(c) != 0 || finish(c) != 0) {
        return fail(c);
    }
    return 0;
}

void kesh_movie_cleanup_source(KeshPreparedMovie *movie) {
    if (movie->audio_pcm != nullptr) {
        std::fclose(movie->audio_pcm);
        movie->audio_pcm = nullptr;
    }
    kesh_movie_remove_temp_file(movie->video_path);
}

const char *kesh_movie_temp_folder() {
    const char *folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

int kesh_movie_temp_file(char *path, size_t path_size, FILE **stream) {
    if (path == nullptr) {
        return -1;
    }
    const int written = std::snprintf(path, path_size, "%s/%s%ld%s", kesh_movie_temp_folder(), kTempPrefix,
                                      static_cast<long>(::getpid()), kTempUnique);
    if (written < 0 || static_cast<size_t>(written) >= path_size) {
        if (path_size > 0) {
            path[0] = '\0';
        }
        return -1;
    }
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        path[0] = '\0';
        return -1;
    }
    // The stream is made on the descriptor mkstemp opened, never by opening the name again, so nothing
    // can swap the file in between.
    FILE *file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(path);
        path[0] = '\0';
        return -1;
    }
    track_temp_file(path);
    *stream = file;
    return 0;
}

void kesh_movie_remove_temp_file(char *path) {
    if (path[0] != '\0') {
        untrack_temp_file(path);
        ::unlink(path);
        path[0] = '\0';
    }
}

int kesh_movie_remove_stale_temp_files() {
    const char *folder = kesh_movie_temp_folder();
    DIR *dir = ::opendir(folder);
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    const size_t prefix = std::strlen(kTempPrefix);
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, kTempPrefix, prefix) != 0) {
            continue;
        }
        char *end = nullptr;
        errno = 0;
        const long writer = std::strtol(name + prefix, &end, 10);
        if (errno != 0 || end == name + prefix || *end != '-' || writer <= 0 || writer == ::getpid()) {
            continue;
        }
        // Only a writer that no longer runs: a live one, or one this user may not signal, keeps its file.
        if (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH) {
            continue;
        }
        char path[4096];
        if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) {
            continue;
        }
        struct stat st {};
        if (::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::unlink(path) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

size_t decode_spu_adpcm(const uint8_t *adpcm, size_t bytes, KeshSpuAdpcmState *state, int16_t *out) {
    size_t written = 0;
    for (size_t at = 0; at + kAdpcmBlockBytes <= bytes && written + kAdpcmBlockSamples <= KESH_MOVIE_AUDIO_FRAME_SAMPLES;
         at += kAdpcmBlockBytes) {
        const uint8_t *block = adpcm + at;
        const int range = block[0] & 0x0F;
        // Ranges 13 to 15 decode as range 3, and filters 5 to 7 as filter 4.
        const int shift = range > 12 ? 9 : 12 - range;
        const int32_t *filter = kAdpcmFilters[std::min(block[0] >> 4 & 0x7, 4)];
        for (size_t n = 0; n < kAdpcmBlockSamples; ++n) {
            const int nibble = block[2 + n / 2] >> (n % 2 * 4) & 0x0F;
            const int32_t raw = (nibble >= 8 ? nibble - 16 : nibble) * (1 << shift);
            const int32_t s1 = state->previous_sample, s2 = state->previous_previous_sample;
            // Each weighted sample is shifted on its own: the sum is not rounded once.
            const int32_t sample = std::clamp(raw + ((s1 * filter[0]) >> 6) + ((s2 * filter[1]) >> 6), -32768, 32767);
            state->previous_previous_sample = s1;
            state->previous_sample = sample;
            out[written++] = static_cast<int16_t>(sample);
        }
    }
    return written;
}
