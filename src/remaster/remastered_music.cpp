// The remaster's recordings of the songs: the song file codes, the loader thread that reads and converts
// the song the driver plays, and the music source that plays it in place of the driver's music voices.
// Recordings pass between the loader and the audio thread by atomic exchange only; the audio thread hands
// back what it no longer plays through a list the loader takes whole, so it never waits.
#include "src/remaster/remastered_sound.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/src/main/audio/tesk_state.h"
#include "psrt/spu.h"
#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/core/diag.h"
#include "src/remaster/music_conversion.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/remaster_wave.h"

using namespace kesh::remaster;

namespace {

constexpr int kSongs = 256;
constexpr size_t kCodeBytes = 4;
constexpr int kSetFiles = 100;
constexpr size_t kPathBytes = 4096;
constexpr uint32_t kMinRate = 8000, kMaxRate = 192000;
constexpr uint64_t kFirstPart = 110250;  // 2.5 seconds converted before playback starts
constexpr uint64_t kChunk = kOutputRate;
constexpr int kSourceShift = 16;  // s_wanted: source × 65,536 + song
constexpr int32_t kMaxVolume = 127;
// A song set file: the driver's magic at 12, the song id at 16, a zero at 17.
constexpr size_t kSetMagicAt = 12, kSetSongAt = 16, kSetZeroAt = 17, kSetLeast = 18;

struct Recording {
    int id;
    int source;             // KESH_REMASTER_MUSIC_ORIGINAL or _ARRANGED
    int16_t *frames;        // null: the song has no usable recording
    uint32_t count;
    uint32_t loop_start;
    uint32_t loop_end;      // 0: no loop
    uint32_t start;         // the first frame to play
    std::atomic<uint32_t> ready;  // frames converted so far
    Recording *next_retired;
};

char s_numbers[kSongs][kCodeBytes];
std::atomic<int> s_table_ready{0};
std::atomic<int> s_wanted{0};
std::atomic<Recording *> s_ready{nullptr};
// Recordings the audio thread no longer plays, for the loader to free.
std::atomic<Recording *> s_retired{nullptr};
SDL_Semaphore *s_wake = nullptr;
bool s_started = false;
bool s_log = false;

// Audio-thread state.
int s_song_id = 0;
int s_song_source = KESH_REMASTER_MUSIC_PS1;
Recording *s_playing = nullptr;
uint64_t s_position = 0;
Recording *s_set_aside = nullptr;
uint64_t s_set_aside_position = 0;
Recording *s_second = nullptr;
uint64_t s_second_position = 0;
uint64_t s_mixed = 0;

void free_recording(Recording *r) {
    if (r != nullptr) {
        std::free(r->frames);
        delete r;
    }
}

void wake_loader() {
    if (s_wake != nullptr) {
        SDL_SignalSemaphore(s_wake);
    }
}

// Onto the list the loader frees: a push that never waits for the loader.
void retire(Recording *r) {
    if (r == nullptr) {
        return;
    }
    Recording *head = s_retired.load(std::memory_order_relaxed);
    do {
        r->next_retired = head;
    } while (!s_retired.compare_exchange_weak(head, r, std::memory_order_release, std::memory_order_relaxed));
    wake_loader();
}

void free_retired() {
    Recording *r = s_retired.exchange(nullptr, std::memory_order_acquire);
    while (r != nullptr) {
        Recording *next = r->next_retired;
        free_recording(r);
        r = next;
    }
}

// ---- Loading ----

Recording *new_recording(int id, int source) {
    auto *r = new Recording{};
    r->id = id;
    r->source = source;
    return r;
}

void publish(Recording *r) {
    free_recording(s_ready.exchange(r, std::memory_order_acq_rel));
}

// An opened song archive: its samples and the loop values it gives (checked against the recording later).
struct LoadedSong {
    uint8_t *archive = nullptr;
    KeshPsb psb{};
    MusicSamples samples{};
    int64_t loop_first = -1;
    int64_t loop_length = 0;
};

bool read_song(LoadedSong &song) {
    uint64_t arch = 0;
    WaveChunks chunks{};
    if (kesh_psb_path(&song.psb, song.psb.root, "voice/music_voice/channelList/0/archData", &arch) != 0 ||
        !wave_chunks(song.psb, arch, &chunks)) {
        return false;
    }
    const WaveFormat &f = chunks.format;
    const uint32_t bits = f.bits();
    if (f.tag() != WaveFormat::kPcm || f.channels() != 2 || f.rate() < kMinRate || f.rate() > kMaxRate ||
        (bits != 16 && bits != 24)) {
        return false;
    }
    song.samples = {chunks.data, chunks.data_size / (bits / 4), f.rate(), static_cast<int>(bits / 8)};
    const uint64_t count = converted_frames(song.samples);
    if (count == 0 || count * 4 > kLargestConvertedBytes) {
        return false;
    }
    uint64_t loop = 0, first = 0, length = 0;
    if (kesh_psb_member(&song.psb, arch, "loop", &loop) == 0 && kesh_psb_count(&song.psb, loop) == 2 &&
        kesh_psb_item(&song.psb, loop, 0, &first) == 0 && kesh_psb_item(&song.psb, loop, 1, &length) == 0 &&
        kesh_psb_kind(&song.psb, first) == KESH_PSB_INT && kesh_psb_kind(&song.psb, length) == KESH_PSB_INT) {
        song.loop_first = kesh_psb_int(&song.psb, first);
        song.loop_length = kesh_psb_int(&song.psb, length);
    }
    return true;
}

// The archive "<root>/sound/music<code>.psb" (or musicA) unpacked, or null; `path` gets its name.
uint8_t *load_music_file(const char *format, const char *code, char *path, uint64_t *size) {
    if (std::snprintf(path, kPathBytes, format, kesh_native_remaster_root(), code) >= static_cast<int>(kPathBytes)) {
        return nullptr;
    }
    return kesh_remaster_load(path, size);
}

const char *file_name_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Converts the rest of a published recording a second at a time, raising what the audio thread may play.
void convert_rest(Recording *r, const MusicSamples &samples, uint64_t done) {
    while (done < r->count) {
        const uint64_t n = std::min<uint64_t>(kChunk, r->count - done);
        convert_music(samples, done, n, r->frames + 2 * done);
        done += n;
        r->ready.store(static_cast<uint32_t>(done), std::memory_order_release);
    }
}

void load_song(int id, int source) {
    const char *code = s_numbers[id];
    Recording *r = new_recording(id, source);
    char path[kPathBytes] = {};
    LoadedSong song;
    uint64_t size = 0;
    if (source == KESH_REMASTER_MUSIC_ARRANGED && code[0] != 's') {
        song.archive = load_music_file("%s/sound/musicA%s.psb", code, path, &size);
    }
    if (song.archive == nullptr) {
        song.archive = load_music_file("%s/sound/music%s.psb", code, path, &size);
    }
    // No file, or one that is no PSB archive: the driver's music, without a word.
    if (song.archive == nullptr || kesh_psb_open(&song.psb, song.archive, size) != 0) {
        std::free(song.archive);
        publish(r);
        return;
    }
    uint64_t count = 0;
    if (read_song(song)) {
        count = converted_frames(song.samples);
        r->frames = static_cast<int16_t *>(std::malloc(count * 2 * sizeof(int16_t)));
    }
    if (r->frames == nullptr) {
        kesh_native_diag("The Remaster's recording of song %s couldn't be read; the PS1's plays.", code);
        kesh_psb_close(&song.psb);
        std::free(song.archive);
        publish(r);
        return;
    }
    r->count = static_cast<uint32_t>(count);
    const MusicLoop loop = music_loop(song.loop_first, song.loop_length, song.samples, count);
    r->loop_start = loop.start;
    r->loop_end = loop.end;
    kesh_native_diag("The Remaster's %s, for song %d.", file_name_of(path), id);
    const uint64_t first = std::min(count, kFirstPart);
    convert_music(song.samples, 0, first, r->frames);
    r->start = music_start(r->frames, first, loop);
    r->ready.store(static_cast<uint32_t>(first), std::memory_order_relaxed);
    publish(r);
    // Published: from here the audio thread may be reading the frames below ready.
    convert_rest(r, song.samples, first);
    kesh_psb_close(&song.psb);
    std::free(song.archive);
}

int music_loader(void *) {
    kesh_remaster_music_build_table();
    for (;;) {
        SDL_WaitSemaphore(s_wake);
        kesh_remaster_music_serve();
    }
}

// ---- The music source ----

int song_volume(const TeskSongState &song) { return std::clamp(song.volume >> 16, 0, kMaxVolume); }

// Adds one frame of `r` at `*position` at `volume`, and moves on, round its loop.
void mix_recording(const Recording *r, uint64_t *position, int volume, int32_t frame[2]) {
    if (*position >= r->count || *position >= r->ready.load(std::memory_order_acquire)) {
        return;
    }
    const int16_t *f = r->frames + 2 * *position;
    // The mixer halves its sum before the main volume.
    frame[0] += 2 * (f[0] * volume / kMaxVolume);
    frame[1] += 2 * (f[1] * volume / kMaxVolume);
    *position += 1;
    if (r->loop_end != 0 && *position == r->loop_end) {
        *position = r->loop_start;
    }
}

void change_song(int song, bool second_active) {
    if (s_log) {
        kesh_native_diag("song %d (music%s) from mix frame %llu%s", song, kesh_remaster_music_code(song),
                         static_cast<unsigned long long>(s_mixed),
                         second_active ? ", the one before still playing" : "");
    }
    Recording *was = s_playing;
    if (was != nullptr && was->frames != nullptr && was->id == g_tesk_suspended_song.song_id) {
        if (second_active) {
            retire(s_second);
            s_second = was;
            s_second_position = s_position;
        } else {
            retire(s_set_aside);
            s_set_aside = was;
            s_set_aside_position = s_position;
        }
    } else {
        retire(was);
    }
    s_playing = nullptr;
    s_position = 0;
    s_song_id = song;
    s_song_source = kesh_native_remaster_music();
    if (s_set_aside != nullptr && s_set_aside->id == song && s_set_aside->source == s_song_source) {
        s_playing = s_set_aside;
        s_position = s_set_aside_position;
        s_set_aside = nullptr;
    }
}

// Takes the recording the loader published, or asks for the song; false while it waits.
bool take_recording(int song) {
    if (Recording *r = s_ready.exchange(nullptr, std::memory_order_acq_rel); r != nullptr) {
        if (r->id == song && r->source == s_song_source) {
            s_playing = r;
            s_position = r->start;
            s_wanted.store(0, std::memory_order_relaxed);
            return true;
        }
        retire(r);
    }
    const int wanted = s_song_source << kSourceShift | song;
    if (s_wanted.exchange(wanted, std::memory_order_relaxed) != wanted) {
        wake_loader();
    }
    return false;
}

}  // namespace

