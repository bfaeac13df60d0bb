// The cue-sheet drive: the track table and its files, the drive commands with their retries, data reads,
// the sync and ready calls, and the library's name tables.
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "cd/drive_state.h"
#include "psrt/audio.h"
#include "psrt/dma.h"
#include "psrt/cd.h"
#include "psrt/kernel.h"
#include "psrt/log.h"
#include "psrt/spu.h"

namespace psrt::cd {

namespace {

// The one drive of the process. The commands here change it and drive() hands it to the audio
// side, so the fields that the audio thread reads are written while an AudioLock is held.
Drive s_drive;

// Sectors before the data area: the two seconds of lead-in the positions count.
constexpr int kLeadInSectors = 150;
constexpr int kSectorsPerSecond = 75;
constexpr int kCommandCount = 32;
constexpr int kAttempts = 4;

constexpr std::array<const char *, kCommandCount> kCommandNames = {
    "CdlSync",    "CdlNop",      "CdlSetloc",   "CdlPlay",      "CdlForward", "CdlBackward", "CdlReadN", "CdlStandby",
    "CdlStop",    "CdlPause",    "CdlReset",    "CdlMute",      "CdlDemute",  "CdlSetfilter", "CdlSetmode", "CdlGetparam",
    "CdlGetlocL", "CdlGetlocP",  "?",           "CdlGetTN",     "CdlGetTD",   "CdlSeekL",    "CdlSeekP", "?",
    "?",          "?",           "?",           "CdlReadS",     "?",          "?",           "?",        "?",
};
constexpr std::array<const char *, 8> kIntrNames = {"NoIntr",    "DataReady", "Complete", "Acknowledge",
                                                    "DataEnd",   "DiskError", "?",        "?"};

// Holds for 0 to 99, the range two decimal digits can show: 59 becomes 5 << 4 | 9 = 0x59.
uint8_t to_bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); }
int from_bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// A raw data sector's header: the mode byte.
constexpr size_t kModeByteOffset = 15;

// RAII for the audio mutex.
struct AudioLock {
    // The lock nests on one thread: CdlPlay holds it while start_play takes it again, and
    // start_play holds it through open_track_at. The mutex therefore has to be recursive.
    AudioLock() { Psrt_AudioLock(); }
    ~AudioLock() { Psrt_AudioUnlock(); }
    AudioLock(const AudioLock &) = delete;
    AudioLock &operator=(const AudioLock &) = delete;
};

// Picks the valid track with the highest start at or before lba. With tracks at 0, 1000 and 5000,
// sector 4999 belongs to the one at 1000. There is no check against the disc's end, so a sector
// beyond it still gives the last track; one before the first track gives null.
const TrackEntry *track_for(int lba) {
    const TrackEntry *best = nullptr;
    for (const TrackEntry &t : s_drive.table.tracks) {
        if (t.is_valid && t.abs_sector <= lba && (best == nullptr || t.abs_sector >= best->abs_sector)) {
            best = &t;
        }
    }
    return best;
}

// Clears all eight bytes first, because readers copy the whole array and a short answer must not
// carry the tail of a longer one. The list may hold at most eight bytes.
void set_result(std::initializer_list<uint8_t> bytes) {
    std::memset(s_drive.last_result, 0, sizeof s_drive.last_result);
    std::copy(bytes.begin(), bytes.end(), s_drive.last_result);
    s_drive.last_result_len = static_cast<int>(bytes.size());
}

uint8_t status_byte() { return static_cast<uint8_t>(s_drive.CD_status); }

// Unlike CdlPause this closes the file, and CdlPlay resumes only while a track file is open, so a
// play after a stop begins again at CD_pos.
void stop_play() {
    AudioLock lock;
    s_drive.is_playing = 0;
    s_drive.data_active = 0;
    s_drive.CD_status &= ~CdlStatRead;
    close_track();
}

