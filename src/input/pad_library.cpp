// The pad library in direct mode over the console layer's pad replies and blank delivery.
#include "src/input/pad_library.h"

#include <algorithm>
#include <array>

#include "psrt/pad_buffers.h"
#include "psrt/vsync.h"
#include "src/core/session_record.h"
#include "src/input/rumble.h"

namespace {

// Samples both ports when the game polls, not when the blank arrives. The blank callback only
// marks a sample as pending; PadChkVsync then fills the receive buffers, hands them to the session
// recorder and updates the rumble, and PadGetState judges the port by the reply left there.
// Buffers come from PadInitDirect, and sampling runs between PadStartCom and PadStopCom. One
// trampoline serves both the sampling and the game's own callback, and is removed when neither
// needs it.
constexpr int kPortCount = 2;
// The position is the port's index: 0x00 gives 0 and 0x10 gives 1.
constexpr std::array<int, kPortCount> kPortArguments = {KESH_PAD_PORT_0, KESH_PAD_PORT_1};
constexpr uint8_t kNoReply = 0xFF;
// A multitap answers with this kind and carries its first slot's reply from byte 2 on.
constexpr uint8_t kMultitapKind = 0x80;
constexpr int kMultitapFirstSlot = 2;

// What a pad of each kind is when the rumble emulation leaves the answer to its kind.
struct KindState {
    PsrtControllerKind kind;
    KeshPadState state;
};
constexpr KindState kKindStates[] = {
    {PSRT_CTRL_DIGITAL_PAD, KESH_PAD_STATE_WITHOUT_MODES},
    {PSRT_CTRL_ANALOG_STICK, KESH_PAD_STATE_WITHOUT_MODES},
    {PSRT_CTRL_ANALOG_PAD, KESH_PAD_STATE_STABLE},
};

// The caller owns these buffers and must keep them alive while communication runs, since every
// sample writes to them. A null entry is skipped.
std::array<uint8_t *, kPortCount> s_receive_buffers{};
bool s_pad_communication_started = false;
bool s_pad_sample_pending = false;  // a blank came since the last sample
// Never cleared, so the platform pads start once however often the game initialises the library.
bool s_psrt_pad_initialized = false;
KeshVSyncCallback s_game_vsync_callback = nullptr;
void (*s_previous_psrt_vsync_callback)() = nullptr;
bool s_vsync_trampoline_installed = false;

// The port's index, or -1 for anything but the two port arguments (which the rumble then refuses).
int PortIndex(int port) {
    const auto found = std::ranges::find(kPortArguments, port);
    return found == kPortArguments.end() ? -1 : static_cast<int>(found - kPortArguments.begin());
}

// Several blanks between two polls leave one pending sample. The mark is set before the callbacks
// run, so a game callback that polls already sees this blank.
void controller_vsync_trampoline() {
    if (s_pad_communication_started) {
        s_pad_sample_pending = true;
    }
    if (s_previous_psrt_vsync_callback) {
        s_previous_psrt_vsync_callback();
    }
    if (s_game_vsync_callback) {
        s_game_vsync_callback();
    }
}

void InstallTrampoline() {
    // A second installation would save the trampoline as its own predecessor, and it would then
    // call itself without end.
    if (!s_vsync_trampoline_installed) {
        s_previous_psrt_vsync_callback = Psrt_SetVSyncCb(controller_vsync_trampoline);
        s_vsync_trampoline_installed = true;
    }
}

void RemoveTrampoline() {
    if (s_vsync_trampoline_installed) {
        Psrt_SetVSyncCb(s_previous_psrt_vsync_callback);
        s_previous_psrt_vsync_callback = nullptr;
        s_vsync_trampoline_installed = false;
    }
}

// The trampoline stays exactly while the game has a callback or communication runs.
void UpdateTrampoline() {
    if (s_game_vsync_callback || s_pad_communication_started) {
        InstallTrampoline();
    } else {
        RemoveTrampoline();
    }
}

}  // namespace

void kesh_native_PadInitDirect(uint8_t *port0_buffer, uint8_t *port1_buffer) {
    if (!s_psrt_pad_initialized) {
        PadInit(0);
        s_psrt_pad_initialized = true;
    }
    // Forgets the registered actuator buffers and alignments too, so the game has to set them
    // again after this call.
    kesh_native_controller_rumble_reset();
    s_receive_buffers = {port0_buffer, port1_buffer};
    for (uint8_t *buffer : s_receive_buffers) {
        if (buffer) {
            // A kind byte of 0xFF reads as disconnected, so the port has no pad until the first
            // sample.
            std::fill_n(buffer, PSRT_PAD_REPLY_BYTES, kNoReply);
        }
    }
}

