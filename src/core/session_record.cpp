// The recorder: the session folder's start, the hooks that append records to a 64 KiB buffer, the end
// file, finishing and the crash's last words. It also carries what both modes share: the blank hook, the
// pad sample's dispatch and the exit handler.
//
// The crash path (kesh_native_session_crashed and everything it calls) runs in a signal handler on a
// possibly broken heap: it uses only the buffers below and plain reads, writes, opens and renames.
#include "src/core/session_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "psrt/audio.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/replace_file.h"
#include "src/core/session_inputs.h"
#include "src/core/session_internal.h"
#include "src/core/user_folder.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"

namespace kesh::session {
namespace {

constexpr size_t kBufferBytes = 65536;
// The buffer is written out after this many blank records, so a crash loses at most a second of input.
constexpr uint32_t kBlankRecordsPerWrite = 60;
constexpr size_t kBaseBytes = 3072;
constexpr size_t kFolderBytes = 4096;
constexpr size_t kFilePathBytes = kFolderBytes + 16;
constexpr size_t kStopReasonBytes = 512;
constexpr size_t kExitReasonBytes = 32;
constexpr int kMaxToggles = 64;
constexpr size_t kPadRecordBytes = record_bytes(TAG_PADS);
constexpr size_t kCountRecordBytes = record_bytes(TAG_COUNT);
constexpr mode_t kFileMode = 0600;

constexpr char kRunning[] = "running";
constexpr char kWriteError[] = "write-error";
constexpr char kQuitReason[] = "quit";
// The end file is written beside itself and renamed over, so that it never reads empty.
constexpr char kEndFile[] = "end";
constexpr char kEndSibling[] = ".end.new";

struct Recorder {
    char folder[kFolderBytes] = "";
    char end_path[kFilePathBytes] = "";
    char end_sibling[kFilePathBytes] = "";
    int inputs_fd = -1;
    int log_fd = -1;
    bool tee = false;
    uint8_t buffer[kBufferBytes];
    size_t fill = 0;
    uint32_t blank_records = 0;  // since the last write
    uint64_t audio_frames = 0;   // the last reading
    uint8_t switches[KESH_SWITCH_COUNT] = {};
    uint8_t toggles[kMaxToggles] = {};
    char stop_reason[kStopReasonBytes] = "";
    bool write_failed = false;
    bool finished = false;
};

Shared s_shared;
Recorder s_recorder;
bool s_exit_handler_armed = false;

bool recording() { return s_shared.mode == MODE_RECORD && !s_recorder.finished; }

bool record_asked() {
    const char *record = std::getenv("KESH_RECORD");
    return record != nullptr && record[0] != '\0' && std::strcmp(record, "0") != 0;
}

// Writes the buffer out. After the first failed write nothing more is written, so the file stays a
// whole prefix of the run, and the end file says "write-error". `may_log` is false on the crash path.
void write_out(bool may_log) {
    Recorder &r = s_recorder;
    if (r.fill > 0 && !r.write_failed && !kesh_native_write_all(r.inputs_fd, r.buffer, r.fill)) {
        r.write_failed = true;
        if (may_log) {
            kesh_native_diag("session: %s/inputs.bin can't be written (%s); the recording stops here", r.folder,
                             std::strerror(errno));
        }
    }
    r.fill = 0;
    r.blank_records = 0;
}

void put(const uint8_t *bytes, size_t size) {
    Recorder &r = s_recorder;
    if (size > kBufferBytes - r.fill) {
        write_out(true);
    }
    std::memcpy(r.buffer + r.fill, bytes, size);
    r.fill += size;
}

void put_tag(uint8_t tag) { put(&tag, 1); }

void put_pair(uint8_t tag, uint8_t first, uint8_t second) {
    const uint8_t record[] = {tag, first, second};
    put(record, sizeof record);
}

void put_word(uint8_t tag, uint32_t value) {
    uint8_t record[kCountRecordBytes] = {tag};
    kesh::le::write_u32(record + 1, value);
    put(record, sizeof record);
}

void put_quit_once() {
    if (!s_shared.quit_seen) {
        s_shared.quit_seen = true;
        put_tag(TAG_QUIT);
    }
}

const char *end_reason(const char *given) {
    if (s_recorder.write_failed) {
        return kWriteError;
    }
    return s_recorder.stop_reason[0] != '\0' ? s_recorder.stop_reason : given;
}

// The reason and a line feed, written to the sibling and renamed over the end file. Async-signal-safe.
bool write_end_file(const char *reason) {
    const Recorder &r = s_recorder;
    const int fd = ::open(r.end_sibling, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) {
        return false;
    }
    bool written = kesh_native_write_all(fd, reason, std::strlen(reason)) && kesh_native_write_all(fd, "\n", 1);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(r.end_sibling, r.end_path) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(r.end_sibling);
        errno = error;
    }
    return written;
}

void record_vblank() {
    if (Psrt_QuitRequested()) {
        put_quit_once();
    }
    const uint64_t frames = Psrt_AudioPulledFrames();
    put_word(Psrt_VideoVBlankWasPresented() ? TAG_PRESENTED : TAG_ELAPSED,
             static_cast<uint32_t>(frames - s_recorder.audio_frames));
    s_recorder.audio_frames = frames;
    if (++s_recorder.blank_records >= kBlankRecordsPerWrite) {
        write_out(true);
    }
}

void on_vblank() {
    ++s_shared.vblanks;
    if (s_shared.mode == MODE_RECORD) {
        if (!s_recorder.finished) {
            record_vblank();
        }
    } else if (s_shared.mode == MODE_REPLAY) {
        replay_vblank();
    }
}

uint32_t record_hcount(uint32_t hcount) {
    if (recording()) {
        put_word(TAG_HCOUNT, hcount);
    }
    return hcount;
}

void record_count(uint32_t count) {
    if (recording()) {
        put_word(TAG_COUNT, count);
    }
}

// Changes of what mods and settings want reach the game only here, at a pad sample, held until the next
// one: replay holds the same values at the same samples.
void record_pad_sample(uint8_t **port_buffers) {
    Recorder &r = s_recorder;
    const int toggles = std::min(kesh_native_mod_toggles_count(), kMaxToggles);
    for (int i = 0; i < toggles; ++i) {
        const uint8_t wanted = kesh_native_mod_toggles_wanted(i) != 0 ? 1 : 0;
        if (wanted != r.toggles[i]) {
            put_pair(TAG_TOGGLE, static_cast<uint8_t>(i), wanted);
            r.toggles[i] = wanted;
        }
        kesh_native_mod_toggles_hold(i, wanted);
    }
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        const KeshSwitch sw = static_cast<KeshSwitch>(i);
        const uint8_t wanted = kesh_native_switch_wanted(sw) != 0 ? 1 : 0;
        if (wanted != r.switches[i]) {
            put_pair(TAG_SWITCH, static_cast<uint8_t>(kesh_native_switch_record_number(sw)), wanted);
            r.switches[i] = wanted;
        }
        kesh_native_switch_hold(sw, wanted);
    }
    uint8_t record[kPadRecordBytes] = {TAG_PADS};
    for (int port = 0; port < kPadPorts; ++port) {
        if (const uint8_t *buffer = port_buffers != nullptr ? port_buffers[port] : nullptr) {
            std::memcpy(record + 1 + port * kPadReplyBytes, buffer, kPadReplyBytes);
        }
    }
    put(record, sizeof record);
}

