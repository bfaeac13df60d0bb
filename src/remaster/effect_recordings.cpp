// The remastered effect recordings: the save banks, the archives of the disc's effect files with the table
// slots that remember those files, the choice of a recording for a data block the game plays, and the ring
// that hands chosen recordings to the effect mixer.
#include "src/remaster/effect_recordings.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "psrt/spu.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/remaster/effect_table.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_wave.h"
#include "src/remaster/remastered_sound.h"

namespace kesh::remaster {

namespace {

// The code keeps remastered recordings ready for the effect mixer and picks one for a block of
// sound data. Reported disc files are copied into a small set of table slots, tied to an archive
// by name, and the loader thread is woken to read that archive. When a block is played, its first
// bytes are compared with the copied files, and the matching position gives a recording number to
// look up in the archive. The chosen recording passes through a lock-free ring, keyed by the
// block's address. The lock guards slots and archives, so prepare_effects must run before files or
// blocks are reported.
constexpr int kBanks = 2;
constexpr int kArchives = 64;
constexpr int kArchiveEffects = 64;
constexpr int kTableSlots = 16;
constexpr int kPendingSlots = 8;
constexpr size_t kArchiveNameBytes = 24;
constexpr size_t kFileNameBytes = 16;
constexpr size_t kPathBytes = 4096;
constexpr int kMinRate = 8000, kMaxRate = 96000;
constexpr int kMinBlockFrames = 2, kMaxBlockFrames = 4096;
constexpr int kAdpcmPairs = 7;
constexpr uint32_t kLargestData = 0x7FFFFFFF;
constexpr size_t kSmallestFile = 8;  // files of 7 bytes or less are never effect files
constexpr int kSpellGroupScale = 10000;
constexpr int kSpellLevelStep = 8;
constexpr int kLowVariant = 4;
constexpr int kSpellMembers = 99;
constexpr int kMinLevel = 1, kMaxLevel = 7;
// A data block of the sound driver in a spell file: the magic, a kind of 1 to 4 and a 16-bit length.
constexpr uint32_t kBlockKinds = 4;
constexpr uint32_t kBlockLengthMax = 0xFFFF;
constexpr size_t kBlockHead = 32;
constexpr size_t kCompared = 48;
constexpr size_t kLeastCompared = 16;
constexpr int32_t kMaxTables = 16;
constexpr int32_t kMinEntries = 2, kMaxEntries = 256;

enum ArchiveReady { kWaiting = 0, kLoaded = 1, kFailed = -1 };

// Entries are added but not removed or refilled after kLoaded. A pointer to an effect inside one
// therefore stays valid after the lock is released, which the hand-over to the mixer depends on.
struct Archive {
    char name[kArchiveNameBytes];
    std::atomic<int> ready;  // ArchiveReady; kLoaded is stored last, after the fill
    int group;               // the spell group; 0 for a table file's archive
    uint8_t *data;           // the archive's buffer, kept for the whole run
    int count;
    int keys[kArchiveEffects];
    Effect effects[kArchiveEffects];
};

// A slot owns its copy of the file. Its archive may be null when the archive table is full, and
// both the lookup and the loader accept that.
struct TableFile {
    char name[kFileNameBytes];  // the disc file's name after its last "/"
    int sets;                   // 1: the file starts with its count of tables
    int spell_key;              // 0 for table files
    uint8_t *bytes;             // a copy of the file
    size_t size;
    Archive *archive;
};

// One place in the ring. The effect pointer doubles as the occupied mark: null means that there is
// nothing to take, whatever the id says.
struct Pending {
    std::atomic<const Effect *> effect{nullptr};
    std::atomic<uint32_t> id{0};
};

Effect s_banks[kBanks][kBankEffects];
uint8_t *s_bank_data[kBanks];  // the banks' archive buffers, which their effects point into
// Written by the main thread as it reads the bank files, read by the mixer on the audio thread.
std::atomic<int> s_set{1};
// Publishes s_banks: the release store after both banks are filled pairs with the acquire load in
// effect_banks_loaded.
std::atomic<int> s_loaded{0};

// Guarded by s_lock.
Archive s_archives[kArchives];
int s_archive_count = 0;
TableFile s_tables[kTableSlots];
// Moves round the slots, so a new file name replaces the slot that was assigned longest ago once
// all sixteen are in use.
int s_next_table = 0;

Pending s_pending[kPendingSlots];
std::atomic<uint32_t> s_pending_counter{0};

SDL_Mutex *s_lock = nullptr;
SDL_Semaphore *s_wake = nullptr;
// -1 follows the remaster's own switch, 0 forces recordings off and 1 forces them on.
int s_forced = -1;
int s_log = 0;

bool ends_with(const char *text, const char *end) {
    const size_t n = std::strlen(text), m = std::strlen(end);
    return n >= m && std::strcmp(text + n - m, end) == 0;
}

bool starts_with(const char *text, const char *start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

const char *file_name_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// An empty count gives false. A terminator is not a digit, so a text shorter than count stops the
// loop at its end.
bool all_digits(const char *text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return count > 0;
}

// ---- Which archive a disc file belongs to ----

struct FileKind {
    char archive[kArchiveNameBytes];
    int sets;
    int spell_key;
};

// The ranges of "VV" spell files: each range of 14 numbers is one element's seven levels, low and high.
struct VvRange {
    int first;
    int group;
    const char *archive;  // null: "effect_y%d" / "effect_yami%d" by level
};
constexpr VvRange kVvRanges[] = {
    {38, 32, "effect_water"}, {52, 34, "effect_wind"}, {66, 38, "effect_jimen"},
    {80, 37, "effect_wood"},  {94, 39, "effect_gold"}, {122, 36, nullptr},
};
constexpr int kVvRangeLength = 14;
constexpr int kYamiFrom = 128;
constexpr int kFireGroup = 33;
constexpr int kLightGroup = 35;
constexpr const char *kLightArchives[] = {"effect_l1", "effect_s2rlv1", "effect_s3rlv1", "effect_s4"};

// Turns a spell file's name into an archive name and the recording number of the file's first
// block. The name test reads one character past the digit, which is at worst the terminator
// because the digit itself was there.
bool spell_kind(const char *name, FileKind *out) {
    int group = 0, level = 0;
    bool low = false;
    const char *archive = nullptr;
    char formed[kArchiveNameBytes] = {};
    if (starts_with(name, "FIRE") && all_digits(name + 4, 1) && (name[5] == 'U' || name[5] == 'L')) {
        group = kFireGroup;
        level = name[4] - '0';
        low = name[5] == 'L';
        archive = "effect_fire";
    } else if (starts_with(name, "VV") && all_digits(name + 2, 1)) {
        const int n = std::atoi(name + 2);
        for (const VvRange &r : kVvRanges) {
            if (n >= r.first && n < r.first + kVvRangeLength) {
                group = r.group;
                // Two numbers make one level, the even one being the low variant. VV45 lies in the
                // range from 38: (45 - 38) / 2 + 1 is level 4, and 45 is odd, so it is the high
                // variant.
                level = (n - r.first) / 2 + 1;
                low = n % 2 == 0;
                if (r.archive != nullptr) {
                    archive = r.archive;
                } else {
                    // In the range from 122 the archive depends on the level too: VV126 is level 3
                    // and gives effect_y3, while VV130 is level 5 and gives effect_yami5.
                    std::snprintf(formed, sizeof formed, n < kYamiFrom ? "effect_y%d" : "effect_yami%d", level);
                    archive = formed;
                }
            }
        }
    } else if ((name[0] == 'L' || name[0] == 'S') && all_digits(name + 1, 1) &&
               (name[2] == 'L' || name[2] == 'R' || name[2] == 'U')) {
        group = kLightGroup;
        level = name[1] - '0';
        low = name[2] != 'U';
        // The array covers levels 1 to 4. Other digits form a name here, and the level check below
        // still refuses 0, 8 and 9.
        if (level >= 1 && level <= 4) {
            archive = kLightArchives[level - 1];
        } else {
            std::snprintf(formed, sizeof formed, "effect_l%d", level);
            archive = formed;
        }
    }
    // A name that fits no pattern, or a VV number outside the ranges, arrives here with a null
    // archive.
    if (archive == nullptr || level < kMinLevel || level > kMaxLevel) {
        return false;
    }
    std::snprintf(out->archive, sizeof out->archive, "%s", archive);
    out->sets = 0;
    // FIRE3L gives 33 * 10000 + 3 * 8 - 4 = 330020 and FIRE3U gives 330024. The result is never 0
    // for a spell file, so 0 can mark table files.
    out->spell_key = group * kSpellGroupScale + level * kSpellLevelStep - (low ? kLowVariant : 0);
    return true;
}

// SND_MON/AB01.EFF becomes the archive ef_ab01, and a file under SND_HERO/ gets the prefix hero_
// instead. Only the monster files start with a count of tables.
bool table_kind(const char *path, FileKind *out) {
    const bool monster = starts_with(path, "SND_MON/");
    if ((!monster && !starts_with(path, "SND_HERO/")) || !ends_with(path, ".EFF")) {
        return false;
    }
    const char *name = file_name_of(path);
    if (std::strlen(name) < 5) {
        return false;
    }
    const size_t stem = std::strcspn(name, ".");
    int written = std::snprintf(out->archive, sizeof out->archive, "%s", monster ? "ef_" : "hero_");
    // Stops one byte early to leave room for the terminator, so a long stem is cut.
    for (size_t i = 0; i < stem && written + 1 < static_cast<int>(sizeof out->archive); ++i) {
        out->archive[written++] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    out->archive[written] = 0;
    out->sets = monster ? 1 : 0;
    out->spell_key = 0;
    return true;
}

bool file_kind(const char *path, FileKind *out) {
    if (starts_with(path, "ESK/EFFECT/") && ends_with(path, ".STV")) {
        return spell_kind(file_name_of(path), out);
    }
    return table_kind(path, out);
}

// Under the lock.
Archive *archive_named(const char *name, int spell_key) {
    for (int i = 0; i < s_archive_count; ++i) {
        if (std::strcmp(s_archives[i].name, name) == 0) {
            return &s_archives[i];
        }
    }
    // With no room left the caller stores a null archive in its slot. Blocks of that file can
    // still match, but they yield no recording.
    if (s_archive_count == kArchives) {
        return nullptr;
    }
    Archive &a = s_archives[s_archive_count++];
    std::snprintf(a.name, sizeof a.name, "%s", name);
    // The division recovers the group from the key: 330020 / 10000 is 33. All levels of a group
    // that share an archive name also share this entry, which is why the key itself isn't kept
    // here.
    a.group = spell_key / kSpellGroupScale;
    a.ready.store(kWaiting, std::memory_order_relaxed);
    return &a;
}

// ---- Loading ----

// The unpacked archive at "<root>/sound/<name>.psb" opened, or null (the buffer freed).
uint8_t *open_sound_archive(const char *name, KeshPsb *psb, uint64_t *voice) {
    char path[kPathBytes];
    if (std::snprintf(path, sizeof path, "%s/sound/%s.psb", kesh_native_remaster_root(), name) >=
        static_cast<int>(sizeof path)) {
        return nullptr;
    }
    uint64_t size = 0;
    uint8_t *data = kesh_remaster_load(path, &size);
    if (data == nullptr) {
        return nullptr;
    }
    // On success the caller gets both the open psb, which it must close, and the buffer, which it
    // must keep because the effects point into it. On every failure after the load, the buffer is
    // freed here.
    if (kesh_psb_open(psb, data, size) != 0) {
        std::free(data);
        return nullptr;
    }
    if (kesh_psb_member(psb, psb->root, "voice", voice) != 0) {
        kesh_psb_close(psb);
        std::free(data);
        return nullptr;
    }
    return data;
}

bool read_member(const KeshPsb &psb, uint64_t voice, const char *name, Effect *out) {
    uint64_t entry = 0;
    return kesh_psb_member(&psb, voice, name, &entry) == 0 && read_effect(psb, entry, out);
}

void load_bank(int bank) {
    char name[kArchiveNameBytes];
    std::snprintf(name, sizeof name, "save%02d", bank);
    KeshPsb psb{};
    uint64_t voice = 0;
    uint8_t *data = open_sound_archive(name, &psb, &voice);
    if (data == nullptr) {
        kesh_native_diag("The Remaster's sound/%s.psb couldn't be read.", name);
        return;
    }
    int read = 0;
    for (int number = 1; number < kBankEffects; ++number) {
        char member[16];
        // Bank 1, number 37 is the member 010037. The effect is stored at its own number, so
        // bank_effect needs no search, and a missing member leaves its entry zeroed with null
        // data.
        std::snprintf(member, sizeof member, "%02d%04d", bank, number);
        read += read_member(psb, voice, member, &s_banks[bank][number]) ? 1 : 0;
    }
    kesh_psb_close(&psb);
    // The psb is closed but the buffer stays, since the effects just read hold pointers into it.
    s_bank_data[bank] = data;
    kesh_native_diag("The Remaster's sound/%s.psb, %d effects.", name, read);
}

// The recording numbers an archive offers, in the order they are looked for.
int archive_keys(const Archive &archive, const char *file, int keys[kArchiveEffects]) {
    int count = 0;
    if (archive.group != 0) {
        for (int j = 1; j <= kSpellMembers && count < kArchiveEffects; ++j) {
            // These are candidates only. Group 33 proposes 330001, 330002 and so on, and
            // load_archive drops the numbers that the archive doesn't hold.
            keys[count++] = archive.group * kSpellGroupScale + j;
        }
        return count;
    }
    for (size_t i = 0; i < g_table_effect_count && count < kArchiveEffects; ++i) {
        const TableEffect &row = g_table_effects[i];
        // Several table rows may name the same recording, and the search through the keys so far
        // keeps it from taking a second place.
        if (std::strcmp(row.file, file) == 0 && std::find(keys, keys + count, row.recording) == keys + count) {
            keys[count++] = row.recording;
        }
    }
    return count;
}

// Reads the disc and parses without the lock, so that matching on the main thread isn't held up by
// the file access. The lock is taken just to copy the finished result. The archive must be in the
// waiting state, and it leaves this function either loaded or failed.
void load_archive(Archive *archive, const char *file) {
    char name[kArchiveNameBytes];
    std::memcpy(name, archive->name, sizeof name);
    KeshPsb psb{};
    uint64_t voice = 0;
    uint8_t *data = open_sound_archive(name, &psb, &voice);
    if (data == nullptr) {
        // A failed archive is no longer waiting, so it isn't tried again. This also lets the loop
        // in load_waiting_archives come to an end.
        archive->ready.store(kFailed, std::memory_order_release);
        return;
    }
    int wanted[kArchiveEffects];
    const int candidates = archive_keys(*archive, file, wanted);
    int keys[kArchiveEffects];
    Effect effects[kArchiveEffects];
    int count = 0;
    for (int i = 0; i < candidates; ++i) {
        char member[16];
        std::snprintf(member, sizeof member, "%06d", wanted[i]);
        // The count moves on only after a successful read, so a missing member leaves no gap and
        // keys[i] stays the number of effects[i].
        if (read_member(psb, voice, member, &effects[count])) {
            keys[count++] = wanted[i];
        }
    }
    kesh_psb_close(&psb);
    SDL_LockMutex(s_lock);
    archive->data = data;
    archive->count = count;
    std::copy(keys, keys + count, archive->keys);
    std::copy(effects, effects + count, archive->effects);
    archive->ready.store(kLoaded, std::memory_order_release);
    SDL_UnlockMutex(s_lock);
    kesh_native_diag("The Remaster's sound/%s.psb, %d effects.", name, count);
}

// ---- Matching a data block ----

const Effect *archive_effect(const Archive *archive, int key) {
    // An archive that is still loading or has failed counts as having no recording. The acquire
    // pairs with the release store of kLoaded, which makes the keys and effects visible.
    if (archive == nullptr || archive->ready.load(std::memory_order_acquire) != kLoaded) {
        return nullptr;
    }
    for (int i = 0; i < archive->count; ++i) {
        if (archive->keys[i] == key) {
            return &archive->effects[i];
        }
    }
    return nullptr;
}

// Reads 12 bytes from at, so the caller must make sure that they lie in the file.
bool driver_block_at(const uint8_t *bytes, size_t at) {
    const uint32_t kind = le::read_u32(bytes + at + 4);
    return le::read_u32(bytes + at) == 0x4B534554 && kind >= 1 && kind <= kBlockKinds &&
           le::read_u32(bytes + at + 8) <= kBlockLengthMax;
}

// A spell file: the first driver block whose head is the played block's. The recording of that block,
// or null (the search then goes on with the next file).
const Effect *match_spell(const TableFile &t, const uint8_t *data) {
    int block = 0;
    // Checking the size first keeps the subtraction from wrapping round on a file shorter than a
    // block head. Blocks are looked for at multiples of 4 bytes.
    for (size_t p = 0; t.size >= kBlockHead && p <= t.size - kBlockHead; p += 4) {
        if (!driver_block_at(t.bytes, p)) {
            continue;
        }
        // At least 32 and at most 48 bytes are compared, fewer than 48 only near the file's end.
        // The played block comes without a length, so that many bytes must be readable from it.
        if (std::memcmp(t.bytes + p, data, std::min(kCompared, t.size - p)) == 0) {
            // Recordings of successive blocks are two numbers apart. The second driver block of
            // FIRE3L has block = 1 and gets 330020 + 2 = 330022.
            return archive_effect(t.archive, t.spell_key + 2 * block);
        }
        // Driver blocks that don't match are counted too, because a block's place in the file
        // selects its recording.
        ++block;
    }
    return nullptr;
}

// A signed 32-bit offset at `at` added to `base`, when the word lies in the file and the result is not
// negative.
bool offset_word(const TableFile &t, size_t at, int64_t base, int64_t *out) {
    // Testing at against the size first keeps the unsigned subtraction from wrapping round.
    if (at > t.size || t.size - at < 4) {
        return false;
    }
    *out = base + le::read_s32(t.bytes + at);
    return *out >= 0;
}

// Compares the length with what remains after at, instead of adding the two, so a large length
// can't overflow the sum.
bool inside(const TableFile &t, int64_t at, int64_t length) {
    return at >= 0 && length >= 0 && at <= static_cast<int64_t>(t.size) && length <= static_cast<int64_t>(t.size) - at;
}

// A table file: the first entry of any of its tables whose bytes begin the played block. True when one
// matched (the search ends there), with its recording or null.
bool match_table(const TableFile &t, const uint8_t *data, const Effect **chosen) {
    int32_t tables = 1;
    if (t.sets != 0) {
        // The word is readable because files under kSmallestFile bytes are not stored. A larger
        // count is cut to kMaxTables, and zero or a negative one means no match.
        tables = std::min(le::read_s32(t.bytes), kMaxTables);
        if (tables <= 0) {
            return false;
        }
    }
    for (int32_t table = 0; table < tables; ++table) {
        int64_t base = 0;
        // A table offset whose word lies past the file's end is not a table of it.
        if (t.sets != 0 && !offset_word(t, 4 + 4 * static_cast<size_t>(table), 0, &base)) {
            continue;
        }
        if (!inside(t, base, 4)) {
            continue;
        }
        const int32_t c = le::read_s32(t.bytes + base);
        // A table is its count c followed by c offsets from the table's start, 4 * c + 4 bytes in
        // all. With c = 3 that is 16 bytes.
        if (c < kMinEntries || c > kMaxEntries || !inside(t, base, 4 * int64_t{c} + 4)) {
            continue;
        }
        int64_t end = 0;
        // The last offset marks the end of the table's data and is not an entry. With c = 3, the
        // words at base + 4 and base + 8 are entries 0 and 1, and the word at base + 12 is the
        // end.
        if (!offset_word(t, static_cast<size_t>(base + 4 * int64_t{c}), base, &end)) {
            continue;
        }
        for (int32_t k = 0; k + 1 < c; ++k) {
            int64_t entry = 0;
            if (!offset_word(t, static_cast<size_t>(base + 4 + 4 * int64_t{k}), base, &entry)) {
                continue;
            }
            // The limit is the end of the whole table, not the start of the next entry. An entry
            // 40 bytes before the end is compared over 40 bytes, and one 12 bytes before it falls
            // under kLeastCompared and is skipped.
            const int64_t length = std::min<int64_t>(kCompared, end - entry);
            if (length < static_cast<int64_t>(kLeastCompared) || !inside(t, entry, length) ||
                std::memcmp(t.bytes + entry, data, static_cast<size_t>(length)) != 0) {
                continue;
            }
            *chosen = nullptr;
            // Finds the recording by file name, table and entry index. Rows whose recording isn't
            // in the archive are passed over, so a later row for the same entry can still supply
            // one.
            for (size_t i = 0; i < g_table_effect_count && *chosen == nullptr; ++i) {
                const TableEffect &row = g_table_effects[i];
                if (row.table == table && row.entry == k && std::strcmp(row.file, t.name) == 0) {
                    *chosen = archive_effect(t.archive, row.recording);
                }
            }
            return true;
        }
    }
    return false;
}

// Under the lock.
const Effect *match_data(const uint8_t *data) {
    for (const TableFile &t : s_tables) {
        if (t.bytes == nullptr) {
            continue;
        }
        if (t.spell_key != 0) {
            // A spell match without a usable recording is treated like no match, and the search
            // continues. A table match below ends the search even when its recording is null.
            if (const Effect *e = match_spell(t, data); e != nullptr) {
                return e;
            }
            continue;
        }
        const Effect *chosen = nullptr;
        if (match_table(t, data, &chosen)) {
            return chosen;
        }
    }
    return nullptr;
}

// The counter picks the next of eight slots, and a ninth recording overwrites the first if that
// was not taken. Eight divides the range of the 32-bit counter, so the order also holds when the
// counter wraps.
void queue(const Effect *effect, uint32_t id) {
    Pending &slot = s_pending[s_pending_counter.fetch_add(1, std::memory_order_relaxed) % kPendingSlots];
    slot.id.exchange(id, std::memory_order_relaxed);
    // Stored after the id and with release, which pairs with the acquire exchange in
    // take_pending_effect.
    slot.effect.exchange(effect, std::memory_order_release);
}

}  // namespace

// Needs an effect that read_effect has filled, since its checks rule out a zero channel count and,
// for MS-ADPCM, a zero align. PCM has two bytes a sample, so 4000 stereo bytes are 1000 frames.
int64_t Effect::frame_count() const {
    if (pcm != 0) {
        return size / (2 * int64_t{channels});
    }
    // Rounds up to whole blocks: 1100 bytes with an align of 512 are (1100 + 511) / 512 = 3
    // blocks. The 64-bit sum can't overflow.
    return (int64_t{size} + align - 1) / align * block_frames;
}

// Works on a local effect and writes out only on success. The loaders rely on this: a refused bank
// entry stays empty, and a refused archive entry leaves its place for the next one.
bool read_effect(const KeshPsb &psb, uint64_t entry, Effect *out) {
    uint64_t arch = 0;
    WaveChunks chunks{};
    if (kesh_psb_path(&psb, entry, "channelList/0/archData", &arch) != 0 || !wave_chunks(psb, arch, &chunks) ||
        chunks.data_size > kLargestData) {
        return false;
    }
    const WaveFormat &f = chunks.format;
    Effect e{};
    e.data = chunks.data;
    e.size = static_cast<uint32_t>(chunks.data_size);
    e.channels = f.channels();
    // The clamp keeps a huge unsigned rate from turning negative in the conversion; the range
    // check below then refuses it.
    e.rate = static_cast<int>(std::min<uint32_t>(f.rate(), INT32_MAX));
    e.align = f.align();
    if ((e.channels != 1 && e.channels != 2) || e.rate < kMinRate || e.rate > kMaxRate) {
        return false;
    }
    if (f.tag() == WaveFormat::kPcm) {
        if (f.bits() != 16) {
            return false;
        }
        e.pcm = 1;
    } else if (f.tag() == WaveFormat::kMsAdpcm) {
        // An MS-ADPCM block opens with 7 header bytes for each channel, so a smaller align
        // couldn't hold even the header.
        if (f.size < WaveFormat::kAdpcmBytes || e.align < 7 * e.channels) {
            return false;
        }
        e.block_frames = f.block_frames();
        const uint16_t pairs = f.pair_count();
        // The size test makes sure that all the pairs the format declares lie inside it before the
        // first seven are copied.
        if (e.block_frames < kMinBlockFrames || e.block_frames > kMaxBlockFrames || pairs < kAdpcmPairs ||
            f.size < WaveFormat::kPairsAt + WaveFormat::kPairBytes * pairs) {
            return false;
        }
        for (unsigned i = 0; i < Effect::kCoefficients; ++i) {
            e.coefs[i] = f.coefficient(i);
        }
    } else {
        return false;
    }
    uint64_t loop = 0;
    const char *loop_text = nullptr;
    // A recording loops only when its loopstr is exactly "all". A missing or different text means
    // that it plays once, and isn't an error.
    e.loops = kesh_psb_member(&psb, arch, "loopstr", &loop) == 0 && (loop_text = kesh_psb_string(&psb, loop)) &&
              std::strcmp(loop_text, "all") == 0;
    *out = e;
    return true;
}

bool effects_enabled() {
    return s_forced == 1 || (s_forced == -1 && kesh_native_remaster_effects() == 1);
}

bool effect_banks_loaded() { return s_loaded.load(std::memory_order_acquire) != 0; }

int current_effect_bank() { return s_set.load(std::memory_order_relaxed); }

// Call it after effect_banks_loaded has returned true: that acquire load is what makes the
// loader's entries visible to another thread.
const Effect *bank_effect(int number) {
    if (number < 1 || number >= kBankEffects) {
        return nullptr;
    }
    const Effect *e = &s_banks[current_effect_bank()][number];
    return e->data != nullptr ? e : nullptr;
}

// Takes no lock, so the audio thread never waits for the loader or the main thread.
const Effect *take_pending_effect(uint32_t id) {
    for (Pending &slot : s_pending) {
        if (slot.id.load(std::memory_order_relaxed) == id) {
            // The exchange empties the slot in the same step, so a queued recording is handed out
            // once. If the slot was already empty, the search goes on, as another slot may carry
            // the same id.
            const Effect *e = slot.effect.exchange(nullptr, std::memory_order_acquire);
            if (e != nullptr) {
                slot.id.store(0, std::memory_order_relaxed);
                return e;
            }
        }
    }
    return nullptr;
}

bool effect_log() { return s_log != 0; }

void prepare_effects() {
    if (s_lock == nullptr) {
        s_lock = SDL_CreateMutex();
        s_wake = SDL_CreateSemaphore(0);
    }
    const char *forced = std::getenv("KESH_REMASTER_EFFECTS");
    // Unset or empty gives -1, a value starting with 1 forces recordings on, and anything else
    // forces them off.
    s_forced = forced == nullptr || forced[0] == 0 ? -1 : forced[0] == '1' ? 1 : 0;
    const char *log = std::getenv("KESH_REMASTER_EFFECT_LOG");
    s_log = log != nullptr && log[0] != 0 && std::strcmp(log, "0") != 0;
}

void load_effect_banks() {
    for (int bank = 0; bank < kBanks; ++bank) {
        load_bank(bank);
    }
    // Set even when a bank couldn't be read. Its effects then have null data, and bank_effect
    // returns null for them.
    s_loaded.store(1, std::memory_order_release);
}

// Takes one waiting archive at a time and scans the slots again after each load, so files reported
// meanwhile are picked up as well. It returns when no slot refers to a waiting archive.
void load_waiting_archives() {
    for (;;) {
        Archive *archive = nullptr;
        char file[kFileNameBytes] = {};
        SDL_LockMutex(s_lock);
        for (const TableFile &t : s_tables) {
            if (t.archive != nullptr && t.archive->ready.load(std::memory_order_relaxed) == kWaiting) {
                archive = t.archive;
                // The name is copied under the lock because the main thread may reuse the slot
                // during the load. The archive pointer needs no such care, as archives stay in
                // place.
                std::memcpy(file, t.name, sizeof file);
                break;
            }
        }
        SDL_UnlockMutex(s_lock);
        if (archive == nullptr) {
            return;
        }
        load_archive(archive, file);
    }
}

namespace {

int effects_loader(void *) {
    load_effect_banks();
    for (;;) {
        // The semaphore counts its signals, so files reported while the banks were still loading
        // aren't missed. A surplus signal just finds nothing waiting.
        SDL_WaitSemaphore(s_wake);
        load_waiting_archives();
    }
}

}  // namespace

}  // namespace kesh::remaster

using namespace kesh::remaster;

void kesh_remaster_effects_start() {
    // Must come before the thread is created, because the loader uses the lock and the semaphore.
    prepare_effects();
    if (kesh_native_remaster_found()) {
        if (SDL_Thread *thread = SDL_CreateThread(effects_loader, "kesh-remaster-effects", nullptr)) {
            SDL_DetachThread(thread);
        }
        kesh_native_spu_set_effect_source(effect_frame);
    }
}

// Files are recorded whether or not effects are enabled, so switching them on later finds the
// slots already filled.
void kesh_remaster_effects_file(const char *path, const uint8_t *bytes, size_t size) {
    if (path == nullptr) {
        return;
    }
    // These paths only select the save bank. They are handled before the checks below, so they
    // work without file contents.
    if (std::strcmp(path, "SND_HERO/EFFECT00.DAT") == 0) {
        s_set.store(0, std::memory_order_relaxed);
        return;
    }
    if (std::strcmp(path, "SND_HERO/EFFECT01.DAT") == 0 || std::strcmp(path, "SOUND/EFFECT.SET") == 0) {
        s_set.store(1, std::memory_order_relaxed);
        return;
    }
    FileKind kind{};
    if (bytes == nullptr || size < kSmallestFile || s_lock == nullptr || !file_kind(path, &kind)) {
        return;
    }
    // The caller keeps its buffer. The copy is made before the lock is taken, and it belongs to
    // the slot from then on.
    auto *copy = static_cast<uint8_t *>(std::malloc(size));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, bytes, size);
    char name[kFileNameBytes];
    std::snprintf(name, sizeof name, "%s", file_name_of(path));
    SDL_LockMutex(s_lock);
    Archive *archive = archive_named(kind.archive, kind.spell_key);
    TableFile *slot = nullptr;
    // A file read again takes over its own slot, so one name never fills two of them.
    for (TableFile &t : s_tables) {
        if (t.bytes != nullptr && std::strcmp(t.name, name) == 0) {
            slot = &t;
        }
    }
    if (slot == nullptr) {
        slot = &s_tables[s_next_table];
        s_next_table = (s_next_table + 1) % kTableSlots;
    }
    // Done under the lock because match_data reads these bytes while holding it. A slot used for
    // the first time has null here, which free accepts.
    std::free(slot->bytes);
    std::memcpy(slot->name, name, sizeof name);
    slot->sets = kind.sets;
    slot->spell_key = kind.spell_key;
    slot->bytes = copy;
    slot->size = size;
    slot->archive = archive;
    SDL_UnlockMutex(s_lock);
    SDL_SignalSemaphore(s_wake);
}

void kesh_remaster_effects_data(const void *data) {
    if (!effects_enabled() || data == nullptr || s_lock == nullptr) {
        return;
    }
    SDL_LockMutex(s_lock);
    // An archive that is still loading gives null here, so nothing is queued for this block. The
    // next play of the same data is matched afresh.
    const Effect *chosen = match_data(static_cast<const uint8_t *>(data));
    SDL_UnlockMutex(s_lock);
    if (s_log != 0) {
        kesh_native_diag("effect from data%s", chosen != nullptr ? ", the Remaster's" : "");
    }
    if (chosen != nullptr) {
        // The id is the low 32 bits of the block's address, and take_pending_effect must be given
        // the same value to find the recording.
        queue(chosen, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
    }
}