void kesh_native_PadStartCom() {
    s_pad_communication_started = true;
    s_pad_sample_pending = true;
    InstallTrampoline();
}

void kesh_native_PadStopCom() {
    kesh_native_controller_rumble_stop();
    s_pad_communication_started = false;
    s_pad_sample_pending = false;
    // Comes after the flag is cleared, which would otherwise keep the trampoline; a game callback
    // still keeps it.
    UpdateTrampoline();
}

int kesh_native_PadChkVsync() {
    if (!s_pad_communication_started || !s_pad_sample_pending) {
        return 0;
    }
    for (int index = 0; index < kPortCount; ++index) {
        if (s_receive_buffers[index]) {
            Psrt_PadsGet(index, s_receive_buffers[index], PSRT_PAD_REPLY_BYTES);
        }
    }
    // Runs once both replies are in, so the recorder gets the two ports of one sample together.
    kesh_native_session_pad_sample(s_receive_buffers.data());
    kesh_native_controller_rumble_sample();
    s_pad_sample_pending = false;
    return 1;
}

long kesh_native_PadGetState(int port) {
    const int index = PortIndex(port);
    // The index is tested before it is used as a subscript, since PortIndex answers -1 for an
    // unknown port.
    if (!s_pad_communication_started || index < 0 || !s_receive_buffers[index] ||
        s_receive_buffers[index][PadReply::kStatusByte] != PadReply::kStatusAnswered) {
        return KESH_PAD_STATE_DISCONNECTED;
    }
    const uint8_t *reply = s_receive_buffers[index];
    if (reply[PadReply::kKindByte] == kMultitapKind) {
        // Moves to the first slot, so the same status and kind offsets now read two bytes further
        // on. The test below then judges that slot rather than the multitap.
        reply += kMultitapFirstSlot;
    }
    const uint8_t kind = reply[PadReply::kKindByte];
    if (reply[PadReply::kStatusByte] != PadReply::kStatusAnswered || kind == kNoReply) {
        return KESH_PAD_STATE_DISCONNECTED;
    }
    // Asked only once the reply shows a pad. A changed gamepad is reported as FINDING just once,
    // and a disconnected port must not use that answer up.
    const int rumble_state = kesh_native_controller_rumble_state(index, kind);
    if (rumble_state >= 0) {
        return rumble_state;
    }
    const auto found = std::ranges::find(kKindStates, kind, &KindState::kind);
    return found == std::end(kKindStates) ? KESH_PAD_STATE_DISCONNECTED : found->state;
}

int kesh_native_PadInfoMode(int port, int term, int offset) {
    return s_pad_communication_started ? kesh_native_controller_rumble_info_mode(PortIndex(port), term, offset) : 0;
}

int kesh_native_PadInfoAct(int port, int actuator, int term) {
    return s_pad_communication_started ? kesh_native_controller_rumble_info_act(PortIndex(port), actuator, term) : 0;
}

int kesh_native_PadSetActAlign(int port, const uint8_t *alignment) {
    return s_pad_communication_started ? kesh_native_controller_rumble_align(PortIndex(port), alignment) : 0;
}

int kesh_native_PadSetMainMode(int port, int mode, int lock) {
    return s_pad_communication_started ? kesh_native_controller_rumble_set_mode(PortIndex(port), mode, lock) : 0;
}

void kesh_native_PadSetAct(int port, const uint8_t *data, int length) {
    // Needs no running communication, as it only stores the pointer. The data must stay valid
    // until replaced or reset; null or a length outside 1 to 6 leaves the port without a buffer.
    kesh_native_controller_rumble_register(PortIndex(port), data, length);
}

KeshVSyncCallback kesh_native_VSyncCallback(KeshVSyncCallback callback) {
    const KeshVSyncCallback previous = s_game_vsync_callback;
    s_game_vsync_callback = callback;
    // Follows the store because it looks at the new callback. Passing null while communication
    // runs leaves the trampoline in place for the sampling.
    UpdateTrampoline();
    return previous;
}
