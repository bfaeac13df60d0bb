// Replay: the recording in memory, read record by record as the game consumes its inputs. Every read is
// bounded by the recording's size: a record counts only when all of its bytes are there.
#include "src/core/session_replay.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "psrt/audio.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/session_inputs.h"
#include "src/core/session_internal.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"

namespace kesh::session {
namespace {

constexpr int kMaxToggles = 64;
// What a replay's process ends with when its outcome overrides the game's own status.
constexpr int kInputLeftOverExitStatus = 1;
constexpr int kDivergedExitStatus = 2;
constexpr size_t kPadRecordBytes = record_bytes(TAG_PADS);
constexpr size_t kWordRecordBytes = record_bytes(TAG_PRESENTED);

struct Replay {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    size_t at = kInputsHeaderBytes;
    uint32_t version = 0;
    int state = KESH_SESSION_REPLAY_RUNNING;
    bool armed = false;          // a replay ran in this process: the exit handler gives its status
    bool quit_from_file = false;  // the quit this replay asked for is the recording's own
};

Replay s_replay;

// The whole file, in a buffer of exactly its size; null when it cannot be read.
std::unique_ptr<uint8_t[]> read_whole(const char *path, size_t *size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    std::unique_ptr<uint8_t[]> bytes;
    size_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const size_t wanted = static_cast<size_t>(st.st_size);
        bytes.reset(new (std::nothrow) uint8_t[wanted]);
        while (bytes != nullptr && got < wanted) {
            const ssize_t n = ::read(fd, bytes.get() + got, wanted - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    *size = got;
    return bytes;
}

bool running() { return s_replay.state == KESH_SESSION_REPLAY_RUNNING; }

// Whether `count` bytes lie at the position.
bool fits(size_t count) { return count <= s_replay.size - s_replay.at; }

uint8_t tag_at(size_t at) { return at < s_replay.size ? s_replay.bytes[at] : 0; }

// A byte as the divergence lines show it: the tag, or '?' for a byte that would garble the line.
char shown(uint8_t tag) { return tag >= 0x20 && tag < 0x7F ? static_cast<char>(tag) : '?'; }

int32_t word_after_tag() { return kesh::le::read_s32(s_replay.bytes.get() + s_replay.at + 1); }

// Ends the run the way a quit does, so the game stops at its own frame boundary. The quit is the
// replay's, not the player's: it is requested from the platform too, so the settings menu's quit question
// does not hold it up.
void request_quit() {
    SDL_Event event = {};
    event.type = SDL_EVENT_QUIT;
    event.quit.timestamp = SDL_GetTicksNS();
    SDL_PushEvent(&event);
    Psrt_RequestQuit();
}

void diverged() {
    s_replay.state = KESH_SESSION_REPLAY_DIVERGED;
    request_quit();
}

void consumed() {
    if (!running()) {
        return;
    }
    s_replay.state = KESH_SESSION_REPLAY_CONSUMED;
    Shared &shared_state = shared();
    if (shared_state.pad_script != nullptr) {
        kesh_native_diag("replay: recording consumed at vblank %llu; continuing with the pad script",
                         static_cast<unsigned long long>(shared_state.vblanks));
        shared_state.mode = MODE_OFF;
        Psrt_SetLegacyVSyncReplayProfile(0);
    } else {
        request_quit();
    }
}

void advance(size_t count) {
    s_replay.at += count;
    if (s_replay.at == s_replay.size) {
        consumed();
    }
}

// Nothing but timing records from the position to the end; a record cut off by the end counts as the end.
bool only_timing_left() {
    for (size_t at = s_replay.at; at < s_replay.size;) {
        const RecordShape *shape = record_shape(s_replay.bytes[at]);
        if (shape == nullptr || !shape->timing) {
            return false;
        }
        if (shape->bytes > s_replay.size - at) {
            return true;
        }
        at += shape->bytes;
    }
    return true;
}

void finish_early(const char *event) {
    kesh_native_diag("replay: all recorded input consumed; %s at byte %zu after it", event, s_replay.at);
    s_replay.at = s_replay.size;
    consumed();
}

// The recording's quit before its next blank record, past the inputs and queries that come first.
bool quit_ahead() {
    for (size_t at = s_replay.at; at < s_replay.size;) {
        const uint8_t tag = s_replay.bytes[at];
        if (tag == TAG_QUIT) {
            return true;
        }
        const RecordShape *shape = record_shape(tag);
        if (shape == nullptr || tag == TAG_PRESENTED || tag == TAG_ELAPSED || shape->bytes > s_replay.size - at) {
            return false;
        }
        at += shape->bytes;
    }
    return false;
}

// The switch and toggle records at the position, held as the recorder held them. False after an unknown
// switch (the run then diverged).
bool apply_holds() {
    Replay &r = s_replay;
    for (;;) {
        const uint8_t tag = tag_at(r.at);
        if (tag == TAG_ALWAYS_RUN && fits(record_bytes(TAG_ALWAYS_RUN))) {
            kesh_native_switch_hold(KESH_SWITCH_ALWAYS_RUN, r.bytes[r.at + 1] != 0);
        } else if (tag == TAG_TOGGLE && fits(record_bytes(TAG_TOGGLE))) {
            kesh_native_mod_toggles_hold(r.bytes[r.at + 1], r.bytes[r.at + 2] != 0);
        } else if (tag == TAG_SWITCH && fits(record_bytes(TAG_SWITCH))) {
            const int32_t sw = kesh_native_switch_from_record_number(r.bytes[r.at + 1]);
            if (sw < 0) {
                kesh_native_diag("replay: switch %u at byte %zu isn't one this build has", r.bytes[r.at + 1], r.at);
                diverged();
                return false;
            }
            kesh_native_switch_hold(static_cast<KeshSwitch>(sw), r.bytes[r.at + 2] != 0);
        } else {
            return true;
        }
        r.at += record_bytes(tag);
    }
}

uint32_t replay_hcount(uint32_t live) {
    Replay &r = s_replay;
    if (!running()) {
        return live;
    }
    if (r.version <= kLastLegacyInputsVersion) {
        return Psrt_LegacyVSyncReplayProfileActive() ? 0 : live;
    }
    if (tag_at(r.at) == TAG_HCOUNT && fits(kWordRecordBytes)) {
        const uint32_t recorded = static_cast<uint32_t>(word_after_tag());
        advance(kWordRecordBytes);
        return recorded;
    }
    if (only_timing_left()) {
        finish_early("horizontal timing differs");
    } else {
        kesh_native_diag("replay: horizontal query diverged at byte %zu", r.at);
        diverged();
    }
    return live;
}

void replay_count(uint32_t live) {
    Replay &r = s_replay;
    if (!running() || r.version <= kLastLegacyInputsVersion) {
        return;
    }
    if (tag_at(r.at) == TAG_COUNT && fits(kWordRecordBytes) && static_cast<uint32_t>(word_after_tag()) == live) {
        advance(kWordRecordBytes);
    } else if (only_timing_left()) {
        finish_early("vertical query timing differs");
    } else {
        kesh_native_diag("replay: vertical query diverged at byte %zu", r.at);
        diverged();
    }
}

// Asked by the virtual clock after the blanks of each synchronisation: one more blank, not presented,
// while the recording's next blank is one that elapsed without a present.
int replay_elapsed() {
    const Replay &r = s_replay;
    if (!running() || r.version <= kLastLegacyInputsVersion) {
        return 0;
    }
    const size_t next = tag_at(r.at) == TAG_QUIT ? r.at + 1 : r.at;
    return tag_at(next) == TAG_ELAPSED ? 1 : 0;
}

}  // namespace

void replay_pad_sample(uint8_t **port_buffers) {
    Replay &r = s_replay;
    if (!running() || !apply_holds()) {
        return;
    }
    if (tag_at(r.at) == TAG_PADS && fits(kPadRecordBytes)) {
        for (int port = 0; port < kPadPorts; ++port) {
            if (uint8_t *buffer = port_buffers != nullptr ? port_buffers[port] : nullptr) {
                std::memcpy(buffer, r.bytes.get() + r.at + 1 + port * kPadReplyBytes, kPadReplyBytes);
            }
        }
        advance(kPadRecordBytes);
    } else if (only_timing_left()) {
        finish_early("the game sampled the pads");
    } else {
        kesh_native_diag("replay diverged at byte %zu: game sampled the pads, recording has '%c'", r.at,
                         shown(r.bytes[r.at]));
        diverged();
    }
}

void replay_vblank() {
    Replay &r = s_replay;
    if (!running()) {
        return;
    }
    if (tag_at(r.at) == TAG_QUIT) {
        ++r.at;
    }
    const uint8_t expected = Psrt_VideoVBlankWasPresented() ? TAG_PRESENTED : TAG_ELAPSED;
    if (tag_at(r.at) != expected || !fits(kWordRecordBytes)) {
        if (only_timing_left()) {
            finish_early("frame timing differs");
        } else {
            kesh_native_diag(
                "replay diverged at byte %zu: game serviced a vblank with a different presentation kind, "
                "recording has '%c'",
                r.at, shown(r.bytes[r.at]));
            diverged();
        }
        return;
    }
    Psrt_AudioSetVirtualBlankFrames(word_after_tag());
    advance(kWordRecordBytes);
    // The quit is requested at the blank before the one it came with, so the game sees it at the same
    // frame as in the recording.
    Shared &shared_state = shared();
    if (running() && !shared_state.quit_seen && quit_ahead()) {
        shared_state.quit_seen = true;
        r.quit_from_file = true;
        request_quit();
    }
}

void replay_at_exit(int) {
    const Replay &r = s_replay;
    if (!r.armed) {
        return;
    }
    int status = -1;
    if (r.state == KESH_SESSION_REPLAY_DIVERGED) {
        status = kDivergedExitStatus;
    } else if (r.state == KESH_SESSION_REPLAY_RUNNING && !r.quit_from_file) {
        // A quit the recording holds ends the run before the blank records after it: that is its end,
        // not input left over.
        status = kInputLeftOverExitStatus;
    }
    if (status >= 0) {
        // Exiting from inside an exit handler is undefined: flush what is buffered and end here.
        std::fflush(nullptr);
        _exit(status);
    }
}

void replay_reset() { s_replay = Replay{}; }

}  // namespace kesh::session

using namespace kesh::session;

int kesh_native_session_replay_start(const char *inputs_path) {
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = inputs_path != nullptr ? read_whole(inputs_path, &size) : nullptr;
    if (bytes == nullptr || size < kInputsHeaderBytes) {
        return -1;
    }
    const uint32_t version = kesh::le::read_u32(bytes.get() + kInputsVersionOffset);
    if (std::memcmp(bytes.get(), kInputsMagic, kInputsMagicBytes) != 0 || version < kFirstInputsVersion ||
        version > kInputsVersion) {
        kesh_native_diag("%s is not a supported session version 1-%u", inputs_path, kInputsVersion);
        return -1;
    }
    if (version <= kLastLegacyInputsVersion) {
        if (!Psrt_AudioIsVirtualClock()) {
            kesh_native_diag("legacy session version %u requires virtual replay", version);
            return -1;
        }
        kesh_native_diag(
            "legacy session version %u: historical SDK/presentation callback profile, virtual H queries zero; "
            "elapsed/query history unavailable",
            version);
    }
    if (Psrt_SetLegacyVSyncReplayProfile(version <= kLastLegacyInputsVersion ? 1 : 0) != 0) {
        return -1;
    }
    s_replay = Replay{};
    s_replay.bytes = std::move(bytes);
    s_replay.size = size;
    s_replay.version = version;
    s_replay.armed = true;
    Shared &shared_state = shared();
    shared_state.mode = MODE_REPLAY;
    shared_state.quit_seen = false;
    // The recorder starts from these values, and records only changes from them.
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        kesh_native_switch_hold(static_cast<KeshSwitch>(i), 0);
    }
    const int toggles = std::min(kesh_native_mod_toggles_count(), kMaxToggles);
    for (int i = 0; i < toggles; ++i) {
        kesh_native_mod_toggles_hold(i, 1);
    }
    install_vblank_hook();
    Psrt_VideoSetHCountHook(replay_hcount);
    Psrt_VideoSetCountHook(replay_count);
    Psrt_VideoSetElapsedReplayHook(replay_elapsed);
    arm_exit_handler();
    return 0;
}

int kesh_native_session_replay_state() { return s_replay.state; }

void kesh_native_session_set_pad_script(KeshSessionPadScript script) { shared().pad_script = script; }