// Begins CD-DA or XA play at CD_pos. With a read callback no file is needed and none is opened.
// When the open fails, open_track_at has already closed the former track, so is_playing is cleared
// to match.
bool start_play(bool audio) {
    Drive &d = s_drive;
    const int lba = CdPosToInt(&d.CD_pos);
    AudioLock lock;
    if (d.read_cb == nullptr && !open_track_at(lba, audio)) {
        d.is_playing = 0;
        return false;
    }
    d.read_lba = lba;
    // Whatever was buffered or predicted belongs to the old position. Left in place, it would be
    // heard at the start of the new one, and the XA filters would predict from unrelated samples.
    d.cdda_pos = d.cdda_count = 0;
    d.xa_history = XaHistory{};
    d.xa_resampler.reset();
    d.xa_misses = 0;
    d.xa_lba = lba;
    d.is_playing = 1;
    return true;
}

// Only prepares the read: the sectors themselves are fetched one at a time by CdReady, starting at
// read_lba.
bool start_data_read() {
    Drive &d = s_drive;
    const int lba = CdPosToInt(&d.CD_pos);
    AudioLock lock;
    if (d.read_cb == nullptr && !open_track_at(lba, false)) {
        return false;
    }
    d.read_lba = lba;
    d.data_active = 1;
    // Discards a sector left from an earlier read, so CdGetSector gives nothing until CdReady has
    // fetched a new one.
    d.sector_ready = 0;
    d.CD_status |= CdlStatRead;
    return true;
}

// For these commands the caller's parameter is a disc position, which cd_cw sends ahead as a
// CdlSetloc of its own.
bool takes_position(uint8_t com) {
    return com == CdlPlay || com == CdlReadN || com == CdlSeekL || com == CdlSeekP || com == CdlReadS;
}

bool command_body(uint8_t com, const uint8_t *param, uint8_t *result);

// One drive command, which raises the disc event when it finishes; true when it succeeded.
bool run_command(uint8_t com, const uint8_t *param, uint8_t *result) {
    const bool ok = command_body(com, param, result);
    // Raised for a failed command as well, and once for each command run: a CdlPlay given a
    // position raises it for the CdlSetloc and again for the play.
    Psrt_KernelRaise(CD_EVENT_DESC, CD_EVENT_SPEC);
    return ok;
}

