// The SDK's VSync over the video clock. VSync(1) and VSync(n) count from the last blocking wait, whose
// blank and horizontal counts are kept as bases; under the legacy replay profile VSync instead presents
// once per call and raises the kernel's blanks itself.
//
// The game's quit hook may unwind out of a wait, so nothing here relies on destructors.
#include "psrt/vsync.h"

#include "etc/pad_blank.h"
#include "psrt/audio.h"
#include "psrt/kernel.h"
#include "psrt/video_clock.h"

#include <cstdint>

namespace {

void (*g_PsrtVsyncCb)() = nullptr;

// The request may change at any time, while replay_profile_active follows it only when no owner
// scope is open, so one wait keeps one profile from start to end.
bool replay_profile_requested = false;
bool replay_profile_active = false;
unsigned replay_owner_depth = 0;
uint32_t sdk_last_blocking_vblank = 0;
uint32_t sdk_last_blocking_hcount = 0;

void ExitOnClockFailure() {
    if (Psrt_VideoClockFailed()) {
        Psrt_VideoClockFailure();
    }
}

void SyncReplayProfile() {
    uint32_t count = 0;
    uint32_t hcount = 0;
    Psrt_VideoGetRawTiming(&count, &hcount);
    ExitOnClockFailure();
    // Both bases move to the moment of the switch, so the next counting VSync does not count
    // blanks that passed under the other profile.
    sdk_last_blocking_vblank = count;
    sdk_last_blocking_hcount = hcount;
    replay_profile_active = replay_profile_requested;
}

void ApplyRequestOutsideScopes() {
    if (replay_owner_depth == 0 && replay_profile_requested != replay_profile_active) {
        SyncReplayProfile();
    }
}

void BlankCallbackWork() {
    psrt::etc::PadsBeginBlank();
    if (g_PsrtVsyncCb) {
        g_PsrtVsyncCb();
    }
    psrt::etc::PadsFillReceiveBuffers();
}

int BlankCount() {
    const int count = Psrt_VideoVSync(-1);
    ExitOnClockFailure();
    return count;
}

// The final wait of a blocking VSync, which sets the new bases.
int WaitAndRebase(int h) {
    const int waited = Psrt_VideoVSync(0);
    ExitOnClockFailure();
    if (waited < 0) {
        return -1;
    }
    sdk_last_blocking_vblank = static_cast<uint32_t>(BlankCount());
    sdk_last_blocking_hcount = Psrt_VideoGetHCount();
    ExitOnClockFailure();
    return h;
}

int LegacyVSync(int mode) {
    if (mode < 0) {
        return BlankCount();
    }
    if (mode == 1) {
        return 0;
    }
    const int waited = Psrt_VideoVSync(0);
    ExitOnClockFailure();
    if (waited < 0) {
        return -1;
    }
    BlankCallbackWork();
    // VSync(3) waits for one blank and runs the callback once, yet raises three kernel blanks;
    // VSync(0) raises one.
    for (int i = 0; i < (mode > 1 ? mode : 1); ++i) {
        Psrt_KernelVBlank();
    }
    return 0;
}

int CountingVSync(int mode) {
    if (mode < 0) {
        return BlankCount();
    }
    const uint32_t hcount = Psrt_VideoGetHCount();
    ExitOnClockFailure();
    // Unsigned subtraction survives a wrap of the counter: base 0xFFFFFFFB and count 5 give 10. It
    // is taken before the wait, so a blocking call returns the lines up to its start.
    const int h = static_cast<int>((hcount - sdk_last_blocking_hcount) & 0xFFFF);
    if (mode == 1) {
        return h;
    }
    const uint32_t target = sdk_last_blocking_vblank + static_cast<uint32_t>(mode);
    while (mode > 1) {
        const uint32_t count = static_cast<uint32_t>(BlankCount());
        // Stops one blank early, since WaitAndRebase waits for the last. With base 100 and mode 3
        // the target is 103 and the loop ends at 102; at 105 it ends at once and the call still
        // waits for one blank.
        if (static_cast<int32_t>(count - target + 1) >= 0) {
            break;
        }
        const int waited = Psrt_VideoVSync(0);
        ExitOnClockFailure();
        if (waited < 0) {
            return -1;
        }
    }
    return WaitAndRebase(h);
}

}  // namespace

int VSync(int mode) {
    Psrt_VSyncReplayOwnerBegin();
    const int result = replay_profile_active ? LegacyVSync(mode) : CountingVSync(mode);
    Psrt_VSyncReplayOwnerEnd();
    return result;
}

void (*Psrt_SetVSyncCb(void (*callback)()))() {
    void (*previous)() = g_PsrtVsyncCb;
    g_PsrtVsyncCb = callback;
    return previous;
}

void Psrt_DeliverVBlank() {
    BlankCallbackWork();
    Psrt_KernelVBlank();
}

// Turning the profile on needs the virtual audio clock. A 0 means the request was stored; inside
// an owner scope it takes effect at the outermost End.
int Psrt_SetLegacyVSyncReplayProfile(int enabled) {
    if (enabled && !Psrt_AudioIsVirtualClock()) {
        return -1;
    }
    replay_profile_requested = enabled != 0;
    ApplyRequestOutsideScopes();
    return 0;
}

int Psrt_LegacyVSyncReplayProfileActive() {
    ApplyRequestOutsideScopes();
    return replay_profile_active ? 1 : 0;
}

void Psrt_VSyncReplayOwnerBegin() {
    ApplyRequestOutsideScopes();
    ++replay_owner_depth;
}

// An End with no open scope, as after an Abort, is ignored so the unsigned depth can't wrap.
void Psrt_VSyncReplayOwnerEnd() {
    if (replay_owner_depth == 0) {
        return;
    }
    --replay_owner_depth;
    ApplyRequestOutsideScopes();
}

// Clears scopes whose End was skipped by an unwind; a pending request waits for the next call that
// applies it.
void Psrt_VSyncReplayOwnerAbort() { replay_owner_depth = 0; }