void remove_hooks() {
    Psrt_VideoSetVBlankHook(nullptr);
    Psrt_VideoSetHCountHook(nullptr);
    Psrt_VideoSetCountHook(nullptr);
    Psrt_VideoSetElapsedReplayHook(nullptr);
}

void close_files() {
    Recorder &r = s_recorder;
    for (int *fd : {&r.inputs_fd, &r.log_fd}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

int open_new_file(const char *folder, const char *name) {
    char path[kFilePathBytes];
    if (std::snprintf(path, sizeof path, "%s/%s", folder, name) >= static_cast<int>(sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
}

// The session folder's name and its end file's paths; false with errno set.
bool name_session_folder(const char *base, time_t start) {
    Recorder &r = s_recorder;
    std::tm utc = {};
    char stamp[32];
    if (gmtime_r(&start, &utc) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc) == 0) {
        errno = EINVAL;
        return false;
    }
    const int pid = static_cast<int>(getpid());
    if (std::snprintf(r.folder, sizeof r.folder, "%s/session-%s-%d", base, stamp, pid) >=
            static_cast<int>(sizeof r.folder) ||
        std::snprintf(r.end_path, sizeof r.end_path, "%s/%s", r.folder, kEndFile) >=
            static_cast<int>(sizeof r.end_path) ||
        std::snprintf(r.end_sibling, sizeof r.end_sibling, "%s/%s", r.folder, kEndSibling) >=
            static_cast<int>(sizeof r.end_sibling)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// The files of a new session folder: the manifest, the card copies, "inputs.bin", "log.txt" and the end
// file. False with errno set.
bool fill_session_folder(const char *disc_root, time_t start) {
    Recorder &r = s_recorder;
    if (kesh_session_write_manifest(r.folder, disc_root, start) != 0) {
        return false;
    }
    if (kesh_session_snapshot_card(r.folder) != 0) {
        kesh_native_diag("session: card snapshot failed; replay will start without it");
    }
    r.inputs_fd = open_new_file(r.folder, "inputs.bin");
    r.log_fd = r.inputs_fd >= 0 ? open_new_file(r.folder, "log.txt") : -1;
    return r.log_fd >= 0 && write_end_file(kRunning);
}

// Everything that must work before anything is recorded; false with errno set, and nothing left of the
// new folder.
bool open_session(const char *disc_root) {
    Recorder &r = s_recorder;
    char base[kBaseBytes];
    if (kesh_session_base_folder(base, sizeof base) != 0 || !kesh_native_make_folders(base)) {
        return false;
    }
    kesh_session_prune(base);
    const time_t start = std::time(nullptr);
    // The folder must be new: an existing one belongs to another run.
    if (!name_session_folder(base, start) || ::mkdir(r.folder, 0700) != 0) {
        r.folder[0] = '\0';
        return false;
    }
    if (!fill_session_folder(disc_root, start)) {
        const int error = errno;
        close_files();
        remove_folder(r.folder);
        r.folder[0] = '\0';
        errno = error;
        return false;
    }
    return true;
}

void begin_recording() {
    Recorder &r = s_recorder;
    s_shared.mode = MODE_RECORD;
    s_shared.quit_seen = false;
    std::fill(std::begin(r.switches), std::end(r.switches), 0);
    std::fill(std::begin(r.toggles), std::end(r.toggles), 1);
    r.stop_reason[0] = '\0';
    r.write_failed = false;
    r.finished = false;
    r.fill = 0;
    r.blank_records = 0;
    uint8_t header[kInputsHeaderBytes];
    std::memcpy(header, kInputsMagic, kInputsMagicBytes);
    kesh::le::write_u32(header + kInputsVersionOffset, kInputsVersion);
    put(header, sizeof header);
    write_out(true);
    r.audio_frames = Psrt_AudioPulledFrames();
    r.tee = log_tee_start(r.log_fd);
}

void at_exit(int status, void *) {
    if (recording()) {
        char reason[kExitReasonBytes];
        if (status == 0 && (Psrt_QuitRequested() || s_shared.quit_seen)) {
            std::snprintf(reason, sizeof reason, "%s", kQuitReason);
        } else {
            // An exit that bypassed the start-up's status mapping: the status says which.
            std::snprintf(reason, sizeof reason, "exit %d", status);
        }
        kesh_native_session_finish(reason);
    }
    replay_at_exit(status);
}

}  // namespace

Shared &shared() { return s_shared; }

void install_vblank_hook() { Psrt_VideoSetVBlankHook(on_vblank); }

void arm_exit_handler() {
    if (!s_exit_handler_armed) {
        s_exit_handler_armed = on_exit(at_exit, nullptr) == 0;
    }
}

}  // namespace kesh::session

using namespace kesh::session;

int kesh_native_session_record_start(const char *disc_root) {
    // A replay set up before the start-up keeps its profile and hooks; it is never recorded again.
    if (s_shared.mode != MODE_OFF) {
        return 0;
    }
    Psrt_SetLegacyVSyncReplayProfile(0);
    if (!record_asked()) {
        if (s_shared.pad_script != nullptr) {
            install_vblank_hook();
        }
        return 0;
    }
    if (!open_session(disc_root)) {
        kesh_native_diag("session recording unavailable: %s", std::strerror(errno));
        s_shared.mode = MODE_OFF;
        return -1;
    }
    begin_recording();
    install_vblank_hook();
    Psrt_VideoSetHCountHook(record_hcount);
    Psrt_VideoSetCountHook(record_count);
    arm_exit_handler();
    return 0;
}

void kesh_native_session_pad_sample(uint8_t **port_buffers) {
    if (s_shared.mode == MODE_REPLAY) {
        replay_pad_sample(port_buffers);
        return;
    }
    if (s_shared.pad_script != nullptr) {
        s_shared.pad_script(s_shared.vblanks, port_buffers);
    }
    if (recording()) {
        record_pad_sample(port_buffers);
    } else {
        kesh_native_switch_release();
        kesh_native_mod_toggles_release();
    }
}

void kesh_native_session_note_stop(const char *reason) {
    if (recording() && s_recorder.stop_reason[0] == '\0') {
        std::snprintf(s_recorder.stop_reason, sizeof s_recorder.stop_reason, "field-stop: %s",
                      reason != nullptr ? reason : "");
    }
}

void kesh_native_session_finish(const char *end_reason_given) {
    if (!recording()) {
        return;
    }
    Recorder &r = s_recorder;
    r.finished = true;
    remove_hooks();
    write_out(true);
    if (!write_end_file(end_reason(end_reason_given != nullptr ? end_reason_given : ""))) {
        kesh_native_diag("session: %s can't be written: %s", r.end_path, std::strerror(errno));
    }
    if (r.tee) {
        log_tee_stop();
        r.tee = false;
    }
    close_files();
    s_shared.mode = MODE_OFF;
    kesh_native_diag("session recorded: %s", r.folder);
}

void kesh_native_session_crashed(const char *reason) {
    if (!recording()) {
        return;
    }
    s_recorder.finished = true;
    write_out(false);
    write_end_file(end_reason(reason));
    if (s_recorder.tee) {
        log_tee_drain();
    }
}

const char *kesh_native_session_folder() { return recording() ? s_recorder.folder : nullptr; }

void kesh_native_session_reset_for_test() {
    remove_hooks();
    if (s_recorder.tee) {
        log_tee_stop();
        s_recorder.tee = false;
    }
    close_files();
    s_recorder.finished = false;
    s_recorder.folder[0] = '\0';
    s_shared = Shared{};
    replay_reset();
    kesh_native_switch_release();
    kesh_native_mod_toggles_release();
}