bool command_body(uint8_t com, const uint8_t *param, uint8_t *result) {
    Drive &d = s_drive;
    // Keeps com inside kCommandNames. It returns before CD_com and last_intr change, so both still
    // describe the command before.
    if (com >= kCommandCount) {
        PSRT_LOG(LOG_LEVEL_E, "com %X invalid", com);
        return false;
    }
    const char *name = kCommandNames[com];
    auto need_param = [&] {
        if (param == nullptr) {
            PSRT_LOG(LOG_LEVEL_E, "%s got NULL param", name);
            return false;
        }
        return true;
    };
    auto need_result = [&] {
        if (result == nullptr) {
            PSRT_LOG(LOG_LEVEL_E, "%s got NULL result", name);
            return false;
        }
        return true;
    };
    d.CD_com = com;
    // Assumed complete until a case says otherwise. A NULL argument makes the command fail with
    // this value still in place; CdlDiskError is kept for failures of the disc or the shell.
    d.last_intr = CdlComplete;
    switch (com) {
    case CdlNop:
        set_result({status_byte()});
        // The status is stored before this test, so CdSync can still fetch it after the failure,
        // while the caller's own result stays unwritten because the copy at the end is skipped.
        if (d.shell_is_open) {
            d.last_intr = CdlDiskError;
            return false;
        }
        break;
    case CdlSetloc:
        if (!need_param()) {
            return false;
        }
        std::memcpy(&d.CD_pos, param, sizeof d.CD_pos);
        // Makes the next CdlPlay start at the new position instead of resuming the paused track.
        d.position_set = 1;
        break;
    case CdlPlay: {
        // Without the mode bit the command counts as done but starts nothing. position_set is
        // kept, so a play after the mode is set still goes to the requested position.
        if (!(d.CD_mode & CdlModeDA)) {
            PSRT_LOG(LOG_LEVEL_W, "CdlModeDA not active, audio will not be played");
            break;
        }
        AudioLock lock;
        // Resuming needs all three: a file still open, play halted, and no CdlSetloc since the
        // last start. Buffers and file position are untouched, so the sound goes on where it
        // stopped.
        if (d.track_file != nullptr && !d.is_playing && !d.position_set) {
            d.is_playing = 1;  // resumes after a pause
            break;
        }
        d.position_set = 0;
        if (!start_play(true)) {
            d.last_intr = CdlDiskError;
            return false;
        }
        break;
    }
    case CdlReadN:
    case CdlReadS:
        // In real-time mode the sectors are played as XA sound; otherwise they wait for the game
        // to take them through CdReady and CdGetSector.
        if (d.CD_mode & CdlModeRT) {
            if (!start_play(false)) {
                d.last_intr = CdlDiskError;
                return false;
            }
        } else if (!start_data_read()) {
            d.last_intr = CdlDiskError;
            return false;
        }
        break;
    case CdlStop:
        stop_play();
        break;
    // Halts play and data reads but keeps the open file, the buffered sound and the filter
    // history, which is what lets CdlPlay resume.
    case CdlPause: {
        AudioLock lock;
        d.is_playing = 0;
        d.data_active = 0;
        d.CD_status &= ~CdlStatRead;
        break;
    }
    case CdlMute: {
        AudioLock lock;
        d.is_muted = 1;
        break;
    }
    case CdlDemute: {
        AudioLock lock;
        d.is_muted = 0;
        break;
    }
    case CdlSetfilter: {
        if (!need_param()) {
            return false;
        }
        // Both bytes change under one lock, so the audio thread cannot match sectors against the
        // new file with the old channel.
        AudioLock lock;
        d.filter.file = param[0];
        d.filter.chan = param[1];
        break;
    }
    case CdlSetmode:
        if (!need_param()) {
            return false;
        }
        // Runs before the new mode is stored and outside the lock taken below, so the audio thread
        // does not see a sound mode ahead of this call.
        if (param[0] & (CdlModeDA | CdlModeRT)) {
            Psrt_AudioInit();
        }
        {
            AudioLock lock;
            d.CD_mode = param[0];
        }
        break;
    case CdlGetparam:
        if (!need_result()) {
            return false;
        }
        set_result({status_byte(), d.CD_mode, 0, d.filter.file, d.filter.chan});
        break;
    case CdlGetlocL: {
        if (!need_result()) {
            return false;
        }
        CdlLOC at = d.CD_pos;
        // While XA plays, the answer is the sector last decoded rather than CD_pos, so a game can
        // follow the progress of its stream.
        if ((d.CD_mode & CdlModeRT) && d.is_playing) {
            CdIntToPos(d.xa_lba, &at);
        }
        set_result({at.minute, at.second, at.sector, 2});
        break;
    }
    case CdlGetTN: {
        if (!need_result()) {
            return false;
        }
        int first = 0;
        // The first valid entry in table order gives the first track number; with no valid track
        // it is reported as 0.
        for (const TrackEntry &t : d.table.tracks) {
            if (t.is_valid) {
                first = t.track_num;
                break;
            }
        }
        set_result({status_byte(), to_bcd(first), to_bcd(d.table.track_count)});
        break;
    }
    case CdlGetTD: {
        if (param == nullptr || result == nullptr) {
            PSRT_LOG(LOG_LEVEL_E, "%s got NULL param/result", name);
            return false;
        }
        // The number arrives in BCD, so 0x12 means track 12, held in tracks[11]. Track 0 asks for
        // the end of the disc. The range test has to come before the table is indexed.
        const int number = from_bcd(param[0]);
        int sector = d.table.disc_end_sector;
        if (number != 0) {
            if (number > kMaxTracks || !d.table.tracks[number - 1].is_valid) {
                d.last_intr = CdlDiskError;
                return false;
            }
            sector = d.table.tracks[number - 1].abs_sector;
        }
        // Gives minute and second and drops the remaining sectors: 10,000 + 150 = 10,150 is 2
        // minutes and 15 seconds, sent as 0x02 and 0x15, with 25 sectors left out.
        const int total = sector + kLeadInSectors;
        set_result({status_byte(), to_bcd(total / (kSectorsPerSecond * 60) % 100),
                    to_bcd(total / kSectorsPerSecond % 60)});
        break;
    }
    default:
        break;  // the drive accepts it and has nothing to do
    }
    // Copies all eight bytes whatever the command, so the caller's buffer must have room for them.
    // A command that sets no result hands back the bytes of an earlier one.
    if (result != nullptr) {
        std::memcpy(result, d.last_result, sizeof d.last_result);
    }
    return true;
}