void kesh_remaster_music_build_table() {
    const KeshDiscFilesProvider *disc = kesh_disc_files_provider();
    for (int i = 0; i < kSetFiles; ++i) {
        char path[kPathBytes];
        if (std::snprintf(path, sizeof path, "%s/SND_SOTO/MUSICS%02d.SET", kesh_native_cd_get_disc_root(), i) >=
            static_cast<int>(sizeof path)) {
            continue;
        }
        size_t size = 0;
        uint8_t *bytes = disc->read(disc->context, path, &size);
        if (bytes != nullptr && size >= kSetLeast && std::memcmp(bytes + kSetMagicAt, TeskHeader::kMagic, 4) == 0 &&
            bytes[kSetZeroAt] == 0) {
            std::snprintf(s_numbers[bytes[kSetSongAt]], kCodeBytes, "s%02d", i);
        }
        std::free(bytes);
    }
    const KeshRemasterFilesProvider *files = kesh_remaster_files_provider();
    for (int song = 1; song < kSongs; ++song) {
        if (s_numbers[song][0] == 0) {
            std::snprintf(s_numbers[song], kCodeBytes, "%03d", song - 1);
        }
        char path[kPathBytes];
        if (std::snprintf(path, sizeof path, "%s/sound/music%s.psb", kesh_native_remaster_root(), s_numbers[song]) >=
                static_cast<int>(sizeof path) ||
            files->exists(files->context, path) == 0) {
            s_numbers[song][0] = 0;
        }
    }
    s_table_ready.store(1, std::memory_order_release);
}

