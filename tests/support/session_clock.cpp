/*
 * Implements the platform's clock, audio and quit functions over one static clock and four hook
 * pointers, so time moves only when a test moves it. The setters store hooks, and the clock's
 * methods call them and advance the counters. Nothing is locked, so it belongs to a single thread.
 */
#include "tests/support/session_clock.h"

#include "psrt/audio.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "psrt/vsync.h"

namespace kesh::test {
namespace {

constexpr uint32_t kLinesPerBlank = 100;

SessionClock s_clock;
bool s_presented = false;
void (*s_vblank_hook)() = nullptr;
int (*s_elapsed_hook)() = nullptr;
uint32_t (*s_hcount_hook)(uint32_t) = nullptr;
void (*s_count_hook)(uint32_t) = nullptr;

}  // namespace

void SessionClock::blank(bool presented) {
    // The flag is up only while the hook runs, which is when Psrt_VideoVBlankWasPresented can
    // answer 1. The counters move afterwards: during the third blank the hook still finds count 2
    // and hcount 200.
    s_presented = presented;
    if (s_vblank_hook != nullptr) {
        s_vblank_hook();
    }
    s_presented = false;
    ++count;
    hcount += kLinesPerBlank;
}

void SessionClock::elapsed_blanks() {
    // Asked anew after each blank, since delivering one may change the answer or remove the hook.
    while (s_elapsed_hook != nullptr && s_elapsed_hook() > 0) {
        blank(false);
    }
}

void SessionClock::frame() {
    elapsed_blanks();
    blank(true);
    elapsed_blanks();
}

// The hook's result goes to the caller only; hcount keeps its live value.
uint32_t SessionClock::read_hcount() { return s_hcount_hook != nullptr ? s_hcount_hook(hcount) : hcount; }

void SessionClock::read_count() {
    if (s_count_hook != nullptr) {
        s_count_hook(count);
    }
}

bool SessionClock::hooked() const {
    return s_vblank_hook != nullptr || s_elapsed_hook != nullptr || s_hcount_hook != nullptr || s_count_hook != nullptr;
}

SessionClock &session_clock() { return s_clock; }

void reset_session_clock() {
    // The hooks are kept outside the clock object, so a fresh clock alone would leave them
    // installed.
    s_clock = SessionClock{};
    s_presented = false;
    s_vblank_hook = nullptr;
    s_elapsed_hook = nullptr;
    s_hcount_hook = nullptr;
    s_count_hook = nullptr;
}

}  // namespace kesh::test

using kesh::test::s_clock;

void Psrt_VideoSetVBlankHook(void (*hook)()) { kesh::test::s_vblank_hook = hook; }
void Psrt_VideoSetElapsedReplayHook(int (*hook)()) { kesh::test::s_elapsed_hook = hook; }
void Psrt_VideoSetHCountHook(uint32_t (*hook)(uint32_t)) { kesh::test::s_hcount_hook = hook; }
void Psrt_VideoSetCountHook(void (*hook)(uint32_t)) { kesh::test::s_count_hook = hook; }
int Psrt_VideoVBlankWasPresented() { return kesh::test::s_presented ? 1 : 0; }

uint64_t Psrt_AudioPulledFrames() { return s_clock.pulled_frames; }
void Psrt_AudioSetVirtualBlankFrames(int frames) { s_clock.last_virtual_frames = frames; }
int Psrt_AudioIsVirtualClock() { return s_clock.virtual_clock; }

int Psrt_SetLegacyVSyncReplayProfile(int enabled) {
    // Without the virtual clock, switching on is refused and the old setting stays; switching off
    // succeeds either way.
    if (enabled && !s_clock.virtual_clock) {
        return -1;
    }
    s_clock.legacy_profile = enabled != 0;
    return 0;
}
int Psrt_LegacyVSyncReplayProfileActive() { return s_clock.legacy_profile; }

int Psrt_QuitRequested() { return s_clock.quit_requested; }
void Psrt_RequestQuit() { ++s_clock.quit_requests; }