// A command with its retries: the position first for the commands that take one, up to four attempts, and
// a CdlNop before a retry while the shell shows open.
bool cd_cw(uint8_t com, uint8_t *param, uint8_t *result) {
    bool ok = false;
    for (int attempt = 0; attempt < kAttempts && !ok; ++attempt) {
        if (attempt > 0 && com != CdlNop && (s_drive.CD_status & CdlStatShellOpen)) {
            run_command(CdlNop, nullptr, nullptr);
        }
        if (takes_position(com) && param != nullptr && !run_command(CdlSetloc, param, nullptr)) {
            continue;
        }
        // The position has already gone out as a CdlSetloc, so these commands run without a
        // parameter. A CdlPlay given no position leaves position_set alone and can therefore
        // resume a paused track.
        ok = run_command(com, takes_position(com) ? nullptr : param, result);
    }
    return ok;
}

// Resets mode, status, mute and callbacks. The track table, CD_pos, the open file and the play
// flags stay as they are, so a reset does not unload the disc.
void drive_init() {
    Drive &d = s_drive;
    {
        AudioLock lock;
        d.CD_com = 0;
        d.CD_mode = 0;
        d.CD_status = 0;
        d.is_muted = 0;
    }
    d.CD_cbsync = nullptr;
    d.CD_cbready.store(nullptr);
    ResetCallback();
    d.last_intr = CdlComplete;
    Psrt_KernelRaise(CD_EVENT_DESC, CD_EVENT_SPEC);
}

void cd_initvol() {
    constexpr uint16_t kFullVolume = 0x3FFF;
    constexpr uint16_t kControlOn = 0xC001;
    // The main volume is raised only when both sides are zero, which keeps a level the game has
    // already chosen. The CD volume below is set regardless.
    if (Psrt_SpuRead(SPU_REG_MAIN_VOL) == 0 && Psrt_SpuRead(SPU_REG_MAIN_VOL + 2) == 0) {
        Psrt_SpuWrite(SPU_REG_MAIN_VOL, kFullVolume);
        Psrt_SpuWrite(SPU_REG_MAIN_VOL + 2, kFullVolume);
    }
    Psrt_SpuWrite(SPU_REG_CD_VOL, kFullVolume);
    Psrt_SpuWrite(SPU_REG_CD_VOL + 2, kFullVolume);
    Psrt_SpuWrite(SPU_REG_SPUCNT, kControlOn);
    // Each channel goes to its own side at 0x80, with nothing crossing over.
    CdlATV unity{0x80, 0, 0x80, 0};
    CdMix(&unity);
}

}  // namespace

Drive &drive() { return s_drive; }