void kesh_remaster_music_serve() {
    free_retired();
    const int wanted = s_wanted.load(std::memory_order_relaxed);
    if (wanted == 0) {
        return;
    }
    const int id = wanted & 0xFFFF, source = wanted >> kSourceShift;
    // Only this thread frees what s_ready holds, so it may look at it.
    const Recording *ready = s_ready.load(std::memory_order_acquire);
    if ((ready != nullptr && ready->id == id && ready->source == source) || id < 1 || id >= kSongs) {
        return;
    }
    load_song(id, source);
}

const char *kesh_remaster_music_code(int song) {
    return song >= 1 && song < kSongs && s_table_ready.load(std::memory_order_acquire) != 0 ? s_numbers[song] : "";
}

void kesh_remaster_music_start() {
    if (s_started) {
        return;
    }
    if (s_wake == nullptr) {
        s_wake = SDL_CreateSemaphore(0);
    }
    SDL_Thread *thread = s_wake != nullptr ? SDL_CreateThread(music_loader, "remaster music", nullptr) : nullptr;
    if (thread == nullptr) {
        kesh_native_diag("The Remaster's music couldn't start: %s", SDL_GetError());
        return;
    }
    SDL_DetachThread(thread);
    s_started = true;
    const char *log = std::getenv("KESH_REMASTER_SONG_LOG");
    s_log = log != nullptr && log[0] != 0 && std::strcmp(log, "0") != 0;
    kesh_native_spu_set_music_source(music_frame);
}

int music_frame(int32_t frame[2]) {
    s_mixed += 1;
    const TeskSongState &current = g_tesk_seq_master_state;
    const TeskSongState &suspended = g_tesk_suspended_song;
    const int song = current.song_id;
    const bool second_active =
        g_tesk_seq_channel1 == &g_tesk_suspended_song && suspended.song_id != 0 && suspended.masks.active_mask != 0;
    if (song != s_song_id) {
        change_song(song, second_active);
    }
    if (s_second != nullptr && (!second_active || suspended.song_id != s_second->id)) {
        retire(s_second);
        s_second = nullptr;
    }
    if (song < 1 || song >= kSongs || s_song_source == KESH_REMASTER_MUSIC_PS1 ||
        s_table_ready.load(std::memory_order_acquire) == 0 || s_numbers[song][0] == 0) {
        return 0;
    }
    frame[0] = 0;
    frame[1] = 0;
    if (s_playing == nullptr && !take_recording(song)) {
        return 1;
    }
    if (s_playing->frames == nullptr) {
        return 0;
    }
    if (current.masks.active_mask != 0) {
        mix_recording(s_playing, &s_position, song_volume(current), frame);
    }
    if (second_active && s_second != nullptr && s_second->frames != nullptr) {
        mix_recording(s_second, &s_second_position, song_volume(suspended), frame);
    }
    return 1;
}