// May be called with nothing open. The track pointer points into s_drive.table, so this has to run
// before the table is replaced.
void close_track() {
    if (s_drive.track_file != nullptr) {
        std::fclose(s_drive.track_file);
    }
    s_drive.track_file = nullptr;
    s_drive.track = nullptr;
}

std::FILE *open_track_file(int lba, bool audio, int &base) {
    const TrackEntry *t = track_for(lba);
    if (t == nullptr) {
        PSRT_LOG(LOG_LEVEL_E, "no track found for sector %d", lba);
        return nullptr;
    }
    std::FILE *f = std::fopen(t->file_path.c_str(), "rb");
    if (f == nullptr) {
        PSRT_LOG(LOG_LEVEL_E, audio ? "failed to open audio file: %s" : "failed to open data file: %s",
                 t->file_path.c_str());
        return nullptr;
    }
    // Maps disc sectors to file sectors. A track at disc sector 1000 that begins at sector 150 of
    // its file gives base 850, so lba 1000 is file sector 150, byte 352,800. The caller owns the
    // returned file and must close it.
    base = t->abs_sector - t->start_sector;
    const long offset = static_cast<long>(lba - base) * kRawSectorBytes;
    if (std::fseek(f, offset, SEEK_SET) != 0) {
        PSRT_LOG(LOG_LEVEL_E, "failed to seek to sector %d in %s", lba - base, t->file_path.c_str());
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// The former track is closed before the new one is tried, so after a failure no track is open.
bool open_track_at(int lba, bool audio) {
    Drive &d = s_drive;
    close_track();
    int base = 0;
    std::FILE *f = open_track_file(lba, audio, base);
    if (f == nullptr) {
        return false;
    }
    d.track_file = f;
    d.track = track_for(lba);
    d.track_base = base;
    d.read_lba = lba;
    return true;
}

// A read callback takes precedence over an open file. After a successful read the file stands at
// lba + 1 while read_lba still says lba, so the caller must add one, as CdReady does. The test
// below relies on that to skip the seek for sectors read in order.
bool read_raw_sector(int lba, uint8_t *raw) {
    Drive &d = s_drive;
    if (d.read_cb != nullptr) {
        return d.read_cb(lba, raw) == 0;
    }
    if (d.track_file == nullptr) {
        return false;
    }
    if (lba != d.read_lba &&
        std::fseek(d.track_file, static_cast<long>(lba - d.track_base) * kRawSectorBytes, SEEK_SET) != 0) {
        return false;
    }
    d.read_lba = lba;
    return std::fread(raw, 1, kRawSectorBytes, d.track_file) == static_cast<size_t>(kRawSectorBytes);
}

}  // namespace psrt::cd

using namespace psrt::cd;

// Disc sector 0 becomes 00:02:00, since the 150 lead-in sectors are counted in.
CdlLOC *CdIntToPos(int i, CdlLOC *p) {
    const int s = i + kLeadInSectors;
    p->minute = to_bcd(s / (kSectorsPerSecond * 60));
    p->second = to_bcd(s / kSectorsPerSecond % 60);
    p->sector = to_bcd(s % kSectorsPerSecond);
    return p;
}

// The inverse of CdIntToPos: 00:02:00 gives 0, and the all-zero position of a fresh drive gives
// -150.
int CdPosToInt(CdlLOC *p) {
    return (from_bcd(p->minute) * 60 + from_bcd(p->second)) * kSectorsPerSecond + from_bcd(p->sector) - kLeadInSectors;
}

int CdInit() {
    if (CdReset(1) != 1) {
        return 0;
    }
    drive_init();
    return 1;
}

// Mode 2 changes nothing and reports success. The other modes reset the drive, and mode 1 also
// sets the volumes.
int CdReset(int mode) {
    if (mode == 2) {
        return 1;
    }
    drive_init();
    if (mode == 1) {
        cd_initvol();
    }
    return s_drive.last_intr == CdlComplete ? 1 : 0;
}

int CdControl(uint8_t com, uint8_t *param, uint8_t *result) { return cd_cw(com, param, result) ? 1 : 0; }

int CdControlF(uint8_t com, uint8_t *param) { return cd_cw(com, param, nullptr) ? 1 : 0; }

// Commands finish inside the call, so this waits no longer than CdControl. It also asks for
// CdlComplete in last_intr, which the kernel's thread can change when played data ends.
int CdControlB(uint8_t com, uint8_t *param, uint8_t *result) {
    return cd_cw(com, param, result) && s_drive.last_intr == CdlComplete ? 1 : 0;
}

// Returns at once, as no command is left running. The result buffer needs room for eight bytes.
int CdSync(int, uint8_t *result) {
    if (result != nullptr) {
        std::memcpy(result, s_drive.last_result, sizeof s_drive.last_result);
    }
    return s_drive.last_intr;
}

// Fetches the next sector on each call, so the game's polling sets the pace of a data read. A
// failed read leaves read_lba and data_active alone, and the next call tries the same sector
// again.
int CdReady(int, uint8_t *result) {
    Drive &d = s_drive;
    if (!d.data_active) {
        return CdlNoIntr;
    }
    bool ok;
    {
        // Covers the read together with the step of read_lba, since the audio thread uses the same
        // file and counter.
        AudioLock lock;
        ok = read_raw_sector(d.read_lba, d.data_sector);
        if (ok) {
            ++d.read_lba;
        }
    }
    if (!ok) {
        d.sector_ready = 0;
        return CdlDiskError;
    }
    d.sector_ready = 1;
    d.sector_part = 0;
    if (result != nullptr) {
        result[0] = status_byte();
    }
    return CdlDataReady;
}

// CdRead has read everything by the time it returns, so no sectors remain to wait for.
int CdReadSync(int, uint8_t *result) {
    if (result != nullptr) {
        std::memcpy(result, s_drive.last_result, sizeof s_drive.last_result);
    }
    return 0;
}

int CdDataSync(int) { return 0; }

CdlCB CdSyncCallback(CdlCB func) { return std::exchange(s_drive.CD_cbsync, func); }

CdlCB CdReadyCallback(CdlCB func) { return s_drive.CD_cbready.exchange(func); }

void (*CdDataCallback(void (*func)()))() { return DMACallback(DMA_CHANNEL_CD, func); }

// Reads all the sectors before returning, starting at CD_pos. The buffer must hold sectors times
// the chosen size: 10 sectors of 2048 bytes need 20,480.
int CdRead(int sectors, uint32_t *buf, int mode) {
    Drive &d = s_drive;
    if (sectors <= 0 || buf == nullptr) {
        return 0;
    }
    const int size_bits = (mode & (CdlModeSize0 | CdlModeSize1)) >> 4;
    // The two larger sizes run to the end of the 2352-byte raw sector: 12 + 2340 and 24 + 2328.
    const size_t bytes = size_bits == 0 ? 2048 : size_bits == 2 ? 2340 : 2328;
    const size_t fixed_offset = size_bits == 2 ? 12 : 24;
    uint8_t *out = reinterpret_cast<uint8_t *>(buf);
    const int lba = CdPosToInt(&d.CD_pos);
    PsrtCdReadCallback read_cb;
    {
        // Only the pointer is taken under the lock. The reading happens outside it, so a long read
        // does not hold up the audio thread.
        AudioLock lock;
        read_cb = d.read_cb;
    }
    // A file of its own, so that a read leaves any playing track alone.
    int base = 0;
    std::FILE *f = read_cb != nullptr ? nullptr : open_track_file(lba, false, base);
    if (read_cb == nullptr && f == nullptr) {
        return 0;
    }
    uint8_t raw[kRawSectorBytes];
    bool ok = true;
    for (int i = 0; i < sectors && ok; ++i) {
        ok = read_cb != nullptr ? read_cb(lba + i, raw) == 0
                                : std::fread(raw, 1, kRawSectorBytes, f) == static_cast<size_t>(kRawSectorBytes);
        if (ok) {
            // For 2048 bytes the start depends on the sector: mode 2 has a subheader, which puts
            // the data at 24 instead of 16.
            const size_t from = size_bits != 0 ? fixed_offset : raw[kModeByteOffset] == 2 ? 24 : 16;
            std::memcpy(out + static_cast<size_t>(i) * bytes, raw + from, bytes);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    // On failure CD_pos stays put, though sectors read before the failing one are already in the
    // buffer.
    if (!ok) {
        return 0;
    }
    // The position moves past the last sector, so a second CdRead continues from there.
    CdIntToPos(lba + sectors, &d.CD_pos);
    return 1;
}

// A sector can be taken in two parts: the first call copies from byte 12, the header, and the
// second from byte 24. Three words and then 512 give the header with subheader and 2048 bytes of
// data. The second start is fixed, however much the first call took, and a refused call does not
// count as a part.
int CdGetSector(void *madr, int words) {
    Drive &d = s_drive;
    if (!d.sector_ready || words < 0) {
        return 0;
    }
    const size_t from = d.sector_part == 0 ? 12 : 24;
    const size_t bytes = static_cast<size_t>(words) * 4;
    if (from + bytes > static_cast<size_t>(kRawSectorBytes)) {
        return 0;
    }
    std::memcpy(madr, d.data_sector + from, bytes);
    if (++d.sector_part >= 2) {
        d.sector_ready = 0;
    }
    return 1;
}

int CdStatus() { return s_drive.CD_status; }
int CdMode() { return s_drive.CD_mode; }
int CdLastCom() { return s_drive.CD_com; }
CdlLOC *CdLastPos() { return &s_drive.CD_pos; }

// Unnamed commands below 32 give "?", and larger values "none".
const char *CdComstr(uint8_t com) { return com < kCommandCount ? kCommandNames[com] : "none"; }
const char *CdIntstr(uint8_t intr) { return intr < kIntrNames.size() ? kIntrNames[intr] : "none"; }

int CdSetDebug(int level) { return std::exchange(s_drive.CD_debug, level); }

void CdFlush() {}
int CdGetSector2(void *, int) { return 0; }
int CdReading() { return 0; }
void ExecCd() {}
void StCdInterrupt() {}

// The old disc is unloaded first, so a NULL path just removes it and a cue sheet that fails to
// load leaves the drive empty.
int Psrt_CdSetDiskPath(const char *path) {
    Drive &d = s_drive;
    {
        AudioLock lock;
        close_track();
        d.is_playing = 0;
        d.data_active = 0;
        d.table = TrackTable{};
        d.is_disk_loaded = 0;
    }
    if (path == nullptr) {
        return 0;
    }
    // Loaded into a local table without the lock, so parsing does not stall the audio thread; only
    // the move into the drive needs it.
    TrackTable table;
    if (load_cue_sheet(path, table) != 0) {
        return -1;
    }
    AudioLock lock;
    d.table = std::move(table);
    d.is_disk_loaded = 1;
    return 0;
}

// read_raw_sector tests the callback for each sector, so a change takes effect with the next one.
// A CdRead already running keeps the callback it took at its start.
void Psrt_CdSetReadCB(PsrtCdReadCallback cb) {
    AudioLock lock;
    s_drive.read_cb = cb;
}

// Leaves exactly one of the two bits set and the other status bits alone. While the shell is open,
// CdlNop fails with CdlDiskError.
void Psrt_CdShellOpen(int open) {
    Drive &d = s_drive;
    d.shell_is_open = open ? 1 : 0;
    d.CD_status &= ~(CdlStatStandby | CdlStatShellOpen);
    d.CD_status |= open ? CdlStatShellOpen : CdlStatStandby;
}
